#pragma once
// A level played headless, as a designer or CI proves it winnable: the real level scene in fixed
// 0.02 s steps, the intro skipped with a tap, the throw made through the launch point as a
// scripted drag, control axes held, until the level ends, the flight ends or time runs out.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Record.h"
#include "shared/PlaneRecords.h"

namespace sw {

class SceneObject;

struct LevelThrow {
  float angleDegrees = 0;  // above the horizontal, in the direction the level is flown
  float power = 0;         // 0 … 1 of the toss radius (more is held on the circle's edge)
};

struct LevelPlayOptions {
  std::string level;                                // the level scene's name
  PlaneTreeJsonFormat plane;                        // flown as the player's last purchased plane
  std::optional<LevelThrow> toss;                   // none: the plane is never thrown
  std::vector<std::pair<std::string, float>> axes;  // held from the launch on
  double seconds = 60;                              // of flight after the launch (or of waiting without one)
  bool waitForDialog = true;                        // after the level ends, run on until its dialog shows
  std::string tracePath;                            // "" = no trace; else one JSON line per step
  bool keepRuns = true;    // the run is kept as the level's last (and best) run, as the game keeps it
  std::string recordPath;  // "" = none; else the run is written there (FlightRecord)
  // Called after every frame of the flight with the flying plane's root, e.g. to watch the camera.
  std::function<void(const SceneObject& plane)> afterFlightFrame;
};

struct LevelPlayReport {
  std::string level;
  std::string outcome;  // "completed", "failed", "stopped", "out_of_area", "timeout"
  float seconds = 0;    // flight time from the launch to the outcome
  int pickups = 0;
  int requiredPickups = 0;
  int kills = 0;
  float reward = 0;  // money the level paid
  float moneyBefore = 0;
  float moneyAfter = 0;
  int partsLost = 0;
  float distance = 0;  // path length flown, world units
  // What the level's hazards did in this attempt (HazardStats).
  int hitsTaken = 0;
  float damageTaken = 0;
  int projectilesFired = 0;
  Json ToJson() const;
};

class LevelPlay {
 public:
  LevelPlay() = delete;
  // Plays one attempt in the persistent folder as it stands (PlayerData.json must exist). The
  // plane file is written to the saved planes under its name. Throws for a level that cannot be
  // loaded or a bad plane.
  static LevelPlayReport Run(const LevelPlayOptions& options);
  // The throws of the difficulty grid: angles 0 … 60° in 10° steps × power 0.2 … 1.0 in 0.1 steps.
  static std::vector<LevelThrow> GridThrows();
  // Plays each throw from the same player data (restored before each) and gives the share that
  // completed the level, with each throw's outcome in `outcomes` when given.
  static float WinFraction(const LevelPlayOptions& base, const std::vector<LevelThrow>& throws,
                           std::vector<std::string>* outcomes = nullptr);
};

}  // namespace sw
