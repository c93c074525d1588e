#pragma once
// Repair by touch. While the touch mode is Repairing the active plane's parts show their damage
// (from yellow-green to red; intact parts untinted), and every touch that begins on a part
// repairs it by up to 20 durability points (never above 100). Each repair is announced on
// PartRepairedEvent, which the bill prices; a tap on an intact part repairs 0 points and adds
// nothing. A two-finger drag (a pinch of the camera) and a touch on a widget repair nothing.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class PlanePart;

class RepairPartsMode : public Component {
 public:
  SW_COMPONENT(RepairPartsMode)

  static constexpr float kRayDistance = 150;  // world units from the camera

  bool isHighlighting = false;

  void Reflect(FieldVisitor& v) override { v("isHighlighting", isHighlighting); }
  void Update() override;

  // The parts repaired this frame.
  std::vector<PlanePart*> RepairTouchedParts();
};

}  // namespace sw
