#pragma once
// Short messages for the player about what the launch had to put right (a damaged store restored
// from its last good copy, a purchase completed after a crash). Collected by the stores while the
// game starts, shown by the first screen that has a dialog.
#include <string>
#include <vector>

namespace sw::LaunchNotices {

// Adds a message; the same message twice is kept once.
void Add(std::string message);
// The messages not yet shown, oldest first, and forgets them.
std::vector<std::string> Take();
bool Any();

}  // namespace sw::LaunchNotices
