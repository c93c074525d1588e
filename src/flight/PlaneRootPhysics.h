#pragma once
// The flight of a plane. A flying plane is one rigid body on its root object; every part below
// the root is a collider of that body. This component, on the root, turns the parts' records
// into the body's mass, centre of mass and inertia once, and every physics step computes each
// part's drag, each wing's lift and induced drag and each thruster's thrust from the part's own
// motion through the air (AerodynamicForces.h), applies them at the part's own points, and sums
// them per part to decide whether the part is torn off. The motion is planar: the body moves in
// x-y and turns only about z. The physics world integrates the motion and supplies gravity.
//
// Set-up, when the component is created (Awake):
//   1. The root's rigid body (existing or new) interpolates, and is locked to z = 0 and to turns
//      about z.
//   2. The parts of the root's subtree are gathered depth-first, parents before children (a
//      subtree that carries a rigid body of its own is another body and is skipped).
//   3. One ExertedForce per part, its Strength copied from the record and its Parent the entry of
//      the nearest part above it; each wing is linked to the rudder that hangs on it.
//   4. Mass, centre of mass and inertia (PlaneMassProperties) go to the body, which is left
//      kinematic until Simulate(true, ...).
//
// Every physics step (FixedUpdate, when `go` is not set): wind = the sum of the wind sources;
// for each part still in this body: drag, then for a wing lift and induced drag, then for a
// thruster thrust; all are applied to the body at their points and added to the part's
// ForceSum (a wing's lift and induced drag scaled by its break multiplier); then the break check
// tears off every part whose ForceSum reached min(its Strength, its parent's Strength), rudders
// excepted and the root never examined.
//
// A part that leaves this root's subtree — torn off, or detached by its own destruction —
// together with everything under it stops contributing to this body from the next step on; its
// entries leave the part lists and the break map (and no remaining entry keeps a link to them).
// Mass properties stay as computed at set-up.
//
// Per step the work is linear in the number of parts, and a step in which no part breaks
// allocates nothing.
//
// The code is in four pieces: PlaneRootPhysics.cpp gathers the parts and sets the body up (and
// answers the readers below), PlaneRootPhysicsWind.cpp keeps the wind, PlaneRootPhysicsForces.cpp
// is the step's forces, and PlaneRootPhysicsBreak.cpp tears off what broke and handles collisions.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flight/AerodynamicForces.h"
#include "flight/ExertedForce.h"
#include "flight/PlaneMassProperties.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class LiftPart;
class PlanePart;
class Rigidbody;
class RudderPart;
class SceneObject;
class ThrustPart;

// What one part contributed in the last physics step: world axes, as applied (after clamping).
// A force the part does not have is zero.
struct PartForceRecord {
  Vec2 drag{0};
  Vec2 lift{0};
  Vec2 inducedDrag{0};
  Vec2 thrust{0};
  // The load the break check compared with the part's strength.
  Vec2 forceSum{0};
};

class PlaneRootPhysics : public Component {
 public:
  SW_COMPONENT(PlaneRootPhysics)

  static constexpr float DragXCoefficient = aero::DragXCoefficient;
  static constexpr float DragYCoefficient = aero::DragYCoefficient;
  static constexpr float AirDensity = aero::AirDensity;
  static constexpr float StartStallAngle = aero::StartStallAngle;
  static constexpr float FullStallAngle = aero::FullStallAngle;
  // Damage a part receives when it breaks off: more than any durability, so it is destroyed.
  static constexpr float BreakDamage = 101;

  // A developer's test launch: when `go` is set, the next step makes the body dynamic, turns the
  // root to TestAngle degrees about z, gives it TestSpeed (world units per second) and no spin,
  // clears `go` and does nothing else.
  bool go = false;
  Vec2 TestSpeed{0};
  float TestAngle = 0;

  // The parts still in this body, in set-up order (depth-first, parents first).
  std::vector<Handle<PlanePart>> planeParts;
  std::vector<Handle<LiftPart>> liftParts;
  std::vector<Handle<RudderPart>> rudderParts;
  std::vector<Handle<ThrustPart>> thrustParts;
  Handle<Rigidbody> rb;
  // Largest magnitude of any single drag, lift or induced-drag force applied (force units).
  float maxForce = aero::DefaultMaxForce;

  void Reflect(FieldVisitor& v) override {
    v("go", go);
    v("TestSpeed", TestSpeed);
    v("TestAngle", TestAngle);
  }
  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnDestroy() override;

  // true: the body becomes dynamic with velocity (velocity.x, velocity.y, 0); false: it is frozen
  // (kinematic, moved only by code). A velocity that is not finite counts as zero.
  void Simulate(bool simulate, Vec2 velocity = Vec2(0));
  // The body exists and is not kinematic.
  bool IsSimulating() const;

  // Wind from `sender` (a wind zone, a wind source; any component or object), world units per
  // second. A new sender is entered even with zero wind; a known one gets the new wind, and is
  // removed when that wind is below 1e-5 in length.
  void SetWindSpeed(Vec2 wind, ObjectId sender);
  void SetWindSpeed(Vec2 wind, const Component* sender);
  void SetWindSpeed(Vec2 wind, const SceneObject* sender);
  // Forgets a sender's entry (a wind source switched off).
  void RemoveWindSource(ObjectId sender);
  bool HasWindSource(ObjectId sender) const;
  std::size_t WindSourceCount() const { return windSourcesDictionary.size(); }
  // The sum of every wind source's wind.
  Vec2 TotalWind() const;

  // The formulas of AerodynamicForces.h under the names the part editor calls.
  static float CalculateLiftCoefficient(float coefficientAtZeroAoA, float angleOfAttack) {
    return aero::LiftCoefficient(coefficientAtZeroAoA, angleOfAttack);
  }
  static float CalculateLiftInducedDragCoefficient(float liftCoefficient, float wingSpan, float wingArea,
                                                   float efficiencyFactor) {
    return aero::LiftInducedDragCoefficient(liftCoefficient, wingSpan, wingArea, efficiencyFactor);
  }

  // One step's forces and break check, exactly as FixedUpdate runs them when `go` is not set.
  void ApplyFlightForces();

  // ---- reading the body (tests, skywright-sim, effects) ----
  const PlaneMassProperties& MassProperties() const { return massProperties_; }
  // The part's entry in the break map; nullptr once it has left this body (or was never in it).
  const ExertedForce* FindExertedForce(const SceneObject& part) const;
  // The part's forces of the last step; nullptr once it has left this body.
  const PartForceRecord* FindPartForces(const SceneObject& part) const;
  // Whether the part still contributes forces to this body.
  bool Contributes(const SceneObject& part) const;
  // Every part gathered at set-up, in set-up order: whether it is still in the body, whether it
  // contributed to the last step (a part torn off in that step did), and the forces it
  // contributed when it last did.
  struct PartState {
    Handle<PlanePart> part;
    bool inBody = false;
    bool contributedLastStep = false;
    const PartForceRecord* forces = nullptr;
  };
  std::size_t GatheredPartCount() const { return entries_.size(); }
  PartState GatheredPart(std::size_t index) const;
  // The body's motion when the last step's forces were computed.
  struct StepState {
    std::uint64_t steps = 0;  // physics steps with forces so far
    double time = 0;          // game time of the last such step, seconds
    Vec2 position{0};         // the root's position then
    Vec2 velocity{0};         // the body's velocity then
  };
  const StepState& LastStep() const { return lastStep_; }

  // Every flight root that exists now (wind sources reach them through this).
  static std::vector<PlaneRootPhysics*> AllRoots();

 private:
  // One part of the body: what the step reads and writes for every part, every step, in two
  // cache lines. What only some kinds need is kept per kind (wings_, thrusters_, rudders_), and
  // what only set-up, leaving and breaking need in cold_, all indexed alike.
  struct alignas(64) Entry {
    Handle<SceneObject> object;
    // The part's object during the current step only; nullptr once it has left.
    const SceneObject* live = nullptr;
    int parentIndex = -1;  // entry of the nearest part above; -1 for the root
    // The object's index among its parent's children: where the step looks for it first, so that
    // it needs no registry look-up (corrected whenever it has moved).
    std::uint32_t siblingIndex = 0;
    int kindIndex = -1;  // its entry in wings_, thrusters_ or rudders_
    bool inBody = true;
    bool directChild = false;  // its parent object is the object of the entry parentIndex
    bool planar = false;       // placed by turns about z and unit scales only, up to the root
    bool isWing = false;
    bool isThruster = false;
    bool isRudder = false;
    bool breaking = false;  // its load of this step tears it off
    // The part's placement in the plane of flight this step: origin and unit axes (world).
    Vec2 origin{0};
    Vec2 axisX{1, 0};
    Vec2 axisY{0, 1};
    Vec2 relativeWind{0};  // air velocity relative to the part's origin this step
    // Figures of the record, fixed in flight, guarded at set-up.
    float areaX = 0;  // square world units
    float areaY = 0;
    Vec2 dragCenter{0};
    PartForceRecord forces;
  };
  struct Wing {
    std::size_t entry = 0;
    float liftCoefficientAtZero = 0;
    float inducedDenominator = 0;  // 0: a degenerate wing that does not lift
    float breakMultiplier = 1;
    Vec2 liftCenter{0};
    int rudderIndex = -1;  // the rudder hanging on it: its entry in rudders_
  };
  struct Thruster {
    Handle<ThrustPart> thrust;
    std::uint32_t componentIndex = 0;  // where it is among its object's components
    Vec2 thrustCenter{0};
  };
  struct Rudder {
    std::size_t entry = 0;
    Handle<RudderPart> rudder;
    std::uint32_t componentIndex = 0;
    float angleOfAttackModification = 0;  // degrees it adds to its wing's angle this step
  };
  struct Cold {
    Handle<SceneObject> parentObject;  // the object's parent at set-up
    Handle<PlanePart> part;
    Handle<LiftPart> lift;          // a wing's own LiftPart
    Handle<RudderPart> rudder;      // a rudder's own RudderPart
    Handle<ThrustPart> thrust;      // a thruster's own ThrustPart
    std::uint64_t brokeAtStep = 0;  // the step (count) in which it tore off; 0: it did not
  };

  void SetUp();
  void Gather();
  // Whether the entry's part still hangs where it hung at set-up, under a part of this body.
  bool StillAttached(std::size_t index) const;
  // The entry's part object if it is still in this body (its parent's `live` already set for
  // this step), else nullptr.
  const SceneObject* Locate(std::size_t index);
  // The entry's world placement in the plane of flight (origin, axes), from its parent's.
  void Place(Entry& entry, const SceneObject& object) const;
  void LeaveBody(std::size_t index);
  void ReleaseDeadParentLinks();
  // Tears off the parts whose load broke them in this step (and what hangs on them).
  void BreakOff();
  int IndexOf(const SceneObject& part) const;

  std::vector<Entry> entries_;
  std::vector<Cold> cold_;  // parallel to entries_
  std::vector<Wing> wings_;
  std::vector<Thruster> thrusters_;
  std::vector<Rudder> rudders_;
  // The break map, parallel to entries_: sized once at set-up, never reallocated, so Parent
  // pointers stay valid; an entry leaves by its part leaving the body.
  std::vector<ExertedForce> exertedForces_;
  std::vector<std::pair<ObjectId, Vec2>> windSourcesDictionary;
  int rootIndex_ = -1;  // the entry of the root object's own part
  PlaneMassProperties massProperties_;
  StepState lastStep_;
  bool setUp_ = false;
};

}  // namespace sw
