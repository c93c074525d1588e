#pragma once
// The floor of a flight step: Bullet alone, stepping one compound body of boxes in free flight
// the way the game's physics world sets a plane up (planar locks, one step of exactly dt, no
// sub-steps), with one force and one torque a step where the game applies its parts' sum. No
// scene, no components, no sync: what the machine needs at the least to move the same body.
//
// Header-only and free of the game, so that the benchmarks and the bare program
// (floor/bare_fly.cpp) use the same set-up.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace sw::bench {

struct BareBox {
  btVector3 halfExtents;
  btTransform pose;  // relative to the body's centre of mass
};

class BareFlight {
 public:
  // `boxes` relative to the centre of mass; `inertia` the diagonal about it.
  BareFlight(const std::vector<BareBox>& boxes, btScalar mass, const btVector3& inertia,
             const btVector3& velocity)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(boxes.size()));
    for (const BareBox& b : boxes) {
      shapes_.push_back(std::make_unique<btBoxShape>(b.halfExtents));
      compound_->addChildShape(b.pose, shapes_.back().get());
    }
    motion_ = std::make_unique<btDefaultMotionState>(btTransform::getIdentity());
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion_.get(), compound_.get(), inertia);
    body_ = std::make_unique<btRigidBody>(info);
    body_->setLinearFactor(btVector3(1, 1, 0));
    body_->setAngularFactor(btVector3(0, 0, 1));
    body_->setActivationState(DISABLE_DEACTIVATION);
    body_->setLinearVelocity(velocity);
    world_.addRigidBody(body_.get());
  }
  ~BareFlight() { world_.removeRigidBody(body_.get()); }
  BareFlight(const BareFlight&) = delete;
  BareFlight& operator=(const BareFlight&) = delete;

  // One step of dt with the parts' summed force and torque, as the game's step applies them.
  void Step(const btVector3& force, btScalar torqueZ, btScalar dt) {
    body_->applyCentralForce(force);
    body_->applyTorque(btVector3(0, 0, torqueZ));
    world_.stepSimulation(dt, 0, dt);
  }
  btRigidBody& Body() { return *body_; }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btDefaultMotionState> motion_;
  std::unique_ptr<btRigidBody> body_;
};

}  // namespace sw::bench
