/*
 * Reads player data and refuses, with a PlayerDataFileError, values the game must not work with.
 * ReadPlayerDataFile passes ValidatePlayerData to the shared record reader as its check; that goes
 * through the money, then world by world, each world's own members before its levels. The first
 * problem ends the check. Unlock types are converted by name through a single table, separately
 * from this validation.
 */
#include "shared/PlayerDataRecords.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/core/RecordFile.h"
#include "platform/core/RecordText.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

// How the messages about these files read.
constexpr RecordFileKind kPlayerDataFile{"Player data file", "; the file is damaged",
                                         " is not a readable player data file"};

// Indexed by the UnlockType number, so the order must match the enumeration.
constexpr std::array<std::string_view, 6> kUnlockTypeNames = {"Lift",   "Thrust",       "Structural",
                                                              "Rudder", "PremadePlane", "RewardedPlane"};

[[noreturn]] void Fail(std::string_view fileName, const std::string& problem) {
  throw PlayerDataFileError("Player data file " + Quoted(fileName) + ": " + problem);
}

// The checks run on every read of the file, so a member's path ("Progress.Worlds[0].Levels[2].Name")
// is spelled out only for a message: `where(member)` gives it.
template <class Where>
void CheckName(const Where& where, std::string_view member, std::string_view value,
               std::string_view fileName) {
  if (!value.empty() && !IsSafeFileName(value))
    Fail(fileName, where(member) + " " + Quoted(value) +
                       " is not a plain file name; it must not contain '/', '\\', ':' or be '..'");
}

// Zero passes: it is the default of these members and means a free world or a level without
// pickups.
template <class Where>
void CheckCount(const Where& where, std::string_view member, std::int32_t value, std::string_view fileName) {
  if (value < 0) Fail(fileName, where(member) + " is " + std::to_string(value) + "; it must be 0 or more");
}

void CheckLevel(const LevelData& level, std::size_t w, std::size_t l, std::string_view fileName) {
  // Builds the path for a message, so w = 0, l = 2 and "Name" give
  // "Progress.Worlds[0].Levels[2].Name".
  const auto where = [w, l](std::string_view member) {
    return "Progress.Worlds[" + std::to_string(w) + "].Levels[" + std::to_string(l) + "]." +
           std::string(member);
  };
  // Needs its own test because CheckName lets empty names through, which is right for the bundle
  // and the reward but not for the level.
  if (level.Name.empty()) Fail(fileName, where("Name") + " is empty; every level is named by its scene");
  CheckName(where, "Name", level.Name, fileName);
  CheckName(where, "AssetBundleName", level.AssetBundleName, fileName);
  CheckName(where, "Unlock.PartName", level.Unlock.PartName, fileName);
  CheckCount(where, "RequiredPickups", level.RequiredPickups, fileName);
  CheckCount(where, "TotalPickups", level.TotalPickups, fileName);
  CheckCount(where, "PickupsCompleted", level.PickupsCompleted, fileName);
}

}  // namespace

std::string_view UnlockTypeName(UnlockType type) {
  const auto index = static_cast<std::size_t>(type);
  // The cast turns a negative number into a huge index, so it also ends up as "Unknown" instead of
  // reading outside the table.
  if (index >= kUnlockTypeNames.size()) return "Unknown";
  return kUnlockTypeNames[index];
}

UnlockType ParseUnlockType(std::string_view name) {
  for (std::size_t i = 0; i < kUnlockTypeNames.size(); ++i)
    if (kUnlockTypeNames[i] == name) return static_cast<UnlockType>(i);
  throw RecordError("'" + std::string(name) +
                    "' is not an unlock type; use one of Lift, Thrust, Structural, Rudder, PremadePlane or "
                    "RewardedPlane");
}

void ValidatePlayerData(const PlayerData& data, std::string_view fileName) {
  // NaN compares false with everything, so the range test alone would let it pass; isfinite
  // catches it. The limit itself is allowed, and debts are held to the same size as savings.
  if (!std::isfinite(data.Money) || std::fabs(data.Money) > kMaxPlayerMoney)
    Fail(fileName, "Money " + FloatText(data.Money) + " is outside -" + FloatText(kMaxPlayerMoney) + " to " +
                       FloatText(kMaxPlayerMoney) + " dollars; the file was damaged");
  const auto& keys = GlobalNames::GamePreferenceKeys;
  const auto& worlds = data.Progress.Worlds;
  for (std::size_t w = 0; w < worlds.size(); ++w) {
    const auto where = [w](std::string_view member) {
      return "Progress.Worlds[" + std::to_string(w) + "]." + std::string(member);
    };
    const WorldData& world = worlds[w];
    // ProductID is itself used as a preference key, so a world sharing one of the game's keys
    // would mix its purchase mark with that setting. The match is exact and case-sensitive.
    if (std::find(keys.begin(), keys.end(), world.ProductID) != keys.end())
      Fail(fileName, where("ProductID") + " " + Quoted(world.ProductID) +
                         " is one of the game's own preference keys; give the world a product ID of its own");
    CheckCount(where, "UnlockCost", world.UnlockCost, fileName);
    // Both indices go along only so that a message can give the level's full path.
    for (std::size_t l = 0; l < world.Levels.size(); ++l) CheckLevel(world.Levels[l], w, l, fileName);
  }
}

PlayerData ReadPlayerDataFile(std::string_view text, std::string_view fileName) {
  return ReadCheckedRecordText<PlayerDataFileError, PlayerData>(text, fileName, kPlayerDataFile,
                                                                ValidatePlayerData);
}

}  // namespace sw
