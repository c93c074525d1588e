#pragma once
// The records of PlayerData.json: the player's money and the world and level catalogue with the
// player's progress. Written compact, members in declaration order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Record.h"

namespace sw {

// A player data file that cannot be used.
class PlayerDataFileError : public RecordError {
 public:
  using RecordError::RecordError;
};

// What a level reward names. The numbers are part of saved data and never change.
enum class UnlockType : std::int32_t {
  Lift = 0,           // a lift-part button file
  Thrust = 1,         // a thrust-part button file
  Structural = 2,     // a structural-part button file
  Rudder = 3,         // a rudder-part button file
  PremadePlane = 4,   // a premade-plane button file
  RewardedPlane = 5,  // a plane file among the rewarded planes
};

// "Lift", "Thrust", "Structural", "Rudder", "PremadePlane" or "RewardedPlane".
std::string_view UnlockTypeName(UnlockType type);
// The inverse of UnlockTypeName (exact, case-sensitive); throws RecordError for any other text.
UnlockType ParseUnlockType(std::string_view name);

// The reward of finishing a level.
struct Unlockable {
  std::string PartName;    // file name of the rewarded item (any extension ignored); "" = no reward
  std::string UnlockType;  // the name of an UnlockType value

  // UnlockType as the enumeration; throws RecordError when it is not one of the six names.
  sw::UnlockType UnlockTypeEnum() const { return ParseUnlockType(UnlockType); }

  bool operator==(const Unlockable&) const = default;
  SW_RECORD(PartName, UnlockType)
};

struct LevelData {
  std::string Name;                             // the level's scene name; unique over all worlds
  std::string AssetBundleName;                  // bundle holding the scene when it is not built in
  std::vector<std::string> UnlockRequirements;  // levels (any world) to complete before this one
  std::int32_t RequiredPickups = 0;             // pickups needed to finish the level
  std::string DisplayName;                      // button label; "" = Name
  bool Completed = false;                       // finished at least once
  std::int32_t TotalPickups = 0;                // pickups placed in the level; 0 = none
  std::int32_t PickupsCompleted = 0;            // best count collected in a run that reached the end
  Unlockable Unlock;

  bool operator==(const LevelData&) const = default;
  SW_RECORD(Name, AssetBundleName, UnlockRequirements, RequiredPickups, DisplayName, Completed, TotalPickups,
            PickupsCompleted, Unlock)
};

struct WorldData {
  std::string Name;                             // unique among worlds
  std::string ProductID;                        // preference key marking a crystal purchase; "" = free
  std::int32_t UnlockCost = 0;                  // crystals
  bool Completed = false;                       // every level completed
  std::vector<std::string> UnlockRequirements;  // worlds to complete before this one opens
  std::vector<LevelData> Levels;                // in display order

  bool operator==(const WorldData&) const = default;
  SW_RECORD(Name, ProductID, UnlockCost, Completed, UnlockRequirements, Levels)
};

struct Progress {
  std::vector<WorldData> Worlds;  // in display order

  bool operator==(const Progress&) const = default;
  SW_RECORD(Worlds)
};

struct PlayerData {
  float Money = 0;  // dollars, may carry cents
  sw::Progress Progress;

  bool operator==(const PlayerData&) const = default;
  SW_RECORD(Money, Progress)
};

// Largest money balance, either sign, that a player data file may hold, in dollars. Far beyond what
// play earns; a float this large has long lost its cents.
inline constexpr float kMaxPlayerMoney = 1e9f;

// Checks a player data record: Money finite and within kMaxPlayerMoney; no negative price or
// pickup count; level names, asset bundle names and reward file names empty or plain file names;
// no world ProductID equal to one of the game's own preference keys. Throws PlayerDataFileError
// naming `fileName`.
void ValidatePlayerData(const PlayerData& data, std::string_view fileName);

// Parses the text of a player data file and validates it. Throws PlayerDataFileError.
PlayerData ReadPlayerDataFile(std::string_view text, std::string_view fileName);

}  // namespace sw
