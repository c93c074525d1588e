// The Bullet world of a scene, and how components join and leave it.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw::physics_detail {

namespace {

// Which pairs of Bullet objects may touch. Layers first (the groups are the layer bits of the
// object's colliders, the masks what those layers collide with), then the game's rules: nothing
// touches its own body, solid pairs need a dynamic side, trigger pairs a side with a body.
bool ObjectsMayTouch(const ObjectTag& a, const ObjectTag& b) {
  if (!a.detect || !b.detect) return false;
  if (a.body && a.body == b.body) return false;
  if (a.trigger || b.trigger) return a.body || b.body;
  return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return !a || !b || ObjectsMayTouch(*a, *b);
  }
};

// Compound children carry their collider's layer as the shape's user index (other shapes -1):
// a body's group is the union of its layers, so the exact test is made per child pair.
bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
  const int la = a->getUserIndex();
  const int lb = b->getUserIndex();
  return la < 0 || lb < 0 || la >= kLayerCount || lb >= kLayerCount || LayersCollide(la, lb);
}

// Bullet keeps pools of contact manifolds and collision algorithms, 4096 of each by default, and
// writes through all of them when the world is made: megabytes, most of the set-up of a short
// headless run. A level has a few dozen touching pairs at a time; past its pool Bullet takes
// memory from the heap, as it would past 4096.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace

WorldImpl::WorldImpl(Scene& /*scene*/)
    : filter_(std::make_unique<PairFilter>()),
      config_(PoolSizes()),
      dispatcher_(&config_),
      world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  world_.setGravity(ToBt(gravity_));
  world_.getPairCache()->setOverlapFilterCallback(filter_.get());
  // Static objects keep their boxes; the sync refreshes those it moves.
  world_.setForceUpdateAllAabbs(false);
  gCompoundChildShapePairCallback = &ChildShapesMayTouch;
  gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
}

WorldImpl::~WorldImpl() {
  for (auto& c : colliders_) {
    RemoveOwnObject(*c);
    c->collider->record_ = nullptr;
    c->collider->world_ = nullptr;
  }
  for (auto& b : bodies_) {
    RemoveFromWorld(*b);
    b->rb->record_ = nullptr;
    b->rb->world_ = nullptr;
  }
}

void WorldImpl::Add(Collider& col) {
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &col;
  rec->id = col.RegistryId();
  rec->order = ++collidersTaken_;
  rec->kind = col.Shape();
  rec->slot = colliders_.size();
  rec->layer = col.Object().Layer();
  rec->trigger = col.IsTrigger();
  rec->tag.collider = rec.get();
  col.record_ = rec.get();
  colliders_.push_back(std::move(rec));
  settled_.push_back({});
  Unsettle();
  dirty_ = true;
}

void WorldImpl::Remove(Collider& col) {
  ColliderRecord* c = col.record_;
  if (!c) return;
  if (c->childIndex >= 0) RemoveChild(*c);
  RemoveOwnObject(*c);
  const std::size_t slot = c->slot;
  if (slot + 1 != colliders_.size()) {
    colliders_[slot] = std::move(colliders_.back());
    colliders_[slot]->slot = slot;
    settled_[slot] = settled_.back();
  }
  colliders_.pop_back();  // frees the record and its shape, which nothing refers to any more
  settled_.pop_back();
  Unsettle();
  col.record_ = nullptr;
  dirty_ = true;
}

void WorldImpl::Add(Rigidbody& rb) {
  SceneObject* object = &rb.Object();
  if (bodyByObject_.count(object))
    throw std::logic_error("'" + object->Name() +
                           "' already has an enabled Rigidbody; an object can carry only one");
  auto rec = std::make_unique<BodyRecord>();
  BodyRecord& b = *rec;
  b.rb = &rb;
  b.object = object;
  b.id = rb.RegistryId();
  b.slot = bodies_.size();
  b.tag.body = &b;
  b.compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, &emptyShape_, btVector3(1, 1, 1));
  info.m_linearSleepingThreshold = 0.1f;   // m/s
  info.m_angularSleepingThreshold = 0.1f;  // rad/s
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b.tag);
  b.body->setFlags(0);  // no gyroscopic terms: locked axes stay locked
  const Transform& t = object->GetTransform();
  b.current = b.previous = {t.Position(), t.Rotation()};
  b.body->setCenterOfMassTransform(ToBt(b.current));
  b.scale = t.LossyScale();
  TakeTransform(b);
  rb.record_ = &b;
  ApplyMotion(b);
  b.body->setLinearVelocity(b.body->getLinearFactor() * ToBt(rb.velocity_));
  b.body->setAngularVelocity(b.body->getAngularFactor() * ToBt(rb.angularVelocity_));
  bodyByObject_[object] = &b;
  bodies_.push_back(std::move(rec));
  Unsettle();
  bodiesChanged_ = true;
  dirty_ = true;
}

void WorldImpl::Remove(Rigidbody& rb) {
  BodyRecord* b = rb.record_;
  if (!b) return;
  rb.velocity_ = ToVec3(b->body->getLinearVelocity());
  rb.angularVelocity_ = ToVec3(b->body->getAngularVelocity());
  RemoveFromWorld(*b);
  for (auto& c : colliders_) {
    if (c->body != b) continue;
    c->childIndex = -1;  // the compound goes with the record; the shapes stay with the colliders
    c->body = nullptr;
    c->chainValid = false;
    c->tag.body = nullptr;
    c->objectDirty = true;
  }
  bodyByObject_.erase(b->object);
  const std::size_t slot = b->slot;
  if (slot + 1 != bodies_.size()) {
    bodies_[slot] = std::move(bodies_.back());
    bodies_[slot]->slot = slot;
  }
  bodies_.pop_back();
  Unsettle();
  rb.record_ = nullptr;
  bodiesChanged_ = true;
  dirty_ = true;
}

void WorldImpl::ShapeChanged(Collider& c) {
  if (!c.record_) return;
  c.record_->shapeDirty = true;
  Unsettle();
  dirty_ = true;
}

void WorldImpl::MassChanged(Rigidbody& rb) {
  if (!rb.record_) return;
  rb.record_->massDirty = true;
  dirty_ = true;
}

void WorldImpl::ApplyMotion(BodyRecord& b) {
  const Rigidbody& rb = *b.rb;
  const bool wasIn = b.inWorld;
  RemoveFromWorld(b);
  int flags = b.body->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.body->setCollisionFlags(flags);
  ApplyMassProps(b);
  if (rb.useGravity_) {
    b.body->setFlags(b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.body->setGravity(ToBt(gravity_));
  } else {
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setGravity(btVector3(0, 0, 0));
  }
  const auto c = rb.constraints_;
  const btVector3 linear(HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                         HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                         HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f);
  const btVector3 angular(HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                          HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                          HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f);
  b.body->setLinearFactor(linear);
  b.body->setAngularFactor(angular);
  b.body->setLinearVelocity(b.body->getLinearVelocity() * linear);
  b.body->setAngularVelocity(b.body->getAngularVelocity() * angular);
  b.tag.motion = rb.isKinematic_ ? Motion::Kinematic : Motion::Dynamic;
  if (b.tag.detect != rb.detectCollisions_) {
    b.tag.detect = rb.detectCollisions_;
    for (auto& col : colliders_)
      if (col->body == &b) col->objectDirty = true;
  }
  if (wasIn) AddToWorld(b);
  if (rb.isKinematic_) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->activate(true);
  }
  dirty_ = true;
}

void WorldImpl::ForgetHistory() {
  Sync();
  btCollisionObjectArray& objects = world_.getCollisionObjectArray();
  struct Proxy {
    btVector3 min, max;
    int type = 0, group = 0, mask = 0;
    bool had = false;
  };
  std::vector<Proxy> proxies(static_cast<std::size_t>(objects.size()));
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) continue;
    proxies[static_cast<std::size_t>(i)] = {p->m_aabbMin,
                                            p->m_aabbMax,
                                            o->getCollisionShape()->getShapeType(),
                                            p->m_collisionFilterGroup,
                                            p->m_collisionFilterMask,
                                            true};
    broadphase_.destroyProxy(p, &dispatcher_);  // its pairs go, and their contacts
    o->setBroadphaseHandle(nullptr);
  }
  // A broadphase as new (its counters and tree), its objects put back in the world's order with
  // the boxes they had.
  broadphase_.~btDbvtBroadphase();
  new (&broadphase_) btDbvtBroadphase();
  broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    const Proxy& p = proxies[static_cast<std::size_t>(i)];
    if (!p.had) continue;
    o->setBroadphaseHandle(broadphase_.createProxy(p.min, p.max, p.type, o, p.group, p.mask, &dispatcher_));
  }
  // The game's own record of what touches stays: what touches now is found again next step.
}

void WorldImpl::SetGravity(const Vec3& g) {
  gravity_ = g;
  world_.setGravity(ToBt(g));  // every body that uses the world's gravity
  for (auto& b : bodies_)
    if (b->rb->useGravity_ && !b->rb->isKinematic_) b->body->activate(true);
}

ColliderRecord* WorldImpl::Resolve(const btCollisionObject* object, int index) {
  const ObjectTag* tag = TagOf(object);
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  if (tag->body && index >= 0 && static_cast<std::size_t>(index) < tag->body->children.size())
    return tag->body->children[static_cast<std::size_t>(index)];
  return nullptr;
}

Bounds WorldImpl::ShapeBounds(BodyRecord& b) {
  SyncIfDirty();
  const btTransform& t = b.body->getWorldTransform();
  if (b.children.empty()) {
    const Vec3 p = ToVec3(t.getOrigin());
    return {p, p};
  }
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
    btVector3 mn, mx;
    b.compound->getChildShape(i)->getAabb(t * b.compound->getChildTransform(i), mn, mx);
    lo.setMin(mn);
    hi.setMax(mx);
  }
  return {ToVec3(lo), ToVec3(hi)};
}

}  // namespace sw::physics_detail
