#pragma once
// Runs passed on as one file: a level's best run copied to the Shared folder as
// "<Level>.skyrun" (the run file itself, FlightRecord.h), and a run file from there taken in as
// Replays/<Level>.shared.skyrun, where the level selection offers it to watch.
//
// A run is read and checked whole (FlightRecord::Read: format, game version, the plane file, every
// number) before anything is written, and only a run of a level this game has is taken in; a
// damaged or hostile file gives one SharingError and writes nothing.
#include <string>
#include <string_view>
#include <vector>

#include "economy/PlaneSharing.h"

namespace sw {

// Replays/<level>.shared.skyrun in the data folder.
std::string SharedRunPath(const std::string& level);
// The levels with a best run in Replays/, sorted.
std::vector<std::string> LevelsWithBestRun();
// Copies the level's best run to Shared/<level>.skyrun (atomically) and returns that path.
// Throws SharingError when there is no sound best run.
std::string ShareBestRun(const std::string& level);
// Takes in a run file: checks it, then stores it as the shared run of its level (replacing the
// one before) and returns the level's name. Throws SharingError.
std::string ImportRun(const std::string& path);

}  // namespace sw
