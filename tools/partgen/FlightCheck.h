#pragma once
// A quick planar flight of a built-in plane, with the forces of the game's flight model (drag on
// both axes of every part, lift and induced drag of wings with stall, thrust with its fall-off,
// gravity at the centre of mass, the load that tears parts off), to tune the parts' numbers
// before the game flies them. It is a content check, not the game's physics: no collisions, the
// ground is the line y = 0 and the flight ends when the plane reaches it.
#include <map>
#include <string>
#include <vector>

#include "Planes.h"

namespace sw::partgen {

struct FlightSetup {
  float height = 3;                   // launch height of the root, world units
  float speed = 15;                   // launch speed
  float angle = 0;                    // launch direction and root rotation, degrees above the horizontal
  float seconds = 60;                 // longest flight
  std::map<std::string, float> axes;  // control axis values held for the whole flight
  int tracePeriod = 0;                // > 0: print the state every that many steps
};

struct PartLoad {
  std::string templateName;
  float worstRatio = 0;  // largest |force in one step| ÷ the strength that tears it off
};

struct FlightResult {
  float mass = 0;
  Vec2 centerOfMass{0};  // in the root's coordinates
  float inertia = 0;     // about z
  float distance = 0;    // x travelled before touching the ground
  float time = 0;
  float maxAltitude = 0;
  float touchdownSpeed = 0;
  float touchdownSink = 0;   // downward speed at touchdown
  float touchdownAngle = 0;  // root rotation at touchdown, degrees
  float impactDamage = 0;    // rough durability loss of the part that touches first (inelastic hit)
  std::string firstToTouch;
  std::vector<PartLoad> loads;
  bool anyPartWouldBreak = false;
};

FlightResult Fly(const PlaneTreeJsonFormat& plane, const PartIndex& parts, const FlightSetup& setup);

}  // namespace sw::partgen
