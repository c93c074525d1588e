#pragma once
// A part of a plane: the component on every part object that owns the part's PlanePartData.
//
// Part templates (resources/Templates/PlaneParts/<TemplateName>.json, or inside an asset bundle)
// follow one layout, which the part components, placement and flight rely on:
//
//   <TemplateName>                  top object: the part's box collider(s); optionally a PlanePart
//   │                               with its "materialType" (0 Paper, 1 Wood, 2 Steel, 3 SciFi;
//   │                               a template without one gets a Paper PlanePart when built); a
//   │                               gun also carries a GunPart, a thruster may carry a
//   │                               PartAcceleration. Kind components (LiftPart, ThrustPart,
//   │                               RudderPart, StructuralPart) are added from the plane file.
//   ├─ child 0  "RudderPivot"       a rudder's rotation pivot and connection point
//   ├─ child 1  "RudderAttachPoint" the point on a wing where a rudder hangs
//   ├─ child 2  "ThrustPoint"       where a thruster's thrust acts
//   ├─ child 3  "MassCenter"        the part's mass centre
//   └─ "MeshScaler"                 parent of the visible meshes; its local scale is the part's
//        └─ meshes...               scale (LocalScale of the part's record)
//
// The four marker children are found by index, so they must be the first four children, in this
// order, on every template (their names are for people; markers a kind does not use still exist,
// because rescaling moves all four). Children of other parts are appended after the template's
// own children. The names above are the convention of the shipped templates.
#include <cstddef>
#include <string>

#include "plane/IInputBindable.h"
#include "plane/MaterialType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "shared/EventAggregator.h"
#include "shared/IDamageable.h"
#include "shared/PlaneRecords.h"

namespace sw {

class SceneObject;

// Indices of a part template's marker children.
enum class PartMarker : std::size_t {
  RudderPivot = 0,        // rotation pivot and connection point of a rudder
  RudderAttachPoint = 1,  // point on a wing where a rudder is attached
  ThrustPoint = 2,        // point where a thruster's thrust acts
  MassCenter = 3,         // the part's mass centre
};
inline constexpr std::size_t kPartMarkerCount = 4;

// The marker child of a part object, or nullptr when the object has too few children.
SceneObject* FindPartMarker(SceneObject& part, PartMarker marker);

// The rotation a part gets for LocalRotation `degrees` about z, exactly as the builder sets it.
Quat PartLocalRotation(float degrees);

class PlanePart : public Component, public IInputBindable, public IDamageable {
 public:
  SW_COMPONENT(PlanePart)

  // The part's record, owned; an empty record until SetData.
  PlanePartData data;
  // Raised after damage is applied: durability lost (percent points), impact position (world).
  FloatPositionEvent tookDamageEvent;
  // Raised after a repair: durability added (percent points).
  FloatEvent RepairedEvent;
  // Raised when the part's collider hits something at 1.5 world units per second or more: the
  // contact point (world).
  Vector3Event CollidedEvent;
  // Raised at the end of the part's destruction.
  Event<> DestroyedEvent;
  // What the part is made of; set on the template.
  MaterialType materialType = MaterialType::Paper;
  // Marker child 3, looked up when the part wakes and again before its first frame.
  Handle<SceneObject> massCenterTransform;

  void Reflect(FieldVisitor& v) override { v("materialType", materialType); }
  void Awake() override;
  void Start() override;

  // Replaces the record.
  void SetData(PlanePartData newData) { data = std::move(newData); }
  // Refreshes ParentID, LocalPosition and LocalRotation from the scene and returns the record.
  // A root part (one whose parent object is not a part, or that has no parent) gets position
  // (0, 0) and rotation 0 wherever it stands; its ParentID is kept.
  const PlanePartData& GetLatestData();

  // Local position of marker child 3 in the part's coordinates; 0 when the template lacks it.
  Vec3 MassCenterLocal() const;
  FloatPositionEvent& TookDamageEvent() override { return tookDamageEvent; }
  // Durability in percent, 100 = intact.
  float Health() const override { return data.Durability; }

  // ---- damage and repair (flight/PlanePartDamage.cpp) ----
  // A collision of `force` (collision impulse ÷ physics step time): below ImpactStrength nothing
  // happens and false is returned; otherwise the part loses force × 5 ÷ ImpactStrength points
  // (101 when ImpactStrength is 0 or less: destroyed from full durability) and true is returned.
  // Without a position the part's own position is the impact point.
  bool TryCollisionDamage(float force);
  bool TryCollisionDamage(float force, Vec3 impactPosition);
  // Loses `durabilityLoss` points (Durability may go below 0), logs it, is destroyed when
  // Durability reaches 0 or less, then raises tookDamageEvent — after the destruction. A loss that
  // is not finite is ignored.
  void DoDamage(float durabilityLoss);
  void DoDamage(float durabilityLoss, Vec3 impactPosition);
  // IDamageable: `damage` × the multiplier of `damageType` on this part's material; a multiplier
  // of 0.00001 or less does nothing at all (no event).
  void DoDamage(float damage, DamageType damageType, Vec3 impactPosition) override;
  // Adds `amount` points, clamped to 0..100, and raises RepairedEvent with the amount asked for; a
  // part at 100 or more is set to exactly 100 and raises nothing.
  void Repair(float amount);
  // A part under another part breaks off with its subtree, keeping its place, and flies on as its
  // own body with the velocity of the body it left; the active plane is saved without it. The
  // root instead gives every other part 200 points of damage, so the plane falls apart, and if it
  // is the active plane's root, the plane's file is deleted and no plane is active any more.
  // DestroyedEvent is raised last. A destroyed part stays as wreckage; damaging it again destroys
  // it again, as the root of whatever still hangs under it.
  void DestroyPart();

  // IInputBindable: the record's UIAxisName and InvertAxis.
  const std::string& InputAxisName() const override { return data.UIAxisName; }
  void SetInputAxisName(std::string axisName) override { data.UIAxisName = std::move(axisName); }
  bool IsAxisInverted() const override { return data.InvertAxis; }
  void SetAxisInverted(bool inverted) override { data.InvertAxis = inverted; }

 private:
  void FindMassCenter();
};

}  // namespace sw
