/*
 * Keeps trees of scene objects: their placement, nesting and order, whether they are awake, and
 * the components they own. Setting a local value takes a fresh version number and marks the world
 * matrices from there down as stale; reading a world position multiplies down again from the
 * nearest transform whose matrix is still valid. Changes of shape raise a shared counter, by which
 * remembered parent chains notice that they are out of date. Activity flows downwards: an object's
 * own flag is combined with its parent's state, and a change hands the object to its scene to be
 * woken or put to sleep.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Scene.h"

namespace sw {

namespace {
std::uint64_t structureVersion = 0;
// Incremented before it is read, so the first version handed out is 1 and 0 stays free to mean
// "local matrix not computed yet".
std::uint64_t transformVersion = 0;
std::uint64_t layerAssignmentVersion = 0;
}  // namespace

std::uint64_t LayerAssignmentVersion() {
  return layerAssignmentVersion;
}

std::uint64_t StructureVersion() {
  return structureVersion;
}

void NoteStructureChange() {
  ++structureVersion;
}

// ---------------- Transform ----------------

Transform::Transform(SceneObject& owner) : owner_(owner), localVersion_(++transformVersion) {}

void Transform::NoteLocalChange() {
  localVersion_ = ++transformVersion;
  NoteChangeAbove();
}

// Starts at the parent, so an object's own move leaves its own belowVersion_ alone. The cost is
// one step per level of depth.
void Transform::NoteChangeAbove() {
  for (SceneObject* p = owner_.parent_; p; p = p->parent_) ++p->transform_.belowVersion_;
}

// Relies on this: a transform is clean only while those above it are clean, because
// LocalToWorldMatrix() refreshes the parents before it clears its own flag. The walk can therefore
// stop at the first stale transform of a branch.
void Transform::MarkDirty() {
  if (dirty_) return;  // children of a dirty transform are dirty already
  dirty_ = true;
  for (auto& c : owner_.children_) c->transform_.MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  NoteLocalChange();
  // Cleared first so that MarkDirty() gets past its early return and reaches the children even if
  // this transform was stale already. The other setters do the same.
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  // Rotation() multiplies local rotations without normalising the product, so they have to go in
  // at unit length.
  localRotation_ = glm::normalize(q);
  NoteLocalChange();
  dirty_ = false;
  MarkDirty();
}

// Counts as a change like the other setters: the version moves even if the figures are the ones
// already held.
void Transform::RestoreLocalPose(const Vec3& p, const Quat& q) {
  localPosition_ = p;
  localRotation_ = q;
  NoteLocalChange();
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  NoteLocalChange();
  dirty_ = false;
  MarkDirty();
}

// Translation * rotation * scale, so a point is scaled first and moved last: with scale 2, no
// rotation and position (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
void Transform::RefreshLocalMatrix() const {
  const Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
  localMatrix_ = glm::scale(m, localScale_);
  localMatrixVersion_ = localVersion_;
}

// Although const, this fills the cached matrices of this transform and of the stale parents above
// it, recursing up to the first clean one. The reference returned is to that cache, so a later
// refresh changes what it shows.
const Mat4& Transform::LocalToWorldMatrix() const {
  if (dirty_) {
    const Mat4& local = LocalMatrix();
    world_ =
        owner_.parent_ ? MultiplyMatrices(owner_.parent_->transform_.LocalToWorldMatrix(), local) : local;
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::Position() const {
  return Vec3(LocalToWorldMatrix()[3]);
}

Vec3 Transform::PositionWithoutCaching() const {
  // The transforms from this one up to the first whose world matrix is cached (or the root)...
  constexpr int kMaxDepth = 32;
  // Nearest first: chain[0] is this transform, chain[n - 1] the topmost stale one. For a nozzle in
  // a wing in a plane with only the plane clean, n is 2 and t is the plane; the result is the
  // position column of (plane world * wing local) * nozzle local.
  const Transform* chain[kMaxDepth];
  int n = 0;
  const Transform* t = this;
  for (; t && t->dirty_; t = t->owner_.parent_ ? &t->owner_.parent_->transform_ : nullptr) {
    if (n == kMaxDepth) return Position();  // deeper than any plane: the cached way
    chain[n++] = t;
  }
  // Nothing was stale, so this transform's own cached matrix is still good.
  if (n == 0) return Vec3(world_[3]);
  // ...then down again, each world matrix the parent's times the local one, as
  // LocalToWorldMatrix() multiplies them; of the last product only its position column.
  if (n == 1)
    return Vec3(t ? ProductColumn(t->world_, chain[0]->LocalMatrix()[3]) : chain[0]->LocalMatrix()[3]);
  Mat4 world = t ? MultiplyMatrices(t->world_, chain[n - 1]->LocalMatrix()) : chain[n - 1]->LocalMatrix();
  for (int i = n - 2; i >= 1; --i) world = MultiplyMatrices(world, chain[i]->LocalMatrix());
  return Vec3(ProductColumn(world, chain[0]->LocalMatrix()[3]));
}

// The links are raw pointers. Destroying or reparenting an object moves StructureVersion(), and
// the comparison here then rebuilds the chain before an old link is followed.
bool Transform::Refresh(TransformChain& chain) const {
  if (chain.owner == this && chain.structure == StructureVersion()) return chain.size > 0;
  chain.owner = this;
  chain.structure = StructureVersion();
  chain.size = 0;
  int n = 0;
  for (const Transform* t = this; t; t = t->owner_.parent_ ? &t->owner_.parent_->transform_ : nullptr) {
    // With 33 or more transforms size stays 0 while owner and structure are already set, so later
    // calls return false at once instead of walking up again until the structure changes.
    if (n == TransformChain::kMaxLinks) return false;
    chain.links[n++] = t;
  }
  chain.size = n;
  return true;
}

Vec3 Transform::PositionWithoutCaching(TransformChain& chain) const {
  if (!Refresh(chain)) return PositionWithoutCaching();
  // As PositionWithoutCaching() above: up to the first cached world matrix, then down again.
  int n = 0;
  while (n < chain.size && chain.links[n]->dirty_) ++n;
  if (n == 0) return Vec3(world_[3]);
  const Transform* const* links = chain.links;
  const Transform* t = n < chain.size ? links[n] : nullptr;
  if (n == 1)
    return Vec3(t ? ProductColumn(t->world_, links[0]->LocalMatrix()[3]) : links[0]->LocalMatrix()[3]);
  Mat4 world = t ? MultiplyMatrices(t->world_, links[n - 1]->LocalMatrix()) : links[n - 1]->LocalMatrix();
  for (int i = n - 2; i >= 1; --i) world = MultiplyMatrices(world, links[i]->LocalMatrix());
  return Vec3(ProductColumn(world, links[0]->LocalMatrix()[3]));
}

Quat Transform::Rotation(TransformChain& chain) const {
  if (!Refresh(chain)) return Rotation();
  // As Rotation(): the parents' rotations multiplied on from the left, nearest first.
  Quat q = localRotation_;
  for (int i = 1; i < chain.size; ++i) q = MultiplyQuats(chain.links[i]->localRotation_, q);
  return q;
}

void Transform::SetPosition(const Vec3& p) {
  if (owner_.parent_) {
    // The parent's inverse matrix takes the world point into the parent's space, where local
    // positions are measured.
    SetLocalPosition(Vec3(owner_.parent_->transform_.WorldToLocalMatrix() * Vec4(p, 1)));
  } else {
    SetLocalPosition(p);
  }
}

Quat Transform::Rotation() const {
  Quat q = localRotation_;
  for (const SceneObject* p = owner_.parent_; p; p = p->parent_)
    q = MultiplyQuats(p->transform_.localRotation_, q);
  return q;
}

void Transform::SetRotation(const Quat& q) {
  if (owner_.parent_) {
    // Undoes what Rotation() does: that puts the parents' rotation on the left, so its inverse
    // goes on the left here and the two cancel.
    SetLocalRotation(glm::inverse(owner_.parent_->transform_.Rotation()) * q);
  } else {
    SetLocalRotation(q);
  }
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

// Multiplied axis by axis: a local scale of 3 under a parent of scale 2 gives 6.
Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* p = owner_.parent_; p; p = p->parent_) s *= p->transform_.localScale_;
  return s;
}

Transform* Transform::Parent() const {
  return owner_.parent_ ? &owner_.parent_->transform_ : nullptr;
}

std::size_t Transform::ChildCount() const {
  return owner_.children_.size();
}

Transform* Transform::GetChild(std::size_t index) const {
  if (index >= owner_.children_.size())
    throw std::out_of_range("'" + owner_.name_ + "' has no child " + std::to_string(index) + " (it has " +
                            std::to_string(owner_.children_.size()) + ")");
  return &owner_.children_[index]->transform_;
}

namespace {
// The list that owns this object: its parent's children or, for a root, its scene's roots. A loose
// root has neither and gives nullptr, which callers must check. The const_cast is there because
// both accessors return const lists, while reordering has to write to them.
std::vector<std::unique_ptr<SceneObject>>* SiblingList(SceneObject& o) {
  if (o.Parent()) return const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&o.Parent()->Children());
  if (o.GetScene()) return const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&o.GetScene()->Roots());
  return nullptr;
}
}  // namespace

std::size_t Transform::SiblingIndex() const {
  auto* list = SiblingList(owner_);
  if (!list) return 0;
  for (std::size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == &owner_) return i;
  return 0;
}

// The index is the place the object ends up in, counted after it has been taken out: moving A to 2
// in A B C D gives B C A D. An index past the end means last.
void Transform::SetSiblingIndex(std::size_t index) {
  auto* list = SiblingList(owner_);
  if (!list) return;
  const std::size_t from = SiblingIndex();
  index = std::min(index, list->size() - 1);
  if (from == index) return;
  NoteStructureChange();
  auto self = std::move((*list)[from]);
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(from));
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Transform::SetAsLastSibling() {
  auto* list = SiblingList(owner_);
  if (list) SetSiblingIndex(list->size() - 1);
}

void Transform::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

// An empty path gives this transform itself, and empty or "." parts are skipped, so "Body//Mesh"
// equals "Body/Mesh". Among siblings of the same name the first wins, with no going back: if just
// the second "Body" has a "Mesh", "Body/Mesh" is not found. Inactive children count too.
Transform* Transform::Find(std::string_view path) const {
  const SceneObject* current = &owner_;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const SceneObject* next = nullptr;
    for (const auto& c : current->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(&current->transform_);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const SceneObject* o = &owner_; o; o = o->parent_)
    if (&o->transform_ == &ancestor) return true;
  return false;
}

Transform& Transform::Root() {
  SceneObject* o = &owner_;
  while (o->parent_) o = o->parent_;
  return o->transform_;
}

void Transform::SetParent(Transform* parentTransform, bool worldPositionStays) {
  SceneObject* newParent = parentTransform ? &parentTransform->owner_ : nullptr;
  if (newParent == owner_.parent_) return;
  // Tested before anything is changed, so a refused move leaves the tree as it was. IsChildOf() is
  // true for the object itself, which also rules out making it its own parent.
  if (newParent && newParent->transform_.IsChildOf(*this))
    throw std::logic_error("cannot make '" + owner_.name_ + "' a child of its own descendant '" +
                           newParent->name_ + "'");
  Scene* scene = owner_.scene_;
  if (newParent && newParent->scene_ != scene)
    throw std::logic_error("'" + owner_.name_ + "' and '" + newParent->name_ + "' are not in the same scene");
  if (!owner_.parent_ && !scene)
    throw std::logic_error("'" + owner_.name_ +
                           "' is a loose object tree; put it into a scene with Scene::Adopt");

  // Read while the old parents are still in place; after the move these calls would answer through
  // the new ones.
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();

  // Take ownership out of the old sibling list.
  auto* oldList = SiblingList(owner_);
  std::unique_ptr<SceneObject> self;
  for (auto it = oldList->begin(); it != oldList->end(); ++it)
    if (it->get() == &owner_) {
      self = std::move(*it);
      oldList->erase(it);
      break;
    }
  // Has to come before parent_ is replaced, since it walks up from parent_. NoteLocalChange()
  // below then tells the new parents.
  NoteChangeAbove();  // what hangs below the old parents has changed too
  owner_.parent_ = newParent;
  NoteLocalChange();
  NoteStructureChange();
  if (newParent) {
    newParent->children_.push_back(std::move(self));
  } else {
    scene->roots_.push_back(std::move(self));
  }
  dirty_ = false;
  MarkDirty();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 parentScale = newParent ? newParent->transform_.LossyScale() : Vec3(1);
    // World scale 6 under a parent of scale 2 becomes local scale 3. An axis on which the parent's
    // scale is 0 has no answer, so it keeps its local scale.
    for (int i = 0; i < 3; ++i)
      if (parentScale[i] != 0) localScale_[i] = worldScale[i] / parentScale[i];
    NoteLocalChange();
    dirty_ = false;
    MarkDirty();
  }
  // Last, because waking or disabling runs component code, which should find the object in its new
  // place with its final placement.
  owner_.RefreshActiveInHierarchy();
}

// ---------------- SceneObject ----------------

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {
  id_ = ObjectRegistry::Add(this, false);
  NoteStructureChange();
}

SceneObject::~SceneObject() {
  // Children first, then components, each unregistering itself.
  children_.clear();
  components_.clear();
  // Removed only now, so that children and components are destroyed while this id is still
  // registered. Left to member destruction, both lists would go after this line.
  ObjectRegistry::Remove(id_);
  NoteStructureChange();
}

// Applies to this object alone, not to its children. Setting the layer it already has still moves
// the counter.
void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is not in 0..31");
  layer_ = layer;
  ++layerAssignmentVersion;
}

// Under an inactive parent only the object's own flag changes and nothing wakes. The children's
// own flags are not touched, so one switched off by itself stays off when this object comes back.
void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

bool SceneObject::RefreshActiveSelfOnly() {
  const bool should =
      activeSelf_ && scene_ && !scene_->unloading_ && (parent_ ? parent_->activeInHierarchy_ : true);
  if (should == activeInHierarchy_) return false;
  NoteStructureChange();
  // Stored before Wake or Sleep, so code run from there already sees the new state. A true value
  // implies a scene; an object without one just drops the flag.
  activeInHierarchy_ = should;
  if (should) {
    scene_->Wake(*this);
  } else if (scene_) {
    scene_->Sleep(*this);
  }
  return true;
}

void SceneObject::RefreshActiveInHierarchy() {
  // Parents wake (or are disabled) before their children, depth first, with an explicit stack so
  // a tree of any depth cannot exhaust the call stack. A child's OnEnable may reorder its siblings
  // (bring itself to the front) or move objects elsewhere, so each object's children are taken as
  // a list when it changes, and a child is refreshed only if it is still that object's child.
  if (!RefreshActiveSelfOnly() || children_.empty()) return;
  struct Pending {
    Handle<SceneObject> object;
    const SceneObject* parent;
  };
  std::vector<Pending> stack;
  // Pushed in reverse so that the first child is popped first. Its own children then go on top of
  // its siblings, which completes one branch before the next begins.
  const auto pushChildren = [&stack](const SceneObject& o) {
    for (auto it = o.children_.rbegin(); it != o.children_.rend(); ++it)
      stack.push_back({Handle<SceneObject>(it->get()), &o});
  };
  pushChildren(*this);
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    SceneObject* o = next.object.Get();
    // Skips an object that has been destroyed, or moved elsewhere, by code an earlier one ran;
    // SetParent() refreshes a moved object itself. The stored parent is only compared, not
    // followed, as it may be gone.
    if (!o || o->parent_ != next.parent) continue;
    if (o->RefreshActiveSelfOnly()) pushChildren(*o);
  }
}

// Sets the pointers and nothing more: no object wakes or sleeps until its active state is
// refreshed.
void SceneObject::SetSceneRecursive(Scene* scene) {
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->scene_ = scene;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
}

// Takes ownership; the component must not be null. object_ is set before waking because component
// code reaches its object through it. On an inactive object the component is just stored.
Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->object_ = this;
  components_.push_back(std::move(component));
  NoteStructureChange();
  if (activeInHierarchy_ && scene_) scene_->WakeComponent(*raw);
  return raw;
}

// Compares the exact type name, so unlike GetComponent<T>() it does not find a component by its
// base class. The first match wins.
Component* SceneObject::FindComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_)
    if (typeName == c->TypeName()) return c.get();
  return nullptr;
}

// The path begins with the root's name: Buy in Shop in Canvas gives "Canvas/Shop/Buy".
// Transform::Find() takes paths that start below the object it is called on.
std::string ObjectRefPath(const SceneObject* object) {
  if (!object) return "";
  std::string path = object->Name();
  for (const SceneObject* p = object->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

// ---------------- Component ----------------

Component::Component() {
  // The component belongs to no object until AttachComponent(), so a constructor must not use
  // GetTransform(), which follows object_ unchecked.
  id_ = ObjectRegistry::Add(this, true);
}

Component::~Component() {
  ObjectRegistry::Remove(id_);
  NoteStructureChange();
}

Transform& Component::GetTransform() const {
  return object_->transform_;
}

Scene* Component::GetScene() const {
  return object_ ? object_->scene_ : nullptr;
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  NoteStructureChange();
  // In these states just the flag is kept and no callback runs. awoken_ is tested first, so a
  // component not yet awake returns before object_ is read.
  if (!awoken_ || !object_->activeInHierarchy_ || destroying_) return;
  Scene* scene = object_->scene_;
  if (enabled) {
    if (!enabledCalled_) {
      // enabledCalled_ pairs each OnEnable with one OnDisable. It is set before the call so that a
      // component disabling itself inside OnEnable still gets its OnDisable.
      enabledCalled_ = true;
      OnEnable();
    }
    // Queued by id rather than by pointer. A component that has started is not queued again when
    // it is enabled once more.
    if (!started_) scene->startQueue_.push_back(id_);
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

// A request that cannot run is dropped, not kept for later. The enabled flag is not looked at: a
// disabled component on an active object can start routines.
void Component::StartRoutine(std::string name, Routine routine) {
  Scene* scene = GetScene();
  if (!scene || !object_->activeInHierarchy_ || destroying_) return;  // like an inactive object: nothing runs
  scene->Routines().Start(this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
  if (Scene* scene = GetScene()) scene->Routines().Stop(this, name);
}

void Component::StopAllRoutines() {
  if (Scene* scene = GetScene()) scene->Routines().StopAll(this);
}

bool Component::IsRoutineRunning(std::string_view name) const {
  Scene* scene = GetScene();
  return scene && scene->Routines().IsRunning(this, name);
}

// Needs a scene but, unlike StartRoutine(), does not refuse an inactive object here. Without a
// scene the request is dropped silently.
void Component::Invoke(std::string name, float delay, std::function<void()> fn, float repeat) {
  if (Scene* scene = GetScene()) scene->Invoke(this, std::move(name), delay, std::move(fn), repeat);
}

void Component::CancelInvoke(std::string_view name) {
  if (Scene* scene = GetScene()) scene->CancelInvoke(this, name);
}

void Component::CancelAllInvokes() {
  if (Scene* scene = GetScene()) scene->CancelAllInvokes(this);
}

bool Component::IsInvoking(std::string_view name) const {
  Scene* scene = GetScene();
  return scene && scene->IsInvoking(this, name);
}

}  // namespace sw
