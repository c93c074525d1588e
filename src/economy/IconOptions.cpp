/*
 * Filters texture file names down to the ones usable as plane icons and strips their extensions.
 * The input order is kept, and a linear search drops repeats.
 */
#include "economy/IconOptions.h"

#include "shared/GlobalNames.h"

#include <algorithm>
#include <array>

#include "platform/core/Storage.h"

namespace sw {

std::vector<std::string> IconOptionNames(const std::vector<std::string>& textureFileNames) {
  // The search is case-sensitive: "TriplaneIcon" does not contain "Plane", so it needs its own
  // entry.
  static constexpr std::array<std::string_view, 6> kWords = {"Reward",     "Rwrd",         "Plane",
                                                             "DragonIcon", "TriplaneIcon", "SpitfireIcon"};
  std::vector<std::string> names;
  for (const std::string& file : textureFileNames) {
    if (!fs::MatchesPattern(file, "*Icon*")) continue;
    if (std::none_of(kWords.begin(), kWords.end(),
                     [&](std::string_view w) { return file.find(w) != std::string::npos; }))
      continue;
    // Only the last extension goes, so "MyPlaneIcon.v2.png" becomes "MyPlaneIcon.v2". A name whose
    // only dot comes first is kept whole, as cutting there would leave nothing.
    const std::size_t dot = file.rfind('.');
    std::string name = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

std::string PlanePictureName(std::string_view planeName) {
  return GlobalNames::PlanePictureName(planeName);
}

}  // namespace sw
