#pragma once
// Turns its object steadily about its own axes, in game time: a plane circling on show in a menu
// (the object is the circle's centre, the plane a child at the radius), a propeller, a beacon.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class RotateOverTime : public Component {
 public:
  SW_COMPONENT(RotateOverTime)

  Vec3 degreesPerSecond{0, 12, 0};  // about local x, y, z; 12 °/s is one turn in 30 s

  void Reflect(FieldVisitor& v) override { v("degreesPerSecond", degreesPerSecond); }
  void Update() override;
};

}  // namespace sw
