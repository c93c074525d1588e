// One physics step: forces in, one Bullet step of exactly dt, poses out, contacts read.
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw::physics_detail {

void WorldImpl::Step(float dt) {
  Sync();
  for (auto& b : bodies_) PreStep(*b, dt);
  // No sub-steps and no interpolation inside Bullet: one step of dt.
  world_.stepSimulation(dt, 0, dt);
  ++steps_;
  for (auto& b : bodies_) PostStep(*b);
  contacts_.Collect(dispatcher_, steps_);
}

void WorldImpl::PreStep(BodyRecord& b, float dt) {
  Rigidbody& rb = *b.rb;
  b.previous = b.current;
  btRigidBody& body = *b.body;
  const bool dynamic = b.inWorld && !rb.isKinematic_;
  if (dynamic) {
    bool push = false;
    // Continuous forces go through Bullet's accumulator (scaled by the linear factor there); an
    // acceleration is a force of m·a, an angular one a torque of I·α.
    const Vec3 force = rb.force_ + rb.acceleration_ * rb.mass_;
    if (force != Vec3(0)) {
      body.applyCentralForce(ToBt(force));
      push = true;
    }
    Vec3 torque = rb.torque_;
    if (rb.angularAcceleration_ != Vec3(0)) {
      const btMatrix3x3& basis = body.getWorldTransform().getBasis();
      const btVector3 local = basis.transpose() * ToBt(rb.angularAcceleration_);
      torque += ToVec3(basis * (body.getLocalInertia() * local));
    }
    if (torque != Vec3(0)) {
      // Bullet would integrate I⁻¹·T unmasked, leaking a locked body's torque into its frozen
      // axes when its inertia is not aligned with them; Δω = (I⁻¹·T·dt) masked instead.
      const btVector3 dw = body.getInvInertiaTensorWorld() * ToBt(torque) * dt * body.getAngularFactor();
      body.setAngularVelocity(body.getAngularVelocity() + dw);
      push = true;
    }
    // Impulses and velocity changes act at once, before the step integrates.
    if (rb.impulse_ != Vec3(0)) {
      body.applyCentralImpulse(ToBt(rb.impulse_));
      push = true;
    }
    if (rb.velocityChange_ != Vec3(0)) {
      body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.velocityChange_) * body.getLinearFactor());
      push = true;
    }
    if (rb.angularImpulse_ != Vec3(0)) {
      body.applyTorqueImpulse(ToBt(rb.angularImpulse_));
      push = true;
    }
    if (rb.angularVelocityChange_ != Vec3(0)) {
      body.setAngularVelocity(body.getAngularVelocity() +
                              ToBt(rb.angularVelocityChange_) * body.getAngularFactor());
      push = true;
    }
    if (push) body.activate(true);
    if (body.isActive()) {
      // Drag: v ← v / (1 + drag·dt), a first-order decay that never reverses the motion.
      if (rb.drag_ > 0) body.setLinearVelocity(body.getLinearVelocity() / (1 + rb.drag_ * dt));
      if (rb.angularDrag_ > 0)
        body.setAngularVelocity(body.getAngularVelocity() / (1 + rb.angularDrag_ * dt));
    }
    b.approachVelocity = ToVec3(body.getLinearVelocity());
  }
  rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = Vec3(0);
  rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = Vec3(0);
}

void WorldImpl::PostStep(BodyRecord& b) {
  if (!b.inWorld) return;
  btRigidBody& body = *b.body;
  if (b.rb->isKinematic_) {
    b.approachVelocity = ToVec3(body.getLinearVelocity());
    if (b.kinematicMoved) {
      b.kinematicMoved = false;
      b.current = b.ObjectPose();
      WritePose(b, b.current);
    }
    return;
  }
  // Frozen axes stay exactly still, whatever the solver's rounding.
  body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
  body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
  if (!body.isActive()) return;
  b.current = b.ObjectPose();
  WritePose(b, b.current);
}

}  // namespace sw::physics_detail
