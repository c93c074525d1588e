#pragma once
// How a locked shop entry is won, as the entry says it ("Complete Over the Hedge"): the level
// whose reward names the entry's catalogue file. Worked out from the player's progress and the
// saved catalogue files when the shop builds its tabs.
#include <map>
#include <string>
#include <string_view>

#include "shared/CatalogueRecords.h"

namespace sw {

class UnlockHints {
 public:
  // Reads the progress and the catalogue files the levels' rewards name. A file or progress that
  // cannot be read gives no hint (logged), never an error.
  static UnlockHints Load();

  // "Complete <level>" for the entry a level rewards, "" for one no level rewards.
  std::string For(const PlanePartButtonData& entry) const;
  std::string For(const PremadePlaneButtonData& entry) const;

  // Records that the level shown as `levelName` rewards the entry (Load does this).
  void Add(std::string_view entryKey, std::string_view levelName);
  static std::string KeyOf(const PlanePartButtonData& entry);
  static std::string KeyOf(const PremadePlaneButtonData& entry);

 private:
  std::map<std::string, std::string, std::less<>> levelByEntry_;
};

}  // namespace sw
