#pragma once
// Scene objects: a name, tag, layer, active flag, a transform and components. An object owns its
// children and its components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class Scene;
class SceneObject;

// A counter of changes to the shape of every scene: objects and components made or destroyed,
// parents and sibling order, active and enabled flags. A cache of a scene's structure (the UI's
// widget list) is good while the counter has not moved; nothing else about it means anything.
std::uint64_t StructureVersion();
void NoteStructureChange();
// A counter of layer assignments (SetLayer) on every object: what was read of objects' layers is
// still what they are while it has not moved.
std::uint64_t LayerAssignmentVersion();

class Transform;

// The transforms from one object up to the root of its scene (links[0] the object's own),
// remembered while StructureVersion() has not moved, so that no parent or object on it can have
// changed or gone. A reader of one object's world placement every physics step (a thruster's
// position and heading) keeps one: reading through it gives the same figures to the bit as
// through the parents, but the parents' placements are fetched all at once instead of one
// parent pointer after another (each a likely cache miss).
struct TransformChain {
  static constexpr int kMaxLinks = 32;  // deeper than any plane: read through the parents
  std::uint64_t structure = 0;
  const Transform* owner = nullptr;  // whose chain it is; nullptr: not built
  int size = 0;                      // 0: too deep to keep
  const Transform* links[kMaxLinks];
};

// Placement of an object relative to its parent: local position, rotation and scale, and the
// world placement they make through the parents. World matrices are cached and refreshed lazily.
class Transform {
 public:
  explicit Transform(SceneObject& owner);

  SceneObject& Object() const { return owner_; }

  const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p);
  const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s);
  // Sets the local position and rotation to exactly these figures, the rotation taken as it is:
  // puts back a placement this transform held, to the bit. (SetLocalRotation normalises, and
  // normalising a unit quaternion again may move its last bit.)
  void RestoreLocalPose(const Vec3& p, const Quat& q);

  Vec3 Position() const;
  // Position(), to the bit, without filling the world-matrix caches of this object and the
  // parents it had to recompute: for a reader that wants one point of an object per physics
  // step and nothing else of it (a thruster's speed). Caches filled there would be emptied again
  // by the next move of the root, a walk over every object they cover.
  Vec3 PositionWithoutCaching() const;
  // The same two through a remembered chain (rebuilt here whenever it is out of date).
  Vec3 PositionWithoutCaching(TransformChain& chain) const;
  Quat Rotation(TransformChain& chain) const;
  void SetPosition(const Vec3& p);
  Quat Rotation() const;
  void SetRotation(const Quat& q);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  // World scale, ignoring any skew the parents' rotations and scales make.
  Vec3 LossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  const Mat4& LocalToWorldMatrix() const;
  // Changes whenever the local position, rotation or scale is set (even to the same value) or the
  // parent changes, to a number no transform has had before: a cache of anything computed from
  // the local placement is good while this has not moved.
  std::uint64_t LocalVersion() const { return localVersion_; }
  // Moves whenever the local placement (or the parent) of any object below this one changes, this
  // one's own excluded: what lies under it is where it was while this has not moved.
  std::uint64_t BelowVersion() const { return belowVersion_; }
  Mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
  const Mat4& LocalMatrix() const {
    if (localMatrixVersion_ != localVersion_) RefreshLocalMatrix();
    return localMatrix_;
  }

  Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorldMatrix() * Vec4(local, 1)); }
  Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocalMatrix() * Vec4(world, 1)); }
  // Directions are rotated only (length kept); vectors are rotated and scaled.
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }
  Vec3 TransformVector(const Vec3& local) const { return Vec3(LocalToWorldMatrix() * Vec4(local, 0)); }
  Vec3 InverseTransformVector(const Vec3& world) const { return Vec3(WorldToLocalMatrix() * Vec4(world, 0)); }

  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

  // ---- hierarchy ----
  Transform* Parent() const;
  // Moves the object under `parent` (nullptr: a root of its scene). With worldPositionStays the
  // world placement is kept and the local one recomputed; otherwise the local one is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t ChildCount() const;
  Transform* GetChild(std::size_t index) const;
  std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Finds a descendant by a "/"-separated path of names ("Body/MeshScaler").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  Transform& Root();

 private:
  friend class SceneObject;
  friend class Scene;
  void MarkDirty();
  void RefreshLocalMatrix() const;
  // The chain's links, up to date for this transform; false when it is too deep to keep.
  bool Refresh(TransformChain& chain) const;
  void NoteLocalChange();
  void NoteChangeAbove();  // tells every object above this one

  SceneObject& owner_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Mat4 world_{1};
  mutable bool dirty_ = true;
  std::uint64_t localVersion_;
  std::uint64_t belowVersion_ = 0;
  // LocalMatrix() as computed for the local version localMatrixVersion_ (0: never): most objects
  // never move against their parent, so a world matrix refreshed after its root moved needs only
  // the product with the parent's.
  mutable Mat4 localMatrix_{1};
  mutable std::uint64_t localMatrixVersion_ = 0;
};

class SceneObject {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  ObjectId RegistryId() const { return id_; }
  Handle<SceneObject> GetHandle() { return Handle<SceneObject>(this); }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Physics layer 0..31.
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  SceneObject* Parent() const { return parent_; }
  Scene* GetScene() const { return scene_; }
  bool IsBeingDestroyed() const { return destroying_; }

  // ---- components ----
  // Adds a component. If the object is active in a scene it wakes at once (Awake, OnEnable).
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth-first. Inactive ones only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    VisitSubtree(
        [&](SceneObject& o) {
          if (!found) found = o.GetComponent<T>();
          return !found;
        },
        includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    VisitSubtree(
        [&](SceneObject& o) {
          for (auto* c : o.GetComponents<T>()) out.push_back(c);
          return true;
        },
        includeInactive);
    return out;
  }
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  Component* FindComponentByTypeName(std::string_view typeName) const;

  // Depth-first, parent before children, in sibling order. `visit` returns false to stop going
  // deeper into that object's children.
  template <class F>
  void VisitSubtree(F&& visit, bool includeInactive = true) {
    if (!includeInactive && !activeInHierarchy_) return;
    if (!visit(*this)) return;
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->VisitSubtree(visit, includeInactive);
  }

  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }

 private:
  friend class Transform;
  friend class Scene;
  friend class Component;

  void RefreshActiveInHierarchy();
  void SetSceneRecursive(Scene* scene);
  // This object alone: its activeInHierarchy_ from its own flag and its parent's, woken or put to
  // sleep on a change. Returns whether it changed.
  bool RefreshActiveSelfOnly();

  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true only once the object is in a scene and every parent is active
  bool destroying_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

// ---- ObjectRef, now that objects are complete ----
template <class T>
T* ObjectRef<T>::Get() const {
  SceneObject* o = object_.Get();
  if (!o) return nullptr;
  if constexpr (std::is_same_v<T, SceneObject>) {
    return o;
  } else {
    if (auto* c = static_cast<Component*>(ObjectRegistry::Get(component_))) {  // may be an interface
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
}
template <class T>
void ObjectRef<T>::Set(T* target) {
  if constexpr (std::is_same_v<T, SceneObject>) {
    object_ = Handle<SceneObject>(target);
  } else {
    auto* c = dynamic_cast<Component*>(target);
    object_ = c ? Handle<SceneObject>(&c->Object()) : Handle<SceneObject>();
    component_ = c ? c->RegistryId() : ObjectId{};
  }
}
template <class T>
void ObjectRef<T>::SetObject(SceneObject* object) {
  object_ = Handle<SceneObject>(object);
  if constexpr (!std::is_same_v<T, SceneObject>) {
    T* c = object ? object->GetComponent<T>() : nullptr;
    auto* comp = dynamic_cast<Component*>(c);
    component_ = comp ? comp->RegistryId() : ObjectId{};
  }
}

}  // namespace sw
