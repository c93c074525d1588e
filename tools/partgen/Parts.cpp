/*
 * Holds the table of built-in parts and the lookups on it. Structural fills in what all designs
 * share, Wing adds what wings need, and MakeParts then sets each part's price, strength and
 * behaviour. BuiltInParts builds the table once and FindPart searches that same table. Meshes are
 * stored as functions, so creating the table builds no geometry.
 */
#include "Parts.h"

#include <stdexcept>

#include "Shapes.h"
#include "shared/GlobalNames.h"

namespace sw::partgen {

namespace {

// Base for every design, wings, rudders and thrusters included. It leaves cost, weight and
// strengths at 0, so each entry must set them; a part with no weight per area would have no mass
// in flight.
PartDesign Structural(std::string name, std::string button, MaterialType material, std::string text,
                      std::function<Mesh()> mesh) {
  PartDesign p;
  p.templateName = std::move(name);
  p.buttonFile = std::move(button);
  p.kind = PartType::Structural;
  p.material = material;
  p.nameText = std::move(text);
  p.buildMesh = std::move(mesh);
  return p;
}

// rootChord must agree with the mesh, whose origin lies halfway along the root chord: 0.55 puts
// the rudder attachment at x = -0.275. Planes place their elevators by the same distance.
PartDesign Wing(std::string name, std::string button, MaterialType material, std::string text,
                std::function<Mesh()> mesh, float rootChord) {
  PartDesign p = Structural(std::move(name), std::move(button), material, std::move(text), std::move(mesh));
  p.kind = PartType::Lift;
  p.rudderAttachPoint = Vec3(-0.5f * rootChord, 0, 0);  // the trailing edge at the root
  return p;
}

// Order matters to callers of BuiltInParts, which promises bodies, wings, rudders, then thrusters;
// add a new part within its group.
std::vector<PartDesign> MakeParts() {
  std::vector<PartDesign> parts;
  using M = MaterialType;

  // ---- structural bodies ----
  {
    PartDesign p = Structural("PaperBody", "S_PaperBody", M::Paper, "Paper Dart", PaperBodyMesh);
    // Much heavier per area than the paper wing's 0.5, which pulls the dart's centre of mass
    // towards the body.
    p.cost = 10, p.weightPerArea = 6.5f, p.strength = 400, p.impactStrength = 100;
    parts.push_back(p);
  }
  {
    PartDesign p = Structural("WoodFuselage", "S_WoodFuselage", M::Wood, "Balsa Fuselage", WoodFuselageMesh);
    p.cost = 25, p.weightPerArea = 4.0f, p.strength = 1200, p.impactStrength = 450;
    parts.push_back(p);
  }
  {
    PartDesign p = Structural("WoodStrut", "S_WoodStrut", M::Wood, "Cabane Strut", WoodStrutMesh);
    p.cost = 6, p.weightPerArea = 1.2f, p.strength = 1200, p.impactStrength = 300;
    parts.push_back(p);
  }
  {
    PartDesign p = Structural("LongFuselage", "S_LongFuselage", M::Steel, "Long Fuselage", LongFuselageMesh);
    p.cost = 60, p.weightPerArea = 3.0f, p.strength = 2500, p.impactStrength = 1000;
    // Locked and without a productID, so it has no crystal price to offer as another way in.
    p.unlocked = false;  // won in the canyons
    parts.push_back(p);
  }
  {
    PartDesign p = Structural("GunPod", "S_GunPod", M::Steel, "Gun Pod", GunPodMesh);
    p.cost = 80, p.weightPerArea = 2.5f, p.strength = 2000, p.impactStrength = 1300;
    // A gun is an extra on a structural part, not a kind of its own, so DefaultAxis gives it no
    // fire control. The planes that carry the pod name its axis themselves.
    p.gun = GunDesign{.fireCooldown = 0.3f, .projectileVelocity = 30, .muzzle = Vec3(0.77f, -0.02f, 0)};
    parts.push_back(p);
  }
  {
    PartDesign p = Structural("StarPod", "S_StarPod", M::SciFi, "Star Pod", StarPodMesh);
    p.cost = 90, p.weightPerArea = 2.8f, p.strength = 3000, p.impactStrength = 1100;
    // The crystal price comes on top of the dollar cost; unlocked keeps its default of true.
    p.productID = "PartStarPod", p.productCost = 20;
    parts.push_back(p);
  }

  // ---- wings ----
  {
    PartDesign p = Wing("PaperWing", "L_PaperWing", M::Paper, "Paper Wing", PaperWingMesh, 0.55f);
    p.cost = 12, p.weightPerArea = 0.5f, p.strength = 350, p.impactStrength = 90;
    // With 0.1 at zero angle the wing still lifts slightly when level and reaches zero lift near
    // -0.9° (0.1 / 0.1097).
    p.efficiencyFactor = 0.85f, p.liftCoefficientAtZeroAoA = 0.1f;
    parts.push_back(p);
  }
  {
    PartDesign p = Wing("TailPlane", "L_TailPlane", M::Paper, "Tail Plane", TailPlaneMesh, 0.36f);
    p.cost = 6, p.weightPerArea = 0.35f, p.strength = 200, p.impactStrength = 60;
    // No camber: the tailplane lifts equally either way, so it trims in both directions.
    p.efficiencyFactor = 0.8f, p.liftCoefficientAtZeroAoA = 0.0f;
    parts.push_back(p);
  }
  {
    PartDesign p = Wing("BroadWing", "L_BroadWing", M::Wood, "Broad Wing", BroadWingMesh, 0.7f);
    p.cost = 35, p.weightPerArea = 0.8f, p.strength = 1100, p.impactStrength = 400;
    p.efficiencyFactor = 0.8f, p.liftCoefficientAtZeroAoA = 0.2f;
    p.unlocked = false;  // won in the first level
    parts.push_back(p);
  }
  {
    PartDesign p = Wing("SweptWing", "L_SweptWing", M::Steel, "Swept Wing", SweptWingMesh, 0.8f);
    p.cost = 70, p.weightPerArea = 0.9f, p.strength = 1600, p.impactStrength = 900;
    p.efficiencyFactor = 0.75f, p.liftCoefficientAtZeroAoA = 0.05f;
    parts.push_back(p);
  }
  {
    PartDesign p = Wing("DeltaWing", "L_DeltaWing", M::SciFi, "Delta Wing", DeltaWingMesh, 1.3f);
    p.cost = 110, p.weightPerArea = 0.7f, p.strength = 2000, p.impactStrength = 1000;
    p.efficiencyFactor = 0.7f, p.liftCoefficientAtZeroAoA = 0.0f;
    p.productID = "PartDeltaWing", p.productCost = 25;
    parts.push_back(p);
  }

  // ---- rudders ----
  {
    PartDesign p = Structural("PaperFlap", "R_PaperFlap", M::Paper, "Paper Flap", PaperFlapMesh);
    // Replaces the Structural kind set by the helper. The kind decides the default axis and which
    // record BuildPlane writes, so without this line the flap would steer nothing.
    p.kind = PartType::Rudder;
    p.cost = 5, p.weightPerArea = 0.5f, p.strength = 150, p.impactStrength = 60;
    p.maxAngleOfAttackModification = 8;
    parts.push_back(p);
  }
  {
    PartDesign p = Structural("WoodElevator", "R_WoodElevator", M::Wood, "Wood Elevator", WoodElevatorMesh);
    p.kind = PartType::Rudder;
    p.cost = 10, p.weightPerArea = 0.6f, p.strength = 400, p.impactStrength = 250;
    p.maxAngleOfAttackModification = 10;
    parts.push_back(p);
  }
  {
    PartDesign p = Structural("TallRudder", "R_TallRudder", M::Steel, "Tall Flap", TallRudderMesh);
    p.kind = PartType::Rudder;
    p.cost = 25, p.weightPerArea = 0.8f, p.strength = 1200, p.impactStrength = 600;
    // On a level wing, full deflection gives 14°, just short of the 15° where FlightCheck's lift
    // starts to fall.
    p.maxAngleOfAttackModification = 14;
    p.unlocked = false;  // won in the canyons
    parts.push_back(p);
  }

  {
    PartDesign p = Structural("IonVane", "R_IonVane", M::SciFi, "Ion Vane", IonVaneMesh);
    p.kind = PartType::Rudder;
    p.cost = 40, p.weightPerArea = 0.7f, p.strength = 1500, p.impactStrength = 700;
    // Full deflection can pass the stall: on a level delta wing 16° gives a lift coefficient of
    // 1.645 × 14/15 = 1.54, slightly below the peak.
    p.maxAngleOfAttackModification = 16;
    p.productID = "PartIonVane", p.productCost = 10;
    parts.push_back(p);
  }

  // ---- thrusters ----
  {
    PartDesign p = Structural("RubberProp", "T_RubberProp", M::Paper, "Rubber Band Prop", RubberPropMesh);
    p.kind = PartType::Thrust;
    p.cost = 20, p.weightPerArea = 1.0f, p.strength = 200, p.impactStrength = 80;
    // 40 fuel at 10 per second is a 4 s burst, suited to a climb after the throw rather than to
    // sustained flight.
    p.thrustForce = 14, p.maxFuel = 40, p.falloffVelocity = 16;
    parts.push_back(p);
  }
  {
    PartDesign p = Structural("Propeller", "T_Propeller", M::Wood, "Propeller", PropellerMesh);
    p.kind = PartType::Thrust;
    p.cost = 45, p.weightPerArea = 3.0f, p.strength = 700, p.impactStrength = 600;
    p.thrustForce = 45, p.maxFuel = 150, p.falloffVelocity = 24;
    p.unlocked = false;  // won in the meadows
    parts.push_back(p);
  }
  {
    PartDesign p = Structural("JetEngine", "T_Jet", M::Steel, "Jet Engine", JetEngineMesh);
    p.kind = PartType::Thrust;
    p.cost = 120, p.weightPerArea = 2.0f, p.strength = 2000, p.impactStrength = 1300;
    p.thrustForce = 130, p.maxFuel = 100, p.falloffVelocity = 40;
    p.unlocked = false;  // won in the canyons
    parts.push_back(p);
  }
  {
    PartDesign p = Structural("IonDrive", "T_IonDrive", M::SciFi, "Ion Drive", IonDriveMesh);
    p.kind = PartType::Thrust;
    p.cost = 150, p.weightPerArea = 2.0f, p.strength = 2500, p.impactStrength = 900;
    // Weaker than the jet but longer lasting: 70 for 40 s against 130 for 10 s, so more than twice
    // the total push at low speed.
    p.thrustForce = 70, p.maxFuel = 400, p.falloffVelocity = 34;
    p.productID = "PartIonDrive", p.productCost = 30;
    parts.push_back(p);
  }
  return parts;
}

}  // namespace

// Built on the first call and kept until the program ends, so references and pointers into the
// list stay valid.
const std::vector<PartDesign>& BuiltInParts() {
  static const std::vector<PartDesign> parts = MakeParts();
  return parts;
}

// Linear search for an exact, case-sensitive match. The reference points into the shared table, so
// it need not be copied.
const PartDesign& FindPart(const std::string& templateName) {
  for (const PartDesign& p : BuiltInParts())
    if (p.templateName == templateName) return p;
  throw std::out_of_range("no built-in part with the template '" + templateName + "'");
}

// Wings and structural parts fall to the default branch and get an empty axis, which FlightCheck
// reads as 0.
std::string DefaultAxis(PartType kind) {
  switch (kind) {
    case PartType::Rudder:
      return std::string(GlobalNames::VerticalInputAxisName);
    case PartType::Thrust:
      return std::string(GlobalNames::HorizontalInputAxisName);
    default:
      return "";
  }
}

}  // namespace sw::partgen
