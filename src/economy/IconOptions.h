#pragma once
// Which saved textures the save panel offers as a plane's icon: files of the saved textures
// folder whose name matches "*Icon*" and contains one of "Reward", "Rwrd", "Plane", "DragonIcon",
// "TriplaneIcon", "SpitfireIcon". Each is offered once, by its name without extension, in the
// order given (the first of two files that differ only in their extension wins).
//
// Only the file's own name is looked at, never the folder it sits in: a player whose data folder
// happens to be called ".../PlaneGame/" must not see every texture offered.
#include <string>
#include <string_view>
#include <vector>

namespace sw {

std::vector<std::string> IconOptionNames(const std::vector<std::string>& textureFileNames);

// The texture name of a plane's own picture, rendered when it is bought: "<PlaneName>PlaneIcon".
// It passes the filter above, so a plane's picture is offered to every later plane too.
std::string PlanePictureName(std::string_view planeName);

}  // namespace sw
