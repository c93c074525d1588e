#pragma once
// Measures a part's velocity and acceleration from its world position, once per physics step (a
// thruster's thrust falls off with its forward speed).
//   Velocity = (position − lastPosition) ÷ dt,  Acceleration = (Velocity − lastVelocity) ÷ dt
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace sw {

class PartAcceleration : public Component {
 public:
  SW_COMPONENT(PartAcceleration)

  Vec3 lastPosition{0};  // world position at the previous step
  Vec3 lastVelocity{0};  // world units per second
  Vec3 Velocity{0};      // world units per second
  Vec3 Acceleration{0};  // world units per second²

  void Start() override;
  void FixedUpdate() override;

 private:
  TransformChain chain_;  // this part up to the scene root
};

}  // namespace sw
