/*
 * Keeps a tree of objects running: it links trees in, wakes their components, calls them once per
 * phase of a frame and tears them down. WakeComponent puts a component in a list per phase it
 * takes part in and queues its Start; RunFrame drains that queue, walks the lists and ends in
 * FlushDestroyed. Those lists hold bare pointers, so Destroy merely notes an id, and the deletion
 * and the pruning of the lists happen together after the walks. Callbacks may add objects,
 * components or delayed calls at nearly any point, which is why loops here go by index up to a
 * count taken beforehand and why flags are set before the callback they guard.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace sw {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // DestroyNow takes the root out of roots_, so the loop advances by itself, and a root that an
  // OnDestroy creates on the way is destroyed too.
  unloading_ = true;
  // Every object is destroyed as if at the end of a frame: OnDisable, then OnDestroy, roots in
  // order. Then the systems go (a physics world outlives its bodies' components).
  while (!roots_.empty()) DestroyNow(roots_.front().get());
  routines_.Clear();
  invocations_.clear();
  live_.clear();
  fixedLive_.clear();
  afterStepLive_.clear();
  updateLive_.clear();
  lateLive_.clear();
  systemIndex_.clear();
  systems_.clear();
}

// ---------------- objects ----------------

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
  return Adopt(std::make_unique<SceneObject>(std::move(name)), parent, false);
}

// Links the tree, settles its pose and wakes it last, so Awake already sees the scene, the parent
// and the final position. A null tree gives null; a tree that is already in a scene throws.
SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> tree, Transform* parent, bool worldPositionStays) {
  if (!tree) return nullptr;
  if (tree->scene_) throw std::logic_error("'" + tree->Name() + "' is already in a scene");
  SceneObject* raw = tree.get();
  // A loose root has no parent, so its local pose is also its world pose. It has to be read before
  // the link changes what the local values mean.
  const Vec3 worldPos = raw->transform_.localPosition_;
  const Quat worldRot = raw->transform_.localRotation_;
  raw->SetSceneRecursive(this);
  if (parent) {
    if (parent->Object().scene_ != this)
      throw std::logic_error("the parent of '" + raw->Name() + "' is in another scene");
    raw->parent_ = &parent->Object();
    raw->transform_.NoteChangeAbove();
    parent->Object().children_.push_back(std::move(tree));
    NoteStructureChange();
  } else {
    roots_.push_back(std::move(tree));
    NoteStructureChange();
  }
  // The flag is cleared first so that MarkDirty starts from a clean transform, not from a flag
  // left over from before the link.
  raw->transform_.dirty_ = false;
  raw->transform_.MarkDirty();
  // With an unrotated, unscaled parent at (5,0,0) and a root at (1,0,0), the root stays at world
  // (1,0,0) when worldPositionStays is set and otherwise ends up at (6,0,0). Scale is not adjusted
  // for the parent in either case.
  if (worldPositionStays && parent) {
    raw->transform_.SetPosition(worldPos);
    raw->transform_.SetRotation(worldRot);
  }
  raw->RefreshActiveInHierarchy();
  return raw;
}

namespace {

struct CollectFields : FieldVisitor {
  std::vector<std::pair<void*, const FieldType*>>& out;
  explicit CollectFields(std::vector<std::pair<void*, const FieldType*>>& o) : out(o) {}
  void Visit(const char*, void* field, const FieldType& type) override { out.push_back({field, &type}); }
};

// Second half of a field copy: CollectFields lists the source's fields, and this visitor pairs
// them with the target's by position. It relies on Reflect visiting the same fields in the same
// order for both components.
struct CopyFields : FieldVisitor {
  const std::vector<std::pair<void*, const FieldType*>>& from;
  std::size_t index = 0;
  explicit CopyFields(const std::vector<std::pair<void*, const FieldType*>>& f) : from(f) {}
  void Visit(const char*, void* field, const FieldType& type) override {
    if (index < from.size() && from[index].second == &type) type.copy(field, from[index].first);
    // Advances on a type mismatch as well, so one skipped field does not shift the ones after it.
    ++index;
  }
};

// Redirects references after a copy. A reference to an object inside the cloned tree has an entry
// in the map and moves to its copy; one to an object outside has none and goes on pointing at the
// same object as in the original.
struct RemapReferences : FieldVisitor {
  const std::unordered_map<const SceneObject*, SceneObject*>& map;
  explicit RemapReferences(const std::unordered_map<const SceneObject*, SceneObject*>& m) : map(m) {}
  void Visit(const char*, void* field, const FieldType& type) override {
    if (!type.referenceTarget) return;
    const std::size_t count = type.referenceCount(field);
    for (std::size_t i = 0; i < count; ++i) {
      auto it = map.find(type.referenceTarget(field, i));
      if (it != map.end()) type.setReference(field, i, it->second);
    }
  }
};

}  // namespace

// Copies one object and recurses into its children, entering each original and its copy in the
// map. The scratch list can be shared by the whole recursion because it is refilled per component
// and no longer needed when the children are reached. Fields still refer to the original tree on
// return; CloneLoose redirects them once the map is complete.
std::unique_ptr<SceneObject> Scene::CloneTree(const SceneObject& original, CloneMap& map,
                                              FieldList& scratch) {
  auto copy = std::make_unique<SceneObject>(original.Name());
  map[&original] = copy.get();
  copy->tag_ = original.tag_;
  copy->layer_ = original.layer_;
  copy->activeSelf_ = original.activeSelf_;
  Transform& t = copy->transform_;
  const Transform& o = original.transform_;
  t.localPosition_ = o.localPosition_;
  t.localRotation_ = o.localRotation_;
  t.localScale_ = o.localScale_;
  t.NoteLocalChange();
  for (const auto& c : original.components_) {
    std::unique_ptr<Component> cc = ComponentRegistry::Create(c->TypeName());
    if (!cc) throw std::logic_error(std::string("component type '") + c->TypeName() + "' is not registered");
    scratch.clear();
    CollectFields collect(scratch);
    c->Reflect(collect);
    CopyFields apply(scratch);
    cc->Reflect(apply);
    // The enabled flag carries over, but whether the original was awoken or started does not, so
    // the copy gets its own Awake and Start.
    cc->enabled_ = c->enabled_;
    cc->object_ = copy.get();
    copy->components_.push_back(std::move(cc));
  }
  copy->children_.reserve(original.children_.size());
  for (const auto& child : original.children_) {
    auto cc = CloneTree(*child, map, scratch);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

void Scene::WakePendingRoots() {
  // Link every tree first, then wake them in order, so Awake can find the whole scene.
  std::vector<SceneObject*> added;
  for (auto& tree : pendingRoots_) {
    tree->SetSceneRecursive(this);
    added.push_back(tree.get());
    roots_.push_back(std::move(tree));
    NoteStructureChange();
  }
  pendingRoots_.clear();
  // Goes through its own list, because an Awake may add roots and so reallocate roots_.
  for (SceneObject* o : added) o->RefreshActiveInHierarchy();
}

// Links without waking anything. The finished tree comes alive later, through Adopt or
// WakePendingRoots.
void Scene::AppendLooseChild(SceneObject& parent, std::unique_ptr<SceneObject> child) {
  if (parent.scene_ || child->scene_) throw std::logic_error("AppendLooseChild is for trees in no scene");
  child->parent_ = &parent;
  child->transform_.NoteChangeAbove();
  child->transform_.dirty_ = false;
  child->transform_.MarkDirty();
  parent.children_.push_back(std::move(child));
  NoteStructureChange();
}

SceneObject* Scene::Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
  return Adopt(CloneLoose(original), parent, worldPositionStays);
}

std::unique_ptr<SceneObject> Scene::CloneLoose(const SceneObject& original, bool markAsClone) {
  // Kept between calls to reuse their memory. Nothing reached from a component's creation or
  // Reflect may call CloneLoose on the same thread, since that would clear the map while it is
  // being filled.
  static thread_local CloneMap map;
  static thread_local FieldList scratch;
  map.clear();
  auto copy = CloneTree(original, map, scratch);
  RemapReferences remap(map);
  copy->VisitSubtree([&](SceneObject& o) {
    for (const auto& c : o.Components()) c->Reflect(remap);
    return true;
  });
  if (markAsClone) copy->name_ += "(Clone)";
  return copy;
}

// Stores the id, not the pointer, so an object that is deleted earlier by other means is simply
// not found later. At time 10 a delay of 2 gives due 12; a zero or negative delay gives due 0,
// which the next flush takes.
void Scene::Destroy(SceneObject* object, float delay) {
  if (!object) return;
  pendingDestroy_.push_back({object->RegistryId(), {}, delay > 0 ? Time::Mutable().time + delay : 0});
}

void Scene::Destroy(Component* component, float delay) {
  if (!component) return;
  pendingDestroy_.push_back({{}, component->RegistryId(), delay > 0 ? Time::Mutable().time + delay : 0});
}

void Scene::DestroyImmediate(SceneObject* object) {
  if (!object) return;
  // A walk indexes its list up to a count taken at the start. Deleting now would free a component
  // the walk may be inside of and shorten the list under it.
  if (walking_ > 0)
    throw std::logic_error("DestroyImmediate of '" + object->Name() +
                           "' while the scene calls its components' Update, FixedUpdate or LateUpdate: "
                           "use Destroy instead, which removes it at the end of the frame");
  DestroyNow(object);
  FlushDestroyed();
}

SceneObject* Scene::Find(std::string_view nameOrPath, bool includeInactive) const {
  const std::size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view first = nameOrPath.substr(0, slash);
    for (const auto& r : roots_) {
      // For "Root/Child/Grandchild" the first part picks the root and "Child/Grandchild" is
      // searched below it. Roots may share a name, so a root without that path does not end the
      // search.
      if (r->Name() != first || (!includeInactive && !r->ActiveInHierarchy())) continue;
      if (Transform* t = r->GetTransform().Find(nameOrPath.substr(slash + 1)))
        if (includeInactive || t->Object().ActiveInHierarchy()) return &t->Object();
    }
    return nullptr;
  }
  SceneObject* found = nullptr;
  VisitAll(
      [&](SceneObject& o) {
        // VisitAll goes on to the next root after a hit, so the visitor itself must keep a later
        // match from replacing the first.
        if (found) return false;
        if (o.Name() == nameOrPath) found = &o;
        return !found;
      },
      includeInactive);
  return found;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  VisitAll(
      [&](SceneObject& o) {
        if (found) return false;
        if (o.Tag() == tag) found = &o;
        return !found;
      },
      false);
  return found;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  VisitAll(
      [&](SceneObject& o) {
        if (o.Tag() == tag) out.push_back(&o);
        return true;
      },
      false);
  return out;
}

// ---------------- lifecycle ----------------

void Scene::WakeComponent(Component& c) {
  // Runs on first activation and on each later one: Awake happens once, OnEnable whenever the
  // component was not already enabled.
  if (c.destroying_) return;
  if (!c.awoken_) {
    // Flag and list entries come before the call, so a wake from inside Awake does not repeat it,
    // and components woken by this Awake come later in the walk order.
    c.awoken_ = true;
    live_.push_back({&c, c.id_});
    const unsigned phases = c.CalledPhases();
    if (phases & Component::kPhaseFixedUpdate) fixedLive_.push_back({&c, c.id_});
    if (phases & Component::kPhaseUpdate) updateLive_.push_back({&c, c.id_});
    if (phases & Component::kPhaseLateUpdate) lateLive_.push_back({&c, c.id_});
    if (phases & Component::kPhaseAfterFixedStep) afterStepLive_.push_back({&c, c.id_});
    c.Awake();
  }
  // Checked after Awake, which may have disabled the component or deactivated its object. The flag
  // pairs OnEnable with the OnDisable in Sleep and in destruction.
  if (c.enabled_ && c.object_->activeInHierarchy_ && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    c.OnEnable();
  }
  // Toggling a component before its Start can queue it twice; RunStarts skips the second entry
  // because started_ is set by then.
  if (!c.started_ && c.enabled_) startQueue_.push_back(c.id_);
}

void Scene::Wake(SceneObject& object) {
  // By index: a component's Awake may add components to its object.
  for (std::size_t i = 0; i < object.components_.size() && object.activeInHierarchy_; ++i)
    WakeComponent(*object.components_[i]);
}

// Stops routines even for components that were not enabled. Delayed calls are left alone:
// TickInvokes asks just whether the owner still exists, so they go on while the object is
// inactive.
void Scene::Sleep(SceneObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      c.OnDisable();
    }
    routines_.StopAll(&c);
  }
}

void Scene::RunStarts() {
  // Start may add components that need a Start of their own before the frame goes on.
  for (int round = 0; round < 8 && !startQueue_.empty(); ++round) {
    // Swapped out so that a Start can queue more: if A's Start adds B, B is started in the next
    // round. What is left after eight rounds waits for the next RunStarts.
    std::vector<ObjectId> queue;
    queue.swap(startQueue_);
    for (ObjectId id : queue) {
      auto* c = static_cast<Component*>(ObjectRegistry::Get(id));
      // An inactive or disabled component drops out of the queue here; WakeComponent queues it
      // again when it is next woken.
      if (!c || c->started_ || c->destroying_ || !c->IsActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

namespace {
// Counts a walk over the live components for as long as it runs (exceptions included).
struct WalkGuard {
  explicit WalkGuard(int& depth) : depth_(depth) { ++depth_; }
  ~WalkGuard() { --depth_; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;
  int& depth_;
};
}  // namespace

void Scene::RunFixedStep() {
  auto& t = Time::Mutable();
  t.fixedTime += t.fixedDeltaTime;
  t.inFixedStep = true;
  // Components woken during the walk are appended beyond n and wait for a later walk. Access is by
  // index because appending may move the list.
  const std::size_t n = fixedLive_.size();
  {
    const WalkGuard walk(walking_);
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = fixedLive_[i].component;
      if (c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->FixedUpdate();
    }
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(*this, t.fixedDeltaTime);
  const std::size_t m = afterStepLive_.size();
  {
    const WalkGuard walk(walking_);
    for (std::size_t i = 0; i < m; ++i) {
      Component* c = afterStepLive_[i].component;
      if (c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->AfterFixedStep();
    }
  }
  t.inFixedStep = false;
}

void Scene::RunFrame(int fixedSteps) {
  RunStarts();
  for (int i = 0; i < fixedSteps; ++i) {
    RunFixedStep();
    // A component added in one fixed step gets its Start here, so it takes part in the next step
    // and in this frame's Update, whose count is taken afterwards.
    RunStarts();
  }
  std::size_t n = updateLive_.size();
  {
    const WalkGuard walk(walking_);
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = updateLive_[i].component;
      if (c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->Update();
    }
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Update(*this);
  routines_.Tick([](const void* owner) {
    // Routines of destroyed components were stopped with them; inactive objects stop theirs.
    return static_cast<const Component*>(owner)->Object().ActiveInHierarchy();
  });
  TickInvokes();
  // This count includes components woken during Update, but they have had no Start yet, so the
  // started_ check keeps them out until the next frame.
  n = lateLive_.size();
  {
    const WalkGuard walk(walking_);
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = lateLive_[i].component;
      if (c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->LateUpdate();
    }
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate(*this);
  FlushDestroyed();
}

// ---------------- delayed calls ----------------

void Scene::Invoke(Component* owner, std::string name, float delay, std::function<void()> fn, float repeat) {
  // Negative times are clamped to zero, and a repeat of zero means the call runs once. With no
  // delay, a call made in Update is already due in this frame's TickInvokes; one made in
  // LateUpdate waits for the next frame.
  invocations_.push_back({owner->RegistryId(), std::move(name), Time::Mutable().time + std::max(0.0f, delay),
                          std::max(0.0f, repeat), std::move(fn), false});
}

void Scene::CancelInvoke(const Component* owner, std::string_view name) {
  // Marks without erasing, since a delayed call may cancel others while TickInvokes is indexing
  // this list.
  for (auto& i : invocations_)
    if (i.owner == owner->RegistryId() && i.name == name) i.cancelled = true;
}

void Scene::CancelAllInvokes(const Component* owner) {
  for (auto& i : invocations_)
    if (i.owner == owner->RegistryId()) i.cancelled = true;
}

bool Scene::IsInvoking(const Component* owner, std::string_view name) const {
  return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& i) {
    return !i.cancelled && i.owner == owner->RegistryId() && i.name == name;
  });
}

void Scene::TickInvokes() {
  if (invocations_.empty()) return;
  const double now = Time::Mutable().time;
  // Calls scheduled by the ones run here lie beyond n and wait for the next frame, even if they
  // are already due.
  const std::size_t n = invocations_.size();
  bool anyDone = false;
  for (std::size_t k = 0; k < n; ++k) {
    if (invocations_[k].cancelled) {
      anyDone = true;
      continue;
    }
    if (!ObjectRegistry::Get(invocations_[k].owner)) {
      invocations_[k].cancelled = true;
      anyDone = true;
      continue;
    }
    if (invocations_[k].due > now) continue;
    // Copy the call: it may schedule or cancel others (and so move the list).
    std::function<void()> fn = invocations_[k].fn;
    // Updated before the call, so fn can cancel its own repetition. The period is added to the due
    // time, not to now: due 1.0 with repeat 0.5, run in a frame at 1.3, is next due at 1.5, so
    // late frames cause no drift. After a long frame the missed calls catch up at one per frame.
    if (invocations_[k].repeat > 0) {
      invocations_[k].due += invocations_[k].repeat;
    } else {
      invocations_[k].cancelled = true;
      anyDone = true;
    }
    try {
      fn();
    } catch (const std::exception& e) {
      // The failure is logged and the remaining calls still run; a repeating call stays scheduled.
      Log::Error("delayed call '" + invocations_[k].name + "' failed: " + e.what());
    }
  }
  if (anyDone) std::erase_if(invocations_, [](const Invocation& i) { return i.cancelled; });
}

// ---------------- destruction ----------------

void Scene::DestroyComponentNow(Component* c) {
  if (c->destroying_) return;
  c->destroying_ = true;
  NoteStructureChange();
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  // Cleared after OnDisable and OnDestroy, so subscriptions, routines and delayed calls made in
  // those callbacks go as well.
  c->DropSubscriptions();
  routines_.StopAll(c);
  CancelAllInvokes(c);
  liveDirty_ = true;
  auto& list = c->object_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      // Ownership is taken out before the erase, so the destructor runs when the object's list no
      // longer holds the component.
      std::unique_ptr<Component> doomed = std::move(*it);
      list.erase(it);
      break;
    }
}

void Scene::DestroyNow(SceneObject* object) {
  if (object->destroying_) return;
  std::vector<SceneObject*> subtree;
  object->VisitSubtree([&](SceneObject& o) {
    subtree.push_back(&o);
    return true;
  });
  // The whole subtree is marked before any callback. A callback that destroys an object in it then
  // returns at once, and the pointers collected above stay valid until the end.
  for (SceneObject* o : subtree) o->destroying_ = true;
  NoteStructureChange();
  // OnDisable, then OnDestroy, parents first as in deactivation.
  for (SceneObject* o : subtree) {
    if (o->activeInHierarchy_) {
      // Cleared before Sleep, so OnDisable already sees its object as inactive.
      o->activeInHierarchy_ = false;
      Sleep(*o);
    }
  }
  for (SceneObject* o : subtree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.destroying_ = true;
      if (c.awoken_) c.OnDestroy();
    }
  }
  // A separate pass after the last OnDestroy, because one component's OnDestroy may still
  // subscribe or schedule something on another. Systems are told while the object still exists.
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      c->DropSubscriptions();
      routines_.StopAll(c.get());
      CancelAllInvokes(c.get());
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnObjectDestroyed(*o);
  }
  liveDirty_ = true;
  std::unique_ptr<SceneObject> doomed;
  auto& list = object->parent_ ? object->parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == object) {
      doomed = std::move(*it);
      list.erase(it);
      break;
    }
  doomed.reset();
}

void Scene::FlushDestroyed() {
  const double now = Time::Mutable().time;
  // OnDestroy may destroy more; a few rounds settle it.
  for (int round = 0; round < 16 && !pendingDestroy_.empty(); ++round) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    // At time 10, entries due at 0 and 10 go now and one due at 12 is kept. The kept ones are put
    // back before anything is destroyed, so requests made by OnDestroy land in the same list and
    // are seen next round.
    for (const auto& p : pendingDestroy_) (p.due <= now ? due : later).push_back(p);
    if (due.empty()) break;
    pendingDestroy_.swap(later);
    for (const auto& p : due) {
      // An entry names either an object or a component. One that was queued twice, or went with
      // its parent, is no longer in the registry and is passed over.
      if (auto* o = static_cast<SceneObject*>(ObjectRegistry::Get(p.object))) {
        if (o->scene_ == this) DestroyNow(o);
      } else if (auto* c = static_cast<Component*>(ObjectRegistry::Get(p.component))) {
        if (c->GetScene() == this) DestroyComponentNow(c);
      }
    }
  }
  if (liveDirty_) {
    // Entries whose component is gone read as none in the registry.
    const auto gone = [](const LiveEntry& e) { return ObjectRegistry::Get(e.id) != e.component; };
    for (auto* list : {&live_, &fixedLive_, &updateLive_, &lateLive_, &afterStepLive_})
      std::erase_if(*list, gone);
    liveDirty_ = false;
  }
}

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system) {
  systemIndex_[type] = system.get();
  systems_.push_back(std::move(system));
  // The sort is stable, so systems of equal order run in the order they were added: orders 0, 10,
  // 0 become first 0, second 0, 10. The pointers in systemIndex_ stay valid because the systems
  // themselves do not move.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

}  // namespace sw
