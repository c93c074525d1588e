#pragma once
// The one store of the player's money, crystals and level progress.
//
// Money and progress are PlayerData.json in the persistent folder. The store keeps no copy: every
// query reads and parses the file, every change reads it, changes the record and replaces the
// whole file in one atomic step, all under the store's lock. A failed read, parse or write
// propagates and leaves the file as it was. Crystals and the marks of products bought with
// crystals are in the preference store, which is saved after every change.
//
// Every money change goes through AdjustPlayerMoney, every crystal change through
// AdjustCrystalsCurrency; both announce the amount on PlayerMoneyModifiedEvent.
//
// PlayerData.json is created by start-up provisioning from the built-in "PlayerData"; this store
// never creates it.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ChangeJournal.h"
#include "platform/core/Service.h"
#include "shared/CatalogueRecords.h"
#include "shared/PlayerDataRecords.h"

namespace sw {

class PlayerDataPersistence : public Service<PlayerDataPersistence> {
 public:
  SW_COMPONENT(PlayerDataPersistence)

  // ---- the file ----
  static std::string PlayerDataPath();
  PlayerData LoadPlayerData();
  // Refuses (PlayerDataFileError) a record that could not be read back, before writing anything.
  void SavePlayerData(const PlayerData& playerData);

  // At launch, before anything reads it: a sound PlayerData.json is kept as its last good copy
  // ("PlayerData.json.last-good"); a damaged one is moved aside to
  // "PlayerData.json.damaged-<timestamp>" and the last good copy put in its place (without one,
  // provisioning starts the default file). Either repair is told to the player (LaunchNotices).
  // A missing file is left to provisioning.
  static void CheckFileAtLaunch();

  // ---- money, dollars ----
  float GetPlayerMoney();
  // Stores `amount` as the balance; announces nothing.
  void SetPlayerMoney(float amount);
  // Adds `amount` (negative to spend), saves, then raises PlayerMoneyModifiedEvent(amount). A
  // balance that would leave +-kMaxPlayerMoney, or a non-finite amount, throws std::out_of_range
  // and changes nothing.
  void AdjustPlayerMoney(float amount);
  // For purchases and sales that also change a file: checks that the money can be changed by
  // `amount`, runs `fileStep` (save or delete the plane file), and only when it returned adjusts
  // the money as AdjustPlayerMoney does. When the check or the file step throws, the money is
  // untouched and the error propagates.
  void AdjustPlayerMoneyAfter(float amount, const std::function<void()>& fileStep);
  // For purchases and sales: adds `amount` to the money and makes the file steps (a plane file
  // written or deleted) as one journalled change (ChangeJournal), then raises
  // PlayerMoneyModifiedEvent(amount). `what` names the change in the log ("Buying Hawk"). A
  // balance that would leave +-kMaxPlayerMoney throws std::out_of_range; any failure leaves money
  // and files as they were.
  void AdjustPlayerMoneyWith(float amount, std::vector<JournalFileStep> files, std::string_view what);
  // Balance >= amount.
  bool CanAffordMoney(float amount);

  // ---- crystals (preference key "CrystalCurrency") ----
  // The stored balance, 0 when there is none.
  int GetCrystalsCurrency();
  // Writes balance + amount, saves the store, then raises PlayerMoneyModifiedEvent(amount). No
  // lower bound: callers check CanAffordCrystals first. A balance outside the 32-bit range throws
  // std::out_of_range and changes nothing.
  void AdjustCrystalsCurrency(int amount);
  bool CanAffordCrystals(int amount);
  // Takes `cost` crystals and marks the product `id` bought, both in one save of the store (so a
  // kill cannot take the crystals without the product), then raises PlayerMoneyModifiedEvent(-cost)
  // and ProductUnlockedEvent. Ids as UnlockProduct takes them; a balance below `cost` throws
  // std::out_of_range and changes nothing.
  void BuyProductWithCrystals(std::string_view id, int cost);

  // ---- products bought with crystals ----
  // Writes 1 under `id`, saves the store, raises ProductUnlockedEvent. An empty id, or one of the
  // game's own preference keys, throws std::invalid_argument.
  void UnlockProduct(std::string_view id);
  // `id` is not empty and the store holds exactly 1 under it.
  bool IsProductUnlocked(std::string_view id);
  // The preference store as the catalogue's bought tests read it.
  static PreferenceIntLookup StoredPreferences();

  // ---- progress ----
  Progress GetProgress();
  void SetProgress(const Progress& newProgress);
  // Carries the stored progress into a newer world and level catalogue (from content delivery),
  // applies the rewards of the levels that are completed in the result, and stores it. Money is
  // not touched. Duplicate names or names that are not plain file names throw before anything
  // is written.
  void PatchProgress(const Progress& newTemplate);
  // The merge alone plus the rewards, on records: see ProgressRules::MergeProgress.
  static Progress PatchProgress(const Progress& oldProgress, const Progress& newTemplate);
  // Appends the worlds. A world or level whose name is already used throws ProgressError.
  void AddWorlds(const std::vector<WorldData>& newWorlds);

  // Marks the level completed and every world whose levels are now all completed. Gives no
  // reward (PartUnlock does, when the level ends, and start-up again at every launch).
  void SetLevelToComplete(std::string_view levelName);
  // A run that reached the end zone collected `numberOfCompletedPickups`. When that beats the
  // level's best, the whole new count is paid in crystals (not the difference) and becomes the
  // best; otherwise 0 crystals are paid (the event is still raised). The file and the crystal
  // balance change together, as one journalled change.
  void SetCompletedRequiredPickups(std::string_view levelName, int numberOfCompletedPickups);

  // Queries by level name (the first world, in order, that has the level). An unknown level
  // throws ProgressError. The static forms work on a record already loaded.
  bool HasCompletedLevel(std::string_view levelName);
  int GetRequiredPickups(std::string_view levelName);
  Unlockable GetLevelUnlock(std::string_view levelName);
  LevelData GetLevelData(std::string_view levelName);
  static bool HasCompletedLevel(const Progress& progress, std::string_view levelName);
  static int GetRequiredPickups(const Progress& progress, std::string_view levelName);
  static Unlockable GetLevelUnlock(const Progress& progress, std::string_view levelName);
  static LevelData GetLevelData(const Progress& progress, std::string_view levelName);
  static LevelData GetLevelData(const PlayerData& playerData, std::string_view levelName);

  // Name of the first world that contains the level; none when no world does.
  std::optional<std::string> GetWorldName(std::string_view levelName);
  // The scene after a level: the next level of its world, else "LevelSelection".
  std::string GetNextLevelInWorld(std::string_view currentLevelName);

  // Access rules (level selection).
  bool IsWorldBought(const WorldData& world);
  bool IsWorldUnlocked(std::string_view worldName);
  bool CanPlayLevel(std::string_view levelName);

  // Applies the reward of every completed level of the stored progress, in order: for each with
  // a reward that is not a RewardedPlane (those are not copied again), PartUnlock::UnlockPart.
  // Start-up calls it at every launch, right after restoring the built-in catalogue files. A
  // reward that cannot be applied (missing or damaged file, unknown type, refused name) is logged
  // and skipped; the others are still applied. Returns the number skipped.
  int UnlockRewardsForCompletedLevels();
  static int UnlockRewardsForCompletedLevels(std::span<const LevelData> levels);

 private:
  // Reads, lets `change` edit the record, and writes it back, all under the lock.
  template <class Change>
  void Modify(Change&& change);
  static PlayerData ReadUnlocked();
  static void WriteUnlocked(const PlayerData& playerData);
  // The file's record as it is on disk now, shared with the copy kept for queries (see
  // PlayerDataPersistence.cpp); under the lock.
  static std::shared_ptr<const PlayerData> CurrentUnlocked();
  static std::shared_ptr<const PlayerData> Current();

  // Guards PlayerData.json; one file, so one lock for whichever store the scene has.
  inline static std::recursive_mutex fileLock_{};
};

}  // namespace sw
