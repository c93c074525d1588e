/*
 * Runs the physics of one scene by forwarding to a WorldImpl, and repeats its queries as static
 * Physics calls on the active scene. FixedStep solves and then hands out contacts; Update puts
 * blended poses on show for drawing and LateUpdate takes them away again, so the two belong
 * together within a frame. Queries resolve the trigger setting to a bool and share one
 * implementation call for the single-hit and the all-hits form. The static calls hold no state of
 * their own: they find the active scene's world and pass their arguments on.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw {

using physics_detail::ToBt;

namespace {

// UseGlobal is resolved at the time of the query, so a changed global setting counts from the next
// call on. Of the other values, Collide alone gives true.
bool HitTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::UseGlobal ? Physics::QueriesHitTriggers()
                                                 : q == QueryTriggerInteraction::Collide;
}

// Looked up on each call and not cached, so the static functions follow a change of active scene.
PhysicsWorld& ActiveWorld() {
  return Engine::Get().ActiveScene().GetSystem<PhysicsWorld>();
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<physics_detail::WorldImpl>(scene)) {}
// Defined here because the header only forward-declares WorldImpl, and unique_ptr needs the
// complete type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(Scene&, float dt) {
  // The negated test turns away NaN as well as zero and negative steps.
  if (!(dt > 0)) return;
  impl_->Step(dt);
  // Contacts go out after the solver has finished, so handlers see the step's results and their
  // changes do not meet a step in progress.
  impl_->DeliverContacts();
}

void PhysicsWorld::Update(Scene&) {
  impl_->ShowInterpolated();
}

void PhysicsWorld::LateUpdate(Scene&) {
  impl_->RestorePoses();
}

Vec3 PhysicsWorld::Gravity() const {
  return impl_->Gravity();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  impl_->SetGravity(gravity);
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
}

// A fixed blend of 0, in place of the frame's own fraction of a step, takes frame timing out of
// the poses shown.
void PhysicsWorld::ShowPosesOnTheStep() {
  impl_->ShowBlend(0);
}

void PhysicsWorld::ForgetHistory() {
  impl_->ForgetHistory();
}

// The implementation has two outputs, a list for many hits and a slot for one; a null list selects
// the single hit. `hit` may be null too, when just the yes or no matters.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           LayerMask layerMask, QueryTriggerInteraction triggers) {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), nullptr, hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  // The bool result is dropped: an empty list already says that nothing was hit.
  impl_->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), &hits, nullptr);
  return hits;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
  return impl_->SphereCast(origin, radius, direction, maxDistance, layerMask, HitTriggers(triggers), nullptr,
                           hit);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance, LayerMask layerMask,
                                                    QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  // The list is given and the slot is null, as in RaycastAll.
  impl_->SphereCast(origin, radius, direction, maxDistance, layerMask, HitTriggers(triggers), &hits, nullptr);
  return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                const Quat& orientation, LayerMask layerMask,
                                                QueryTriggerInteraction triggers) {
  // Negative extents are mirrored and flat ones thickened, so Bullet gets a box with some volume:
  // (-0.5, 0, 2) becomes (0.5, 0.00001, 2). The orientation is normalized because a quaternion of
  // another length is not a pure rotation.
  btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-5f))));
  return impl_->Overlap(box, ToBt(center, glm::normalize(orientation)), layerMask, HitTriggers(triggers));
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                                   QueryTriggerInteraction triggers) {
  // A negative radius is raised to 0.00001, not mirrored as a box's extents are. The shape lives
  // on the stack, for this query alone.
  btSphereShape sphere(std::max(radius, 1e-5f));
  return impl_->Overlap(sphere, ToBt(center, Quat(1, 0, 0, 0)), layerMask, HitTriggers(triggers));
}

std::size_t PhysicsWorld::BodyCount() const {
  return impl_->BodyCount();
}
std::size_t PhysicsWorld::ColliderCount() const {
  return impl_->ColliderCount();
}
std::uint64_t PhysicsWorld::StepCount() const {
  return impl_->StepCount();
}

// ---- Physics: the same against the active scene ----

SceneObject* RaycastHit::Object() const {
  // Read through the handle at the time of the call, so the result is null when the hit has no
  // collider to give.
  Collider* c = collider.Get();
  return c ? &c->Object() : nullptr;
}

Vec3 Physics::Gravity() {
  return ActiveWorld().Gravity();
}
void Physics::SetGravity(const Vec3& gravity) {
  ActiveWorld().SetGravity(gravity);
}
void Physics::SyncTransforms() {
  ActiveWorld().SyncTransforms();
}

// Passes a null hit, for callers that ask only whether something is in the way.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
  return ActiveWorld().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
  return ActiveWorld().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask layerMask, QueryTriggerInteraction triggers) {
  return ActiveWorld().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}
bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
  return ActiveWorld().SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}
std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, LayerMask layerMask,
                                               QueryTriggerInteraction triggers) {
  return ActiveWorld().SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers);
}
std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& orientation, LayerMask layerMask,
                                           QueryTriggerInteraction triggers) {
  return ActiveWorld().OverlapBox(center, halfExtents, orientation, layerMask, triggers);
}
std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
  return ActiveWorld().OverlapSphere(center, radius, layerMask, triggers);
}

}  // namespace sw
