// Bringing Bullet up to date with the scene, before every step and query: colliders, compounds
// and mass properties (body poses: Poses.cpp).
//
// Each collider keeps a fingerprint of the path from its object up to its body's object (or up to
// the root, for a static collider): the objects on it and the local versions it saw (a body whose
// subtree saw no change at all spares its colliders the walk). A sync
// walks each path (never more than the live parents, so no stale pointer is followed): a changed
// fingerprint means the collider moved or was re-parented, so it looks for its body again and
// moves its shape. When bodies come or go every collider looks again. Bodies whose set of colliders changed
// rebuild their compound; bodies whose colliders only moved update the children's poses.
#include <algorithm>
#include <cstdint>

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw::physics_detail {

namespace {

Mat4 LocalMatrix(const Transform& t) {
  return glm::scale(glm::translate(Mat4(1), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()),
                    t.LocalScale());
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xbf58476d1ce4e5b9ull;
}

// The fingerprint of the path from `from` up to `end` (exclusive); `reached` tells whether `end`
// was met (always, for end = nullptr: the root's parent). Each object on the path counts by its
// address and its transform's local version, which moves with every change of its placement and
// is never reused: two numbers an object instead of its ten figures, for a walk every collider
// makes every step.
std::uint64_t PathPrint(const SceneObject* from, const SceneObject* end, bool& reached) {
  std::uint64_t h = 0x84222325cbf29ce4ull;
  const SceneObject* o = from;
  for (; o && o != end; o = o->Parent()) {
    h = Mix(h, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(o)));
    h = Mix(h, o->GetTransform().LocalVersion());
  }
  reached = o == end;
  return h;
}

// Tolerant comparison for values recomputed from moving world matrices.
bool Near(float a, float b) {
  return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)});
}
bool Near(const Vec3& a, const Vec3& b) {
  return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}
bool Near(const glm::mat3& a, const glm::mat3& b) {
  return Near(a[0], b[0]) && Near(a[1], b[1]) && Near(a[2], b[2]);
}

Vec3 ShapeCenter(const ColliderRecord& c) {
  if (c.kind == ColliderShape::Box) return static_cast<const BoxCollider&>(*c.collider).Center();
  if (c.kind == ColliderShape::Sphere) return static_cast<const SphereCollider&>(*c.collider).Center();
  return Vec3(0);
}

}  // namespace

Pose BodyRecord::ObjectPose() const {
  return ToPose(body->getCenterOfMassTransform() * comFrame.inverse());
}

void WorldImpl::Sync() {
  if (syncing_) return;
  syncing_ = true;
  const std::uint64_t version = LayerSettingsVersion();
  const bool layersChanged = version != layerVersion_;
  layerVersion_ = version;
  layersAssigned_ = LayerAssignmentVersion() != layerAssignmentSeen_;
  layerAssignmentSeen_ = LayerAssignmentVersion();

  for (auto& b : bodies_) {
    const Vec3 s = b->object->GetTransform().LossyScale();
    b->scaleChanged = s != b->scale;
    b->scale = s;
    if (layersChanged) b->structureDirty = true;
  }
  const bool mayHaveSettled = !layersChanged && !layersAssigned_ && !bodiesChanged_;
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    const SettledCollider& s = settled_[i];
    if (mayHaveSettled && s.epoch == settleEpoch_ && !s.body->scaleChanged &&
        s.body->object->GetTransform().BelowVersion() == s.bodyBelowSeen)
      continue;
    ColliderRecord& c = *colliders_[i];
    if (layersChanged) c.objectDirty = true;
    SyncCollider(c);
  }
  bodiesChanged_ = false;
  for (auto& b : bodies_)
    if (b->structureDirty || b->placementDirty || b->massDirty) RebuildBody(*b);
  for (auto& b : bodies_) SyncPose(*b);
  dirty_ = false;
  syncing_ = false;
}

bool WorldImpl::FindChain(ColliderRecord& c) {
  BodyRecord* found = nullptr;
  for (const SceneObject* o = &c.collider->Object(); o; o = o->Parent()) {
    if (auto it = bodyByObject_.find(o); it != bodyByObject_.end()) {
      found = it->second;
      break;
    }
  }
  bool reached = false;
  c.chainPrint = PathPrint(&c.collider->Object(), found ? found->object : nullptr, reached);
  c.chainValid = true;
  const bool changed = found != c.body;
  if (changed) {
    if (c.childIndex >= 0) RemoveChild(c);
    if (c.body) c.body->structureDirty = true;
    c.body = found;
    if (found) found->structureDirty = true;
    c.objectDirty = true;
  }
  return changed;
}

Mat4 WorldImpl::ChainMatrix(const ColliderRecord& c) const {
  Mat4 m(1);
  const SceneObject* end = c.body ? c.body->object : nullptr;
  for (const SceneObject* o = &c.collider->Object(); o && o != end; o = o->Parent())
    m = LocalMatrix(o->GetTransform()) * m;
  if (c.body) m = glm::scale(Mat4(1), c.body->scale) * m;
  return m;
}

void WorldImpl::SyncCollider(ColliderRecord& c) {
  SyncColliderRecord(c);
  // Left with nothing to do next time unless something changes: a compound child in place.
  const bool settled = c.body && c.WantsChild() && c.childIndex >= 0 && !c.object && !c.shapeDirty &&
                       c.flagsRead && c.chainValid;
  settled_[c.slot] = settled ? SettledCollider{c.body, c.bodyBelowSeen, settleEpoch_} : SettledCollider{};
}

void WorldImpl::SyncColliderRecord(ColliderRecord& c) {
  // Is the remembered path still the path, unmoved? Walk up from the collider's own (live)
  // object to its body's; anything else (re-parented, moved, bodies changed) looks again.
  bool intact = c.chainValid && !bodiesChanged_;
  if (intact && !(c.body && c.body->object->GetTransform().BelowVersion() == c.bodyBelowSeen)) {
    bool reached = false;
    intact = PathPrint(&c.collider->Object(), c.body ? c.body->object : nullptr, reached) == c.chainPrint &&
             reached;
  }
  bool moved = c.shapeDirty;
  if (!intact) {
    FindChain(c);
    moved = true;
  }
  if (c.body && c.body->scaleChanged) moved = true;
  if (c.body) c.bodyBelowSeen = c.body->object->GetTransform().BelowVersion();

  // The collider's layer and trigger flag, read from it (another object, most likely not in the
  // cache) only when one may have changed: a layer set anywhere since the last sync, or the
  // collider's shape marked changed (SetIsTrigger does that); else they are as last read.
  const bool readFlags = !c.flagsRead || layersAssigned_ || c.shapeDirty;
  const int layer = readFlags ? c.collider->Object().Layer() : c.layer;
  const bool trigger = readFlags ? c.collider->IsTrigger() : c.trigger;
  c.flagsRead = true;
  if (layer != c.layer) {
    c.layer = layer;
    if (c.shape) c.shape->setUserIndex(layer);
    c.objectDirty = true;
    if (c.body) c.body->structureDirty = true;  // its filter
  }
  if (trigger != c.trigger) {
    c.trigger = trigger;
    c.objectDirty = true;
    if (c.body) c.body->structureDirty = true;
  }

  if (c.WantsChild()) {
    if (c.object) RemoveOwnObject(c);
    if (c.childIndex < 0) c.body->structureDirty = true;
    // A path set again to the placement it had (its versions moved, its figures did not) leaves
    // the child where it is.
    if (moved && c.childIndex >= 0 && !c.shapeDirty && c.shape) {
      const Mat4 placement = ChainMatrix(c);
      if (placement == c.placement) moved = false;
    }
    if (moved) {
      c.placement = ChainMatrix(c);
      const Decomposed d = Decompose(c.placement);
      if (c.shapeDirty || !c.shape || !Near(d.scale, c.builtScale)) {
        c.shapeDirty = true;  // rebuilt with its body's compound
        c.body->structureDirty = true;
      }
      c.childPose = {Vec3(c.placement * Vec4(ShapeCenter(c), 1)), d.rotation};
      c.childMoved = true;
      c.body->placementDirty = true;
    }
  } else {
    if (c.childIndex >= 0) RemoveChild(c);
    // Followers move with their body every step; static colliders only when their path moved.
    PlaceOwnObject(c, moved || c.body != nullptr);
  }
}

void WorldImpl::PlaceOwnObject(ColliderRecord& c, bool moved) {
  if (!moved && !c.objectDirty && c.object) return;
  const Mat4& world = c.collider->Object().GetTransform().LocalToWorldMatrix();
  const Decomposed d = Decompose(world);
  const glm::mat3 linear(world);
  // Meshes are baked with the stretch of their placement (its part beyond the rotation).
  const glm::mat3 stretch = glm::transpose(glm::mat3_cast(d.rotation)) * linear;
  const bool rebuild = c.shapeDirty || (c.kind == ColliderShape::Mesh ? !Near(stretch, c.builtLinear)
                                                                      : !Near(d.scale, c.builtScale));
  std::unique_ptr<btCollisionShape> old;
  if (rebuild) {
    old = BuildShape(c, d, linear);
    c.builtLinear = stretch;
  }
  if (!c.shape) {
    RemoveOwnObject(c);
    return;
  }
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setUserPointer(&c.tag);
    c.objectDirty = true;
  }
  // A new object needs the shape too: a compound child whose body went keeps its built shape,
  // and becomes an object of its own without a rebuild.
  if (rebuild || c.object->getCollisionShape() != c.shape.get()) {
    c.object->setCollisionShape(c.shape.get());
    if (c.inWorld)
      world_.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(c.object->getBroadphaseHandle(),
                                                                             &dispatcher_);
  }
  const Vec3 at = c.kind == ColliderShape::Mesh ? d.position : Vec3(world * Vec4(ShapeCenter(c), 1));
  c.object->setWorldTransform(ToBt(at, d.rotation));
  c.object->setInterpolationWorldTransform(c.object->getWorldTransform());

  if (c.objectDirty || !c.inWorld) {
    c.tag.collider = &c;
    c.tag.body = c.body;
    c.tag.motion = c.body ? Motion::Kinematic : Motion::Static;
    c.tag.trigger = c.trigger;
    c.tag.detect = c.body ? c.body->rb->DetectCollisions() : true;
    int flags = c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    if (c.inWorld) world_.removeCollisionObject(c.object.get());
    world_.addCollisionObject(c.object.get(), static_cast<int>(1u << c.layer),
                              static_cast<int>(LayerCollisionMask(c.layer)));
    c.inWorld = true;
    // Static objects rest (sleeping bodies beside them need no contact updates); followers never do.
    c.object->forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.objectDirty = false;
  } else {
    world_.updateSingleAabb(c.object.get());
  }
}

void WorldImpl::RemoveOwnObject(ColliderRecord& c) {
  if (!c.object) return;
  if (c.inWorld) world_.removeCollisionObject(c.object.get());
  c.inWorld = false;
  c.object.reset();
  c.objectDirty = true;
}

void WorldImpl::RemoveChild(ColliderRecord& c) {
  Unsettle();
  BodyRecord& b = *c.body;
  const int i = c.childIndex;
  // Bullet moves the last child into the freed place; the list follows.
  b.compound->removeChildShapeByIndex(i);
  if (static_cast<std::size_t>(i) + 1 != b.children.size()) {
    b.children[static_cast<std::size_t>(i)] = b.children.back();
    b.children[static_cast<std::size_t>(i)]->childIndex = i;
  }
  b.children.pop_back();
  c.childIndex = -1;
  if (b.children.empty()) b.body->setCollisionShape(&emptyShape_);
  if (b.inWorld)
    world_.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(),
                                                                           &dispatcher_);
  b.structureDirty = true;
  dirty_ = true;
}

void WorldImpl::RebuildBody(BodyRecord& b) {
  const bool structure = b.structureDirty;
  std::vector<std::unique_ptr<btCollisionShape>> retired;
  if (structure) {
    Unsettle();
    for (int i = b.compound->getNumChildShapes() - 1; i >= 0; --i) b.compound->removeChildShapeByIndex(i);
    for (ColliderRecord* ch : b.children) ch->childIndex = -1;
    b.children.clear();
    for (auto& c : colliders_) {
      if (c->body != &b || !c->WantsChild()) continue;
      if (c->shapeDirty || !c->shape)
        retired.push_back(BuildShape(*c, Decompose(c->placement), glm::mat3(1)));
      c->childIndex = static_cast<int>(b.children.size());
      b.children.push_back(c.get());
    }
  }
  const btTransform oldFrame = b.comFrame;
  const Rigidbody& rb = *b.rb;
  if (structure || b.massDirty || (b.placementDirty && (!rb.comSet_ || !rb.inertiaSet_))) UpdateMass(b);
  const bool frameMoved = !(oldFrame == b.comFrame);

  const btTransform toFrame = b.comFrame.inverse();
  if (structure) {
    for (ColliderRecord* ch : b.children)
      b.compound->addChildShape(toFrame * ToBt(ch->childPose), ch->shape.get());
  } else if (b.placementDirty || frameMoved) {
    for (ColliderRecord* ch : b.children)
      if (frameMoved || ch->childMoved)
        b.compound->updateChildTransform(ch->childIndex, toFrame * ToBt(ch->childPose), false);
  }
  for (ColliderRecord* ch : b.children) ch->childMoved = false;
  b.compound->recalculateLocalAabb();
  btCollisionShape* shape =
      b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape_) : b.compound.get();
  if (b.body->getCollisionShape() != shape) b.body->setCollisionShape(shape);

  if (structure) UpdateFilter(b);
  if (!b.inWorld) {
    AddToWorld(b);
  } else {
    if (structure)
      world_.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(),
                                                                             &dispatcher_);
    world_.updateSingleAabb(b.body.get());
  }
  b.structureDirty = b.placementDirty = b.massDirty = false;
}

void WorldImpl::UpdateMass(BodyRecord& b) {
  Rigidbody& rb = *b.rb;
  std::vector<MassPart> parts;
  parts.reserve(b.children.size());
  for (const ColliderRecord* ch : b.children)
    parts.push_back({ch->kind, ch->childPose, ch->halfExtents, ch->radius});
  const Vec3 com = rb.comSet_ ? rb.centerOfMass_ : CentreOfVolume(parts);
  const MassResult auto_ = InertiaAbout(parts, rb.mass_, com);
  rb.centerOfMass_ = com;
  if (!rb.inertiaSet_) rb.inertia_ = auto_.inertia;
  if (!rb.inertiaRotationSet_) rb.inertiaRotation_ = auto_.rotation;

  // Keep the object where it is while Bullet's frame moves with the centre of mass; the new
  // centre's velocity is v + ω × (new − old).
  const Pose objectPose = b.ObjectPose();
  const btVector3 oldCentre = b.body->getCenterOfMassPosition();
  b.comFrame = btTransform(ToBt(rb.inertiaRotation_), ToBt(com));
  const btTransform t = ToBt(objectPose) * b.comFrame;
  const btVector3 v =
      b.body->getLinearVelocity() + b.body->getAngularVelocity().cross(t.getOrigin() - oldCentre);
  b.body->setCenterOfMassTransform(t);
  b.body->setLinearVelocity(v);
  ApplyMassProps(b);
}

void WorldImpl::ApplyMassProps(BodyRecord& b) {
  const Rigidbody& rb = *b.rb;
  const int flags = b.body->getCollisionFlags();
  if (rb.isKinematic_) {
    b.body->setMassProps(0, btVector3(0, 0, 0));
  } else {
    b.body->setMassProps(rb.mass_, ToBt(glm::max(rb.inertia_, Vec3(0))));
  }
  // Bullet marks massless bodies static; ours are kinematic or dynamic.
  b.body->setCollisionFlags(flags & ~btCollisionObject::CF_STATIC_OBJECT);
  b.body->updateInertiaTensor();
}

void WorldImpl::UpdateFilter(BodyRecord& b) {
  std::uint32_t group = 0;
  std::uint32_t mask = 0;
  for (const ColliderRecord* ch : b.children) {
    group |= 1u << ch->layer;
    mask |= LayerCollisionMask(ch->layer);
  }
  if (static_cast<int>(group) == b.group && static_cast<int>(mask) == b.mask) return;
  b.group = static_cast<int>(group);
  b.mask = static_cast<int>(mask);
  if (b.inWorld) {
    RemoveFromWorld(b);
    AddToWorld(b);
  }
}

void WorldImpl::AddToWorld(BodyRecord& b) {
  world_.addRigidBody(b.body.get(), b.group, b.mask);
  b.inWorld = true;
  if (b.rb->isKinematic_) b.body->forceActivationState(DISABLE_DEACTIVATION);
}

void WorldImpl::RemoveFromWorld(BodyRecord& b) {
  if (!b.inWorld) return;
  world_.removeRigidBody(b.body.get());
  b.inWorld = false;
}

}  // namespace sw::physics_detail
