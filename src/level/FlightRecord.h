#pragma once
// A recorded level flight: the plane file as launched, the throw at release, and per physics step
// the control axes that changed. The flight is deterministic, so these inputs fly it again
// exactly; the hash of the plane's state at the end proves it.
//
// The file ("<Level>.best.skyrun", "<Level>.last.skyrun" in the data folder's Replays/):
//   8 bytes   "SKYRUN\r\n"
//   u32       format version (kFlightRecordFormat)
//   u32       header length, then the header: JSON {gameVersion, level, outcome, pickups,
//             seconds, hash, axes [names], clock {time, fixedTime, unscaledTime, accumulator,
//             frame}, plane {the plane file}}
//   9 × f32   release: position x y z, rotation w x y z, velocity x y
//   u32       part motion count, then each 12 × f32: a measured part's last position, last
//             velocity, velocity and acceleration at the release (how the plane was carried there)
//   u32       launch step (fixed steps of the level scene before the release)
//   u32       flight steps (after the release, up to the end of the flight)
//   u32       change count, then each change: a varint (steps since the last change << 4 | axis
//             index) and the axis's new value as f32
// Numbers are little-endian. Floats are stored bit for bit, as the flight used them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "shared/PlaneRecords.h"

namespace sw {

class Scene;

// A run file that cannot be used; the message says what is wrong. Nothing of it was used.
class FlightRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game version a run is recorded by; a run of another version is refused rather than shown
// wrong. Raise it whenever the flight physics or a level changes what a run flies.
inline constexpr std::string_view kGameVersion = "0.1";
inline constexpr std::uint32_t kFlightRecordFormat = 2;
inline constexpr std::size_t kMaxRecordedAxes = 16;
// An hour of flight at 50 steps a second; longer is no run the game records.
inline constexpr std::uint32_t kMaxRecordedSteps = 180000;
inline constexpr std::size_t kMaxFlightRecordBytes = 8u << 20;

struct AxisChange {
  std::uint32_t step = 0;  // flight step (0 = the first step after the release) it holds from
  std::uint8_t axis = 0;   // index into FlightRecord::axes
  float value = 0;
};

// What a part's speed measurement (PartAcceleration) held at the release: the drag and the slide
// back to the launch point leave it there, and the first steps of the flight read it.
struct PartMotion {
  Vec3 lastPosition{0};
  Vec3 lastVelocity{0};
  Vec3 velocity{0};
  Vec3 acceleration{0};
};

// The game clock as the level scene was loaded. Some of a level's motions read the game time
// itself (gusts, guns' and cannons' timers, in single precision), so a flight is the same only
// from the same clock: a replay starts the level at it.
struct RunClock {
  double time = 0;
  double fixedTime = 0;
  double unscaledTime = 0;
  double accumulator = 0;  // game time not yet covered by fixed steps
  std::uint64_t frame = 0;
};

struct FlightRecord {
  std::string gameVersion{kGameVersion};
  std::string level;
  std::string outcome;  // "completed", "failed", "stopped", "out_of_area", "timeout"
  int pickups = 0;
  float seconds = 0;  // flight time, for showing; flightSteps is what counts
  std::string hash;   // PlaneStateHash at the end of the flight
  std::vector<std::string> axes;
  RunClock clock;
  PlaneTreeJsonFormat plane;
  Vec3 releasePosition{0};
  Quat releaseRotation{1, 0, 0, 0};
  Vec2 releaseVelocity{0};
  std::vector<PartMotion> partMotions;  // in the plane's part order
  std::uint32_t launchStep = 0;
  std::uint32_t flightSteps = 0;
  std::vector<AxisChange> changes;  // in step order; every axis starts at 0

  std::vector<std::uint8_t> Write() const;
  // Reads and checks all of it (the plane through the plane file checks) before anything is
  // returned. `what` names the file in messages. Throws FlightRecordError.
  static FlightRecord Read(std::span<const std::uint8_t> bytes, std::string_view what);
  // Reads a file (at most kMaxFlightRecordBytes). Throws FlightRecordError.
  static FlightRecord ReadFile(const std::string& path);
  // Writes atomically (temporary file, flush, rename).
  void WriteFile(const std::string& path) const;

  // The better of two runs of a level: a completed one before one that is not, then the most
  // pickups, then the fewest flight steps.
  bool IsBetterThan(const FlightRecord& other) const;
};

class PlanePart;

// The hash value before anything is folded into it.
inline constexpr std::uint64_t kPlaneHashStart = 0xcbf29ce484222325ull;
// `h` with one part's state folded in: its position, rotation, the velocity and angular velocity
// of the body it moves with (a torn-off part's own body), and its durability.
std::uint64_t HashPartState(std::uint64_t h, const PlanePart& part);
// A hash of the plane's state in the active scene: every plane part's state (HashPartState) in
// scene order, folded into `losses`, as 16 hexadecimal digits. Parts destroyed during the flight
// leave the scene soon after (their wreckage is cleared away), so the recorder folds each one's
// state at its destruction into `losses` (kPlaneHashStart when none was lost): a plane that broke
// up entirely still tells its run apart from another.
std::string PlaneStateHash(const Scene& scene, std::uint64_t losses = kPlaneHashStart);

}  // namespace sw
