// skywright-partgen: makes the game's built-in parts, planes and catalogue (resources/), checks how
// the built-in planes fly, and draws them.
//
//   skywright-partgen generate [--resources DIR]
//   skywright-partgen check
//   skywright-partgen icons [--resources DIR]
//   skywright-partgen preview PLANE OUT.png [--size WxH] [--no-ground]
//
// "generate" writes meshes (Meshes/Part_*.gltf), part templates (Templates/PlaneParts), catalogue
// files (PartButtons/...), paint textures (Textures/*.png), premade and rewarded planes with their
// plane-shop entries; the measured figures come from the meshes. "icons" draws the plane-shop icons
// (Textures/Icon<Plane>.png; needs GL, run after generate). The output is the same on every run.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "Content.h"
#include "FlightCheck.h"
#include "Preview.h"
#include "platform/core/Storage.h"

namespace {

using namespace sw;
using namespace sw::partgen;

// Turns one command line into one run of the part generator. main sorts the arguments into options
// and positional words, sets the resource root, then picks a command by its name together with its
// number of positionals. Every command starts from a fresh BuildParts; the plane commands pass
// that PartIndex on with a plane design or with the records BuildPlane makes from it. Check prints
// figures for a person to read and returns 0 even when a flight is marked BREAKS. Errors travel as
// exceptions up to main, which alone turns them into a message and an exit code.
constexpr const char* kUsage =
    "usage: skywright-partgen generate [--resources DIR]\n"
    "       skywright-partgen check\n"
    "       skywright-partgen trace PLANE [SPEED [ANGLE [AXIS VALUE]...]]\n"
    "       skywright-partgen icons [--resources DIR]\n"
    "       skywright-partgen preview PLANE OUT.png [--size WxH] [--no-ground]\n";

// Matches the whole name, case included. An unknown name throws instead of returning a fallback,
// so callers can use the reference without a test.
const PlaneDesign& FindPlane(const std::string& name) {
  for (const PlaneDesign& p : BuiltInPlanes())
    if (p.name == name) return p;
  throw std::runtime_error("there is no built-in plane named '" + name + "'");
}

// Prints one flight as one row under Check's plane heading. The load figure is the highest
// worstRatio of all loads, starting from 0, so a flight without loads prints 0.00.
void PrintFlight(const char* what, const FlightResult& r) {
  std::printf(
      "  %-22s distance %6.1f  time %5.1f s  top %5.1f  touchdown %5.1f (sink %4.1f, %+5.0f deg)  "
      "first %-12s damage %5.1f  worst load %.2f%s\n",
      what, r.distance, r.time, r.maxAltitude, r.touchdownSpeed, r.touchdownSink,
      WrapDegrees180(r.touchdownAngle), r.firstToTouch.c_str(), r.impactDamage,
      [&] {
        float worst = 0;
        for (const auto& l : r.loads) worst = std::max(worst, l.worstRatio);
        return worst;
      }(),
      r.anyPartWouldBreak ? "  BREAKS" : "");
}

int Check() {
  const PartIndex parts = BuildParts();
  std::printf("parts (mass = SurfaceArea x WeightPerArea):\n");
  for (const PartDesign& design : BuiltInParts()) {
    const BuiltPart& p = parts.at(design.templateName);
    std::printf(
        "  %-13s surface %6.3f  mass %6.3f  ACSX %6.3f  ACSY %6.3f  span %5.2f  lift x %6.3f  mass x %6.3f\n",
        design.templateName.c_str(), p.measured.SurfaceArea, p.measured.SurfaceArea * design.weightPerArea,
        p.measured.AreaCrossSectionX, p.measured.AreaCrossSectionY, p.measured.WingSpan,
        p.measured.LiftCenter, p.measured.MassCenter.x);
  }
  for (const PlaneDesign& plane : BuiltInPlanes()) {
    const PlaneTreeJsonFormat records = BuildPlane(plane, parts, "");
    FlightSetup glide;
    // This first flight serves twice: its mass, centre of mass and inertia feed the stability
    // figures below, and its path is printed later as the first row.
    const FlightResult g = Fly(records, parts, glide);
    // Neutral point: the wings' lift centres weighted by their areas (every wing has the same lift
    // slope). The centre of mass must lie ahead of it for the plane to be stable in pitch.
    float areaSum = 0, momentSum = 0, glideSpeed = 0;
    {
      std::map<std::string, Vec2> at;
      for (const PlanePartData& p : records.PlaneParts) {
        // Adds up offsets from the root, so a parent has to come before its children in
        // PlaneParts; otherwise at[] would create a zero position for it. A wing at x -0.2 on the
        // root with a tip at +0.1 puts the tip at -0.1.
        at[p.PartID] = (p.ParentID.empty() ? Vec2(0) : at[p.ParentID]) + Vec2(p.LocalPosition);
        for (const LiftPartData& l : records.LiftParts)
          if (l.PartID == p.PartID) {
            // Example: area 0.3 with its lift centre at x 0.1 and area 0.1 at x -0.5 give a moment
            // of 0.03 - 0.05 = -0.02, and -0.02 / 0.4 puts the neutral point at -0.05.
            areaSum += p.AreaCrossSectionY;
            momentSum += p.AreaCrossSectionY * (at[p.PartID].x + l.LiftCenter.x);
          }
      }
      // Speed at which lift equals weight, from m g = 1/2 rho v^2 CL S with air density 1.225 and
      // CL 0.45. Mass 1 on area 1 gives sqrt(19.62 / 0.551), about 5.97.
      glideSpeed = std::sqrt(2 * g.mass * 9.81f / (1.225f * 0.45f * areaSum));
    }
    const float neutral = momentSum / areaSum;
    // Where the main wing (the first wing on the root) would give a margin of 0.06: the margin is
    // linear in the wing's x, so two measurements find it.
    const auto marginWith = [&](float dx) {
      // Works on a copy, so the flights printed below still use the plane as designed.
      PlaneTreeJsonFormat moved = records;
      for (PlanePartData& p : moved.PlaneParts)
        if (p.ParentID == moved.PlaneParts[0].PartID &&
            std::any_of(moved.LiftParts.begin(), moved.LiftParts.end(),
                        [&](const LiftPartData& l) { return l.PartID == p.PartID; })) {
          // Only this one part is moved, but parts hanging on it follow, because their positions
          // are summed through it. PlaneParts[0] has to be the root for the parent test to find
          // it.
          p.LocalPosition.x += dx;
          break;
        }
      // Zero seconds of flight: only the centre of mass is wanted, and it must be taken again
      // because the moved wing shifts it too.
      const FlightResult r = Fly(moved, parts, FlightSetup{.seconds = 0});
      float a = 0, m = 0;
      std::map<std::string, Vec2> at;
      for (const PlanePartData& p : moved.PlaneParts) {
        at[p.PartID] = (p.ParentID.empty() ? Vec2(0) : at[p.ParentID]) + Vec2(p.LocalPosition);
        for (const LiftPartData& l : moved.LiftParts)
          if (l.PartID == p.PartID)
            a += p.AreaCrossSectionY, m += p.AreaCrossSectionY * (at[p.PartID].x + l.LiftCenter.x);
      }
      return r.centerOfMass.x - m / a;
    };
    const float m0 = marginWith(0), m1 = marginWith(1);
    std::printf(
        "%s: mass %.2f, centre of mass (%.3f, %.3f), inertia %.3f, neutral point %.3f (margin %+.3f), "
        "glide speed at CL 0.45: %.1f\n",
        plane.name.c_str(), g.mass, g.centerOfMass.x, g.centerOfMass.y, g.inertia, neutral,
        g.centerOfMass.x - neutral, glideSpeed);
    // Solves m0 + shift * (m1 - m0) = 0.06. With m0 = 0.02 and m1 = -0.38 the shift is 0.04 /
    // -0.40 = -0.1, a move towards negative x.
    std::printf("  main wing shift for margin 0.06: %+.3f\n", (0.06f - m0) / (m1 - m0));
    PrintFlight("glide 15 from 3", g);
    // Each variant starts as a copy of glide and changes only what its label names, so the rows
    // can be compared with the first one.
    FlightSetup slow = glide;
    slow.speed = 10;
    PrintFlight("glide 10 from 3", Fly(records, parts, slow));
    FlightSetup up = glide;
    up.angle = 20;
    PrintFlight("throw 20 deg up", Fly(records, parts, up));
    FlightSetup dive = glide;
    dive.angle = -45;
    dive.height = 4;
    PrintFlight("dive 45 deg", Fly(records, parts, dive));
    // A plane with neither thrust nor rudder parts has nothing for the sticks to move; having
    // either one is enough to go on.
    if (records.ThrustParts.empty() && records.RudderParts.empty()) continue;
    FlightSetup powered = glide;
    powered.axes["HorizontalStick2"] = 1;
    PrintFlight("full throttle", Fly(records, parts, powered));
    // The stick variants copy powered, not glide, so full throttle stays on in all of them.
    FlightSetup trimDown = powered;
    trimDown.axes["VerticalStick1"] = 0.3f;
    PrintFlight("throttle, stick +0.3", Fly(records, parts, trimDown));
    FlightSetup trimUp = powered;
    trimUp.axes["VerticalStick1"] = -0.3f;
    PrintFlight("throttle, stick -0.3", Fly(records, parts, trimUp));
    FlightSetup pullUp = powered;
    pullUp.axes["VerticalStick1"] = 1;
    PrintFlight("throttle, stick +1", Fly(records, parts, pullUp));
    FlightSetup pullDown = powered;
    pullDown.axes["VerticalStick1"] = -1;
    PrintFlight("throttle, stick -1", Fly(records, parts, pullDown));
  }
  return 0;
}

int Icons(const std::string& resources) {
  const PartIndex parts = BuildParts();
  for (const PlaneDesign& plane : BuiltInPlanes()) {
    // Icons builds its own shot, so --size and --no-ground have no effect on the icons.
    PreviewShot shot;
    shot.width = shot.height = 256;
    shot.ground = false;
    shot.distance = 0;
    const std::string path = fs::Join(resources, "Textures/" + IconName(plane) + ".png");
    RenderPlanePicture(plane, parts, shot, path);
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    // Asked-for help goes to stdout with code 0; a bare call is a usage error, on stderr with code
    // 2.
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  try {
    std::string resources = SW_RESOURCE_DIR;
    std::vector<std::string> positional;
    PreviewShot shot;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Takes the word after the option and moves i past it, so the loop doesn't read it again as
      // a positional. The word is taken as it stands, even if it begins with a dash.
      const auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
        return args[++i];
      };
      if (a == "--resources") {
        resources = value();
      } else if (a == "--size") {
        const std::string& size = value();
        if (std::sscanf(size.c_str(), "%dx%d", &shot.width, &shot.height) != 2 || shot.width < 16 ||
            shot.height < 16 || shot.width > 4096 || shot.height > 4096)
          throw std::runtime_error("--size wants WxH, each 16 to 4096, not '" + size + "'");
      } else if (a == "--no-ground") {
        shot.ground = false;
      } else if (a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1]))) {
        throw std::runtime_error("unknown option '" + a + "'");
      } else {
        positional.push_back(a);
      }
    }
    // Set after the loop, so --resources counts wherever it stands on the line, and before any
    // command runs.
    Resources::SetRoot(resources);
    const std::string& command = args[0];
    // A stray extra word makes the test fail and ends in the usage text, so nothing is written by
    // a mistyped call.
    if (command == "generate" && positional.empty()) {
      const int files = WriteContent(resources, BuildParts());
      std::printf("wrote %d files under %s\n", files, resources.c_str());
      return 0;
    }
    if (command == "check" && positional.empty()) return Check();
    if (command == "trace" && !positional.empty()) {
      const PartIndex parts = BuildParts();
      FlightSetup setup;
      if (positional.size() > 1) setup.speed = std::stof(positional[1]);
      if (positional.size() > 2) setup.angle = std::stof(positional[2]);
      // Axis names and values come in pairs after plane, speed and angle: "trace P 12 5
      // VerticalStick1 0.3" has five positionals, so k = 3 reads the name and k + 1 = 4 the value.
      // Testing k + 1 keeps the value inside the list.
      for (std::size_t k = 3; k + 1 < positional.size(); k += 2)
        setup.axes[positional[k]] = std::stof(positional[k + 1]);
      setup.tracePeriod = 10;
      // The returned FlightResult is dropped, so trace prints no summary row.
      Fly(BuildPlane(FindPlane(positional[0]), parts, ""), parts, setup);
      return 0;
    }
    if (command == "icons" && positional.empty()) return Icons(resources);
    if (command == "preview" && positional.size() == 2) {
      RenderPlanePicture(FindPlane(positional[0]), BuildParts(), shot, positional[1]);
      std::printf("%s\n", positional[1].c_str());
      return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
  } catch (const std::exception& e) {
    // Also catches what std::stof throws for a word that isn't a number. Code 1 means a command
    // failed, 2 that the call itself was not understood.
    std::fprintf(stderr, "skywright-partgen: %s\n", e.what());
    return 1;
  }
}
