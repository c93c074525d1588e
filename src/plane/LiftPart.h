#pragma once
// The kind component of a wing: its lift record and the wing figures the flight model reads.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "shared/PlaneRecords.h"

namespace sw {

class PlanePart;

class LiftPart : public Component {
 public:
  SW_COMPONENT(LiftPart)

  LiftPartData data;  // owned; an empty record until SetData
  // The PlanePart of the same object, cached when the component wakes and looked up again
  // whenever it is missing.
  Handle<PlanePart> planePart;

  void Awake() override;

  void SetData(LiftPartData newData) { data = std::move(newData); }
  // Copies the part's PartID into the lift record and returns it.
  const LiftPartData& GetLatestData();

  // The PlanePart of this object, or nullptr.
  PlanePart* GetPlanePart();
  // AreaCrossSectionY of the part's record: the wing area, square world units. 0 without a part.
  float GetWingArea();
  // WingSpan² ÷ wing area; 0 for a wing without area (nothing flies on it).
  float GetWingAspectRatio();
  // 1 ÷ (LocalScale.x × LocalScale.y): a wing scaled up breaks under a smaller load per unit.
  // 1 without a part or for a degenerate scale.
  float GetBreakForceMultiplier();
  // DragCenter of the part's record, in the part's coordinates.
  Vector2Serializable GetDragCenter();
};

}  // namespace sw
