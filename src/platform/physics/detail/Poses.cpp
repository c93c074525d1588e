// Body poses and transforms: teleports and kinematic moves taken from the scene, poses written
// back after a step, and the blended poses interpolating bodies show between steps.
#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw::physics_detail {

void WorldImpl::TakeTransform(BodyRecord& b) {
  const Transform& t = b.object->GetTransform();
  b.writtenPosition = t.LocalPosition();
  b.writtenRotation = t.LocalRotation();
  b.writtenParent = b.object->Parent();
  b.poseTaken = true;
}

void WorldImpl::WritePose(BodyRecord& b, const Pose& pose) {
  b.object->GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
  TakeTransform(b);
}

void WorldImpl::SyncPose(BodyRecord& b) {
  const Transform& t = b.object->GetTransform();
  Rigidbody& rb = *b.rb;
  if (!b.poseTaken || t.LocalPosition() != b.writtenPosition || t.LocalRotation() != b.writtenRotation ||
      b.object->Parent() != b.writtenParent) {
    // Moved by hand: a teleport, velocity kept.
    const Pose p{t.Position(), t.Rotation()};
    b.body->setCenterOfMassTransform(ToBt(p) * b.comFrame);
    if (!rb.isKinematic_) b.body->activate(true);
    if (b.inWorld) world_.updateSingleAabb(b.body.get());
    b.previous = b.current = p;
    b.showingBlend = false;
    TakeTransform(b);
  }
  if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
    const Pose now = b.ObjectPose();
    const Pose target{rb.hasMovePosition_ ? rb.movePosition_ : now.position,
                      rb.hasMoveRotation_ ? rb.moveRotation_ : now.rotation};
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    if (rb.isKinematic_) {
      // Bullet derives the kinematic velocity from the last step's pose to this one.
      b.body->setWorldTransform(ToBt(target) * b.comFrame);
      b.kinematicMoved = true;
    } else {
      b.body->setCenterOfMassTransform(ToBt(target) * b.comFrame);
      b.body->activate(true);
      b.previous = b.current = target;
      WritePose(b, target);
    }
    if (b.inWorld) world_.updateSingleAabb(b.body.get());
  }
}

void WorldImpl::ShowInterpolated() {
  const float dt = Time::FixedDeltaTime();
  ShowBlend(dt > 0 ? std::clamp(static_cast<float>(Time::Mutable().accumulator / dt), 0.0f, 1.0f) : 1.0f);
}

void WorldImpl::ShowBlend(float alpha) {
  for (auto& rec : bodies_) {
    BodyRecord& b = *rec;
    if (b.rb->interpolation_ != RigidbodyInterpolation::Interpolate || !b.inWorld) continue;
    const Transform& t = b.object->GetTransform();
    // Only a transform that still shows what the step wrote: anything else was moved by hand.
    if (t.LocalPosition() != b.writtenPosition || t.LocalRotation() != b.writtenRotation) continue;
    const Pose blend{glm::mix(b.previous.position, b.current.position, alpha),
                     glm::slerp(b.previous.rotation, b.current.rotation, alpha)};
    if (blend.position == b.current.position && blend.rotation == b.current.rotation) continue;
    if (blend.position == t.Position() && blend.rotation == t.Rotation()) continue;  // shown already
    WritePose(b, blend);
    b.showingBlend = true;
  }
}

void WorldImpl::RestorePoses() {
  for (auto& rec : bodies_) {
    BodyRecord& b = *rec;
    if (!b.showingBlend) continue;
    b.showingBlend = false;
    const Transform& t = b.object->GetTransform();
    if (t.LocalPosition() == b.writtenPosition && t.LocalRotation() == b.writtenRotation)
      WritePose(b, b.current);
  }
}

}  // namespace sw::physics_detail
