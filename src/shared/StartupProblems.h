#pragma once
// What the start-up could not prepare, kept until the first screen that can tell the player takes
// it. The start-up scene loads the next scene straight away, so the message outlives the scene.
#include <string>

namespace sw::StartupProblems {

// Records one line for the player (a later report replaces an earlier one).
void Report(std::string message);
// The recorded line, "" with none; taking it clears it, so it is shown once.
std::string Take();

}  // namespace sw::StartupProblems
