#pragma once
// The built-in parts: what each one is, what it costs and how it behaves. Everything a part's
// catalogue entry holds is here except the measured figures (areas, centres, span), which come
// from its mesh (Catalogue.h).
//
// How the numbers were chosen (the flight model sums them per part every physics step):
// - mass = SurfaceArea × WeightPerArea. A paper glider of body + wing + tailplane weighs about 4,
//   a steel jet about 20; wings are lighter per area than bodies, so the centre of mass sits ahead
//   of the wings' lift and the planes are stable in pitch.
// - Strength is the force, summed over one physics step, that tears the part off. In level flight
//   a wing carries the plane's weight (40 to 200); a hard pull-up at full speed about three times
//   that. Strengths sit well above that, so parts only tear off in violent manoeuvres.
// - ImpactStrength is the collision force (impulse ÷ 0.02 s) that starts to hurt the part: a force
//   of 20 × ImpactStrength destroys it. A nose-first crash at throwing speed (15) makes about
//   50 × mass × speed, enough to wreck paper and wood; a landing glide costs a few points.
// - ThrustForce is pushed at full throttle and fades to nothing at FalloffVelocity; a thruster
//   burns 10 fuel per second at full throttle, so MaxFuel ÷ 10 is its burn time in seconds.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plane/MaterialType.h"
#include "platform/core/Math.h"
#include "platform/mesh/Mesh.h"
#include "shared/PlaneRecords.h"

namespace sw::partgen {

struct GunDesign {
  float fireCooldown = 0.3f;      // seconds between shots
  float projectileVelocity = 30;  // world units per second
  Vec3 muzzle{0};                 // the fire point, in the part's coordinates
};

struct PartDesign {
  std::string templateName;  // template, mesh ("Part_" + name) and collider owner
  std::string buttonFile;    // catalogue file name without ".json": S_, L_, R_ or T_ + a name
  PartType kind = PartType::Structural;
  MaterialType material = MaterialType::Paper;
  std::string nameText;  // shown on the shop button
  std::function<Mesh()> buildMesh;

  float cost = 0;            // dollars
  float weightPerArea = 0;   // mass per square world unit of surface
  float strength = 0;        // force units in one physics step before the part tears off
  float impactStrength = 0;  // collision force units before an impact hurts
  bool unlocked = true;      // false: won through a level reward
  std::string productID;     // "" = no crystal price
  int productCost = 0;       // crystals

  // Markers (child 0 rudder pivot, child 1 rudder attachment, child 2 thrust point) in the part's
  // coordinates; the mass centre (child 3) is measured.
  Vec3 rudderPivot{0};
  Vec3 rudderAttachPoint{0};
  Vec3 thrustPoint{0};

  // Wings.
  float efficiencyFactor = 0;          // span efficiency e, 0.7 to 0.95
  float liftCoefficientAtZeroAoA = 0;  // cambered wings lift a little at zero angle
  // Rudders.
  float maxAngleOfAttackModification = 0;  // degrees added to the host wing at full deflection
  // Thrusters.
  float thrustForce = 0;      // force units at full throttle
  float maxFuel = 0;          // fuel units; 10 per second at full throttle
  float falloffVelocity = 0;  // forward speed at which the thrust has faded to nothing

  std::optional<GunDesign> gun;
};

// Every built-in part, structural bodies first, then wings, rudders and thrusters.
const std::vector<PartDesign>& BuiltInParts();
// The part whose template is `templateName`; throws std::out_of_range naming it.
const PartDesign& FindPart(const std::string& templateName);

// The default control axis of a fresh part of this kind: rudders "VerticalStick1", thrusters
// "HorizontalStick2", the others none.
std::string DefaultAxis(PartType kind);

// The template of the projectile the gun parts fire, under Templates/Projectiles.
inline constexpr const char* kBulletTemplate = "Templates/Projectiles/Bullet";

}  // namespace sw::partgen
