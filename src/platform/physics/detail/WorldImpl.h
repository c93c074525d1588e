#pragma once
// Inside a physics world: Bullet's objects and our records of bodies and colliders. Only the
// physics module's own sources include this header (it brings in Bullet).
//
// Records:
// - a BodyRecord per enabled Rigidbody: its btRigidBody and compound shape, whose children are
//   the solid box and sphere colliders of its subtree (see Sync.cpp for how they are found);
// - a ColliderRecord per enabled collider: its shape and, for static colliders, triggers and mesh
//   colliders, a Bullet object of its own (placed from the collider's transform every sync).
// Every Bullet object carries an ObjectTag as its user pointer, telling which records it serves.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/detail/BulletMath.h"

namespace sw {
class Rigidbody;
class Scene;
class SceneObject;
}  // namespace sw

namespace sw::physics_detail {

struct BodyRecord;
struct ColliderRecord;

// How an object moves in Bullet.
enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

struct ObjectTag {
  BodyRecord* body = nullptr;          // the body this object is, or follows; nullptr: static
  ColliderRecord* collider = nullptr;  // the collider this object is (own objects only)
  Motion motion = Motion::Static;
  bool trigger = false;
  bool detect = true;  // false: touches nothing (Rigidbody::DetectCollisions)
};
inline const ObjectTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

struct ColliderRecord {
  Collider* collider = nullptr;  // valid as long as the record exists
  ObjectId id;
  // The how-manieth collider this world took: what contacts are ordered by. Registry ids are
  // reused as objects go, so their order follows everything the process did before; this does not.
  std::uint64_t order = 0;
  ColliderShape kind = ColliderShape::Box;
  std::size_t slot = 0;  // index in WorldImpl::colliders
  ObjectTag tag;

  // Placement.
  BodyRecord* body = nullptr;  // the body it belongs to; nullptr: static
  int childIndex = -1;         // in body->compound; -1 when not a compound child
  // A fingerprint of the path from the collider's object up to its body's object (exclusive) or
  // the root: each object on it and its local version, as they were when the collider was last
  // placed. One number however deep the path, so memory stays linear in the number of colliders.
  std::uint64_t chainPrint = 0;
  bool chainValid = false;
  // The body object's BelowVersion when the print last held: while it has not moved, nothing
  // under the body changed, so neither did the path, and the walk is spared.
  std::uint64_t bodyBelowSeen = 0;
  Mat4 placement{1};        // compound children: in the body's unscaled frame; others: world
  Pose childPose;           // compound children: the shape's pose in the body's unscaled frame
  bool childMoved = false;  // childPose changed since the compound last took it

  // Shape.
  int layer = 0;
  bool trigger = false;
  bool flagsRead = false;    // layer and trigger have been read from the collider at least once
  bool shapeDirty = true;    // parameters changed: rebuild the shape
  Vec3 builtScale{0};        // box and sphere: the scale the shape was built with
  glm::mat3 builtLinear{0};  // mesh: the linear part its vertices were baked with
  Vec3 halfExtents{0};       // box, scaled
  float radius = 0;          // sphere, scaled
  std::shared_ptr<const Mesh> mesh;
  std::vector<btScalar> meshVertices;  // baked: scaled and sheared into the object's rotated frame
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
  std::unique_ptr<btCollisionShape> shape;  // nullptr: nothing to collide with (an empty mesh)

  // Its own Bullet object (not a compound child).
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;
  bool objectDirty = true;  // flags or filter to refresh

  bool WantsChild() const { return body && !trigger && kind != ColliderShape::Mesh; }
};

struct BodyRecord {
  Rigidbody* rb = nullptr;
  SceneObject* object = nullptr;
  ObjectId id;
  std::size_t slot = 0;  // index in WorldImpl::bodies
  ObjectTag tag;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRecord*> children;  // by compound child index
  bool inWorld = false;
  int group = 0;  // layer bits of its children
  int mask = 0;   // layers they collide with

  bool structureDirty = true;   // the set of children changed
  bool placementDirty = false;  // some child moved
  bool massDirty = true;        // mass properties to recompute
  bool kinematicMoved = false;  // a kinematic move is under way this step
  bool scaleChanged = false;    // this sync: the object's scale changed
  Vec3 scale{1};                // the object's lossy scale

  // Bullet's body frame in the object's frame: the centre of mass and the inertia's axes.
  btTransform comFrame = btTransform::getIdentity();

  // The transform as this world last wrote or took it: anything else is a teleport.
  bool poseTaken = false;
  Vec3 writtenPosition{0};
  Quat writtenRotation{1, 0, 0, 0};
  const SceneObject* writtenParent = nullptr;
  bool showingBlend = false;  // the transform shows an interpolated pose
  Pose previous;              // object pose before the last step
  Pose current;               // and after it
  Vec3 approachVelocity{0};   // m/s at the start of the last step

  Pose ObjectPose() const;  // from Bullet's body
};

// A map kept as a vector sorted by key. Its storage is kept when entries go, so once it has held
// as many entries as a scene needs, adding and removing them allocates nothing (a std::map takes a
// node per entry: one for every pair of colliders that starts to touch).
template <class K, class V>
class SortedVectorMap {
 public:
  using Entry = std::pair<K, V>;
  using iterator = typename std::vector<Entry>::iterator;

  // The entry of `key`, made with `value` when there was none; true when it was made.
  std::pair<iterator, bool> try_emplace(const K& key, V value = V{}) {
    auto it = LowerBound(key);
    if (it != items_.end() && !(key < it->first)) return {it, false};
    return {items_.insert(it, Entry{key, std::move(value)}), true};
  }
  std::size_t count(const K& key) const {
    const auto it = std::lower_bound(items_.begin(), items_.end(), key,
                                     [](const Entry& e, const K& k) { return e.first < k; });
    return it != items_.end() && !(key < it->first) ? 1 : 0;
  }
  iterator erase(iterator it) { return items_.erase(it); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  void clear() { items_.clear(); }

 private:
  iterator LowerBound(const K& key) {
    return std::lower_bound(items_.begin(), items_.end(), key,
                            [](const Entry& e, const K& k) { return e.first < k; });
  }
  std::vector<Entry> items_;
};

// Contacts seen at the end of a step, and the pairs that touched before.
class ContactTracker {
 public:
  void Collect(btCollisionDispatcher& dispatcher, std::uint64_t step);
  void Deliver();
  std::size_t PairCount() const { return pairs_.size(); }
  void Clear() { pairs_.clear(); }

 private:
  struct Key {
    std::uint64_t a, b;  // the colliders' ColliderRecord::order
    bool operator<(const Key& o) const;
  };
  struct Side {
    Handle<Collider> collider;
    Handle<Rigidbody> body;
    Handle<SceneObject> object;      // the collider's object
    Handle<SceneObject> bodyObject;  // the body's object when it is another one
  };
  struct Pair {
    Side a, b;
    bool trigger = false;
    std::uint64_t seen = 0;
  };
  struct Touch {
    Key key;
    ColliderRecord* a;
    ColliderRecord* b;
    bool trigger;
    std::size_t firstPoint = 0;
    std::size_t pointCount = 0;
  };
  struct PointData {
    Vec3 point, normalToA;
    float separation, impulse;
  };
  enum class Kind { CollisionExit, CollisionEnter, CollisionStay, TriggerExit, TriggerEnter };
  struct Event {
    Kind kind;
    Side a, b;
    Collision forA, forB;
  };

  static Side SideOf(const ColliderRecord& c);
  Event& NewEvent(Kind kind, const Pair& pair);
  void Fill(Event& e, const Touch& t);

  SortedVectorMap<Key, Pair> pairs_;
  std::vector<Touch> touches_;
  SortedVectorMap<Key, std::size_t> touchIndex_;
  std::vector<PointData> points_;
  std::vector<Event> events_;
  std::size_t eventCount_ = 0;
};

class WorldImpl {
 public:
  explicit WorldImpl(Scene& scene);
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  // ---- registration (components' OnEnable / OnDisable) ----
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void ShapeChanged(Collider& c);
  void MassChanged(Rigidbody& rb);
  // Kinematic switch, locks, gravity use and collision detection, at once.
  void ApplyMotion(BodyRecord& b);

  // ---- the step ----
  // Brings Bullet up to date with the scene (Sync.cpp).
  void Sync();
  void SyncIfDirty() {
    if (dirty_) Sync();
  }
  void MarkDirty() { dirty_ = true; }
  void Step(float dt);  // Step.cpp: sync, forces, one Bullet step, poses, contacts
  void DeliverContacts() { contacts_.Deliver(); }
  void ShowInterpolated();
  void ShowBlend(float alpha);  // interpolating bodies drawn `alpha` of the way from the last step's start
  void RestorePoses();
  void ForgetHistory();  // World.cpp

  // ---- queries (Queries.cpp) ----
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, bool triggers,
               std::vector<RaycastHit>* all, RaycastHit* nearest);
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, LayerMask mask,
                  bool triggers, std::vector<RaycastHit>* all, RaycastHit* nearest);
  std::vector<Collider*> Overlap(btConvexShape& shape, const btTransform& pose, LayerMask mask,
                                 bool triggers);

  Vec3 Gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);
  Bounds ShapeBounds(BodyRecord& b);

  std::size_t BodyCount() const { return bodies_.size(); }
  std::size_t ColliderCount() const { return colliders_.size(); }
  std::uint64_t StepCount() const { return steps_; }

  // The collider behind a hit on `object` (index: compound child or triangle, as Bullet says).
  static ColliderRecord* Resolve(const btCollisionObject* object, int index);

 private:
  // Sync.cpp
  void SyncCollider(ColliderRecord& c);
  void SyncColliderRecord(ColliderRecord& c);
  bool FindChain(ColliderRecord& c);
  Mat4 ChainMatrix(const ColliderRecord& c) const;
  void PlaceOwnObject(ColliderRecord& c, bool moved);
  void RemoveOwnObject(ColliderRecord& c);
  void RebuildBody(BodyRecord& b);
  void UpdateMass(BodyRecord& b);
  void UpdateFilter(BodyRecord& b);
  void ApplyMassProps(BodyRecord& b);
  void SyncPose(BodyRecord& b);
  void TakeTransform(BodyRecord& b);
  void RemoveChild(ColliderRecord& c);
  // Shapes.cpp
  // Returns the shape it replaces, which the caller frees once nothing refers to it.
  std::unique_ptr<btCollisionShape> BuildShape(ColliderRecord& c, const Decomposed& d,
                                               const glm::mat3& linear);
  // Step.cpp
  void PreStep(BodyRecord& b, float dt);
  void PostStep(BodyRecord& b);
  void WritePose(BodyRecord& b, const Pose& pose);

  void AddToWorld(BodyRecord& b);
  void RemoveFromWorld(BodyRecord& b);

  std::unique_ptr<btOverlapFilterCallback> filter_;  // outlives the world that calls it
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btEmptyShape emptyShape_;

  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  // Beside colliders_, slot for slot: a compound child that its last sync left with nothing to
  // do, and the body state it saw then. While the epoch and its body's BelowVersion are still
  // those, and no body, layer or scale changed, its sync would do nothing again: the sync skips
  // it without touching its record or its collider (for a plane in flight, most of the sync's
  // time was those two cache misses per part).
  struct SettledCollider {
    const BodyRecord* body = nullptr;
    std::uint64_t bodyBelowSeen = 0;
    std::uint64_t epoch = 0;  // 0: not settled
  };
  std::vector<SettledCollider> settled_;
  // Moves whenever a record or body may have changed other than through its own sync: records
  // and bodies coming and going, shapes marked changed, compounds rebuilt. Never 0.
  std::uint64_t settleEpoch_ = 1;
  void Unsettle() { ++settleEpoch_; }
  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::unordered_map<const SceneObject*, BodyRecord*> bodyByObject_;
  bool bodiesChanged_ = true;  // a body came or went: every collider looks for its body again
  bool dirty_ = true;          // something registered or changed since the last sync
  bool syncing_ = false;
  std::uint64_t layerVersion_ = ~std::uint64_t{0};
  std::uint64_t layerAssignmentSeen_ = ~std::uint64_t{0};  // LayerAssignmentVersion() at the last sync
  bool layersAssigned_ = true;                             // some object's layer was set since the last sync
  std::uint64_t steps_ = 0;
  std::uint64_t collidersTaken_ = 0;
  Vec3 gravity_{0, -9.81f, 0};
  ContactTracker contacts_;
};

// Layer settings (Layers.cpp).
std::uint64_t LayerSettingsVersion();
bool LayersCollide(int a, int b);
std::uint32_t LayerCollisionMask(int layer);

// Mass properties of a set of solid shapes (MassProperties.cpp).
struct MassPart {
  ColliderShape kind;
  Pose pose;  // in the body's frame
  Vec3 halfExtents{0};
  float radius = 0;
};
struct MassResult {
  Vec3 center{0};
  Vec3 inertia{1};
  Quat rotation{1, 0, 0, 0};
};
// The volume-weighted centre of the parts (origin when they have no volume).
Vec3 CentreOfVolume(const std::vector<MassPart>& parts);
// Principal inertia of `mass` spread by volume over the parts, about `center`.
MassResult InertiaAbout(const std::vector<MassPart>& parts, float mass, const Vec3& center);

}  // namespace sw::physics_detail
