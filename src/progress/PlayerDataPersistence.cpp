/*
 * Answers questions about the player's money, crystals and level progress and stores their
 * changes. Money and progress share one JSON record; crystals and bought products are integers in
 * the preference store. Queries share a read-only record from Current, while changes edit a
 * private copy under fileLock_, validate it and replace the whole file. AdjustPlayerMoneyWith and
 * SetCompletedRequiredPickups hand their writes to ChangeJournal, because several things must
 * change together. Events are raised only after the change is stored and the lock released, so a
 * listener that asks again gets the new value. CheckFileAtLaunch has to run before the first
 * query.
 */
#include "progress/PlayerDataPersistence.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <exception>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/LaunchNotices.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/RecordFile.h"
#include "platform/core/RecordText.h"
#include "platform/core/Storage.h"
#include "progress/PartUnlock.h"
#include "progress/ProgressRules.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"

namespace sw {

SW_REGISTER_COMPONENT(PlayerDataPersistence)

namespace {

constexpr std::string_view kFileName = GlobalNames::PlayerDataFileName;

// Throws std::out_of_range when `balance` + `amount` is not a balance a player data file may hold.
float MoneyAfter(float balance, float amount) {
  const float result = balance + amount;
  // The finite tests are needed besides the range test: a NaN compares false with everything, so
  // `fabs(result) > kMaxPlayerMoney` alone would let it through. A result of exactly plus or minus
  // the limit is allowed.
  if (!std::isfinite(amount) || !std::isfinite(result) || std::fabs(result) > kMaxPlayerMoney)
    throw std::out_of_range("Adding " + FloatText(amount) + "$ to the balance of " + FloatText(balance) +
                            "$ would leave it outside -" + FloatText(kMaxPlayerMoney) + " to " +
                            FloatText(kMaxPlayerMoney) + "$; the money was not changed");
  return result;
}

// Sets an integer preference and saves the store; when the save fails, the key is put back as
// it was (so Get and the file agree) and the error propagates.
void SetIntAndSave(std::string_view key, int value) {
  PreferenceStore& store = PreferenceStore::Instance();
  // Both old values are taken before SetInt changes them. HasKey is asked separately because
  // GetInt gives 0 both for a missing key and for a stored 0, and the rollback must tell them
  // apart.
  const bool had = store.HasKey(key);
  const int old = store.GetInt(key, 0);
  store.SetInt(key, value);
  try {
    store.Save();
  } catch (...) {
    if (had)
      store.SetInt(key, old);
    else
      store.DeleteKey(key);
    throw;
  }
}

// Both sets grow over successive calls: AddWorlds first fills them from the stored worlds with
// `refuseRepeats` false, then passes the new worlds with it true. If the stored progress has level
// "L1", a new world that also has an "L1" throws. Worlds and levels use separate sets, so a level
// may share a world's name.
void AddNames(const std::vector<WorldData>& worlds, std::unordered_set<std::string>& worldNames,
              std::unordered_set<std::string>& levelNames, bool refuseRepeats) {
  for (const auto& world : worlds) {
    // The insert stands left of `&&` so that it runs in both modes; the other way round, the first
    // call would record nothing.
    if (!worldNames.insert(world.Name).second && refuseRepeats)
      throw ProgressError("A world named " + Quoted(world.Name) +
                          " is already in the progress; world names must be unique");
    for (const auto& level : world.Levels)
      if (!levelNames.insert(level.Name).second && refuseRepeats)
        throw ProgressError("A level named " + Quoted(level.Name) +
                            " is already in the progress; level names must be unique over all worlds");
  }
}

}  // namespace

// ---- the file ----

std::string PlayerDataPersistence::PlayerDataPath() {
  return GlobalNames::PlayerDataPath(PersistentDirectory::Path());
}

// Screens ask about progress many times a frame (every level button, every world), and every
// answer must be what the file on disk says now. Reading and parsing the whole catalogue for each
// costs a hundred times more than asking the file system whether the file changed; so the last
// record read is kept with the file's stamp (which file, its size, its times) and used again only
// while the file still has that stamp and had it settled when it was read (fs::StampSettled: a
// change in the same clock tick as the one before might not move the stamp). Anything else reads
// the file again; a file that cannot be read is never kept.
namespace {
struct PlayerDataCopy {
  std::string path;
  fs::FileStamp stamp;
  std::shared_ptr<const PlayerData> data;
};
// One copy serves the whole process, as there is one file. It has no lock of its own, so it may be
// touched only while fileLock_ is held.
PlayerDataCopy& KeptCopy() {
  static PlayerDataCopy copy;
  return copy;
}
}  // namespace

std::shared_ptr<const PlayerData> PlayerDataPersistence::CurrentUnlocked() {
  const std::string path = PlayerDataPath();
  PlayerDataCopy& kept = KeptCopy();
  // The clock is read before the stamp and the text. A later time could make a file that changed
  // just before the read look settled, and a further change in the same tick would then go
  // unnoticed.
  const std::int64_t now = fs::StampClockNs();
  const std::optional<fs::FileStamp> before = fs::Stamp(path);
  if (kept.data && before && kept.path == path && kept.stamp == *before) return kept.data;
  // Dropped before the read, so that a read that throws leaves no old record behind. Callers still
  // holding the old record keep it alive through their own pointer.
  kept.data.reset();
  auto data = std::make_shared<const PlayerData>(ReadPlayerDataFile(ReadRecordFileText(path), kFileName));
  // Kept only when the stamp taken before the read still holds after it and had settled.
  if (before && fs::StampSettled(*before, now) && fs::Stamp(path) == before)
    kept = PlayerDataCopy{path, *before, data};
  return data;
}

// The lock covers only the lookup. The caller may read the record after it is released, because
// the record is const and a later change makes a new one instead of editing it. What the caller
// holds is therefore a snapshot.
std::shared_ptr<const PlayerData> PlayerDataPersistence::Current() {
  std::lock_guard lock(fileLock_);
  return CurrentUnlocked();
}

// Returns a copy for the caller to edit. The kept record must stay as the file has it, or a change
// that fails halfway would show up in later queries.
PlayerData PlayerDataPersistence::ReadUnlocked() {
  return *CurrentUnlocked();
}

// Validation comes first, so a refused record touches neither the file nor the kept copy. The kept
// copy is dropped before the write, so the next query reads the file again whether the write
// succeeded or threw.
void PlayerDataPersistence::WriteUnlocked(const PlayerData& playerData) {
  ValidatePlayerData(playerData, kFileName);
  KeptCopy().data.reset();
  fs::WriteTextAtomic(PlayerDataPath(), WriteRecordText(playerData));  // WriteRecord's compact text
}

void PlayerDataPersistence::CheckFileAtLaunch() {
  const std::string path = PlayerDataPath();
  if (!fs::Exists(path)) return;
  const std::string copy = path + ".last-good";
  std::lock_guard lock(fileLock_);
  // Declared outside the try because a sound file's text is needed afterwards, to compare with the
  // last good copy and to replace it.
  std::string text;
  try {
    text = ReadRecordFileText(path);
    ReadPlayerDataFile(text, kFileName);
  } catch (const std::exception& damage) {
    // The stamp is eight digits, a hyphen and six digits, 15 characters and a terminator, so it
    // fits in the 32 bytes.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string aside = path + ".damaged-" + stamp;
    // The damaged file leaves its place before the restore is tried. If the restore then fails, no
    // file is at `path`, which is the state provisioning needs to create the default one.
    fs::Rename(path, aside);
    bool restored = false;
    try {
      const std::string good = ReadRecordFileText(copy);
      // The copy must pass the same check as the file it replaces. `restored` is set only after
      // the write returned, so a failure at any of the three steps gives the message about
      // starting again.
      ReadPlayerDataFile(good, kFileName);
      fs::WriteTextAtomic(path, good);
      restored = true;
    } catch (const std::exception& e) {
      Log::Error(std::string("The last good copy of the player data cannot be used: ") + e.what());
    }
    Log::Error(std::string(damage.what()) + "; it was moved to '" + aside + "'" +
               (restored ? " and its last good copy restored" : " and the game starts a new one"));
    // The player is shown only the file name: `rfind('/') + 1` skips the folder part, and with no
    // slash npos + 1 wraps to 0 and keeps the whole string.
    LaunchNotices::Add(
        restored ? "Your money and progress file was damaged on disk. It has been restored from its "
                   "last good copy, made when the game was last started."
                 : "Your money and progress file was damaged on disk and there was no good copy to "
                   "restore; you start again with the starting money. The damaged file was kept as '" +
                       aside.substr(aside.rfind('/') + 1) + "'.");
    return;
  }
  // The copy is read only when it exists, and rewritten only when its text differs, so a launch
  // with unchanged progress writes nothing. A copy that cannot be read counts as out of date and
  // is replaced.
  const bool copyIsCurrent = fs::Exists(copy) && [&] {
    try {
      return ReadRecordFileText(copy) == text;
    } catch (const IoError&) {
      return false;
    }
  }();
  if (!copyIsCurrent) fs::WriteTextAtomic(copy, text);
}

// When `change` throws, WriteUnlocked is not reached and the file stays as it was, so a change may
// check and edit in any order. The lock spans the read and the write; otherwise two changes could
// start from the same record and one would be lost.
template <class Change>
void PlayerDataPersistence::Modify(Change&& change) {
  std::lock_guard lock(fileLock_);
  PlayerData data = ReadUnlocked();
  change(data);
  WriteUnlocked(data);
}

PlayerData PlayerDataPersistence::LoadPlayerData() {
  std::lock_guard lock(fileLock_);
  return ReadUnlocked();
}

void PlayerDataPersistence::SavePlayerData(const PlayerData& playerData) {
  std::lock_guard lock(fileLock_);
  WriteUnlocked(playerData);
}

// ---- money ----

float PlayerDataPersistence::GetPlayerMoney() {
  return Current()->Money;
}

void PlayerDataPersistence::SetPlayerMoney(float amount) {
  // The new balance is passed as the old one with 0 added, purely to run the same limit checks; a
  // NaN or infinite amount shows up in the sum and is refused.
  Modify([&](PlayerData& data) { data.Money = MoneyAfter(amount, 0); });
}

// When Modify throws, the event is not raised, so listeners hear only of amounts that were really
// stored.
void PlayerDataPersistence::AdjustPlayerMoney(float amount) {
  Modify([&](PlayerData& data) { data.Money = MoneyAfter(data.Money, amount); });
  EventAggregator::Instance().PlayerMoneyModifiedEvent.Invoke(amount);
}

// The first MoneyAfter is a rehearsal whose result is dropped. The lock is not held while
// `fileStep` runs, so AdjustPlayerMoney computes from the balance stored at that later moment, not
// from the one checked here.
void PlayerDataPersistence::AdjustPlayerMoneyAfter(float amount, const std::function<void()>& fileStep) {
  MoneyAfter(GetPlayerMoney(), amount);  // the file is readable and the change allowed
  fileStep();
  AdjustPlayerMoney(amount);
}

void PlayerDataPersistence::AdjustPlayerMoneyWith(float amount, std::vector<JournalFileStep> files,
                                                  std::string_view what) {
  {
    std::lock_guard lock(fileLock_);
    PlayerData data = ReadUnlocked();
    data.Money = MoneyAfter(data.Money, amount);
    // Checked here because this path bypasses WriteUnlocked, which otherwise does it. It happens
    // before the journal is applied, so a refused record also stops the caller's file steps.
    ValidatePlayerData(data, kFileName);
    JournalRecord change;
    change.What = std::string(what);
    change.Files = std::move(files);
    // The player data is one more file step, after the caller's own. The kept copy is not dropped
    // here; the new file's stamp is what makes the next query read it again.
    change.Files.push_back(ChangeJournal::WriteStep(PlayerDataPath(), WriteRecordText(data)));
    ChangeJournal::Apply(change);
  }
  EventAggregator::Instance().PlayerMoneyModifiedEvent.Invoke(amount);
}

bool PlayerDataPersistence::CanAffordMoney(float amount) {
  return GetPlayerMoney() >= amount;
}

// ---- crystals ----

int PlayerDataPersistence::GetCrystalsCurrency() {
  return PreferenceStore::Instance().GetInt(GlobalNames::CrystalCurrency, 0);
}

void PlayerDataPersistence::AdjustCrystalsCurrency(int amount) {
  // The sum is made in 64 bits so that it cannot overflow before it is tested: 2147483647 + 1
  // gives 2147483648, which is above the 32-bit maximum and throws.
  const std::int64_t balance = GetCrystalsCurrency();
  const std::int64_t result = balance + amount;
  if (result < std::numeric_limits<std::int32_t>::min() || result > std::numeric_limits<std::int32_t>::max())
    throw std::out_of_range("Adding " + std::to_string(amount) + " crystals to " + std::to_string(balance) +
                            " would overflow the crystal balance; it was not changed");
  SetIntAndSave(GlobalNames::CrystalCurrency, static_cast<int>(result));
  // The same event serves dollars and crystals and carries only the amount, so a listener cannot
  // tell from it which balance changed.
  EventAggregator::Instance().PlayerMoneyModifiedEvent.Invoke(static_cast<float>(amount));
}

bool PlayerDataPersistence::CanAffordCrystals(int amount) {
  return GetCrystalsCurrency() >= amount;
}

void PlayerDataPersistence::BuyProductWithCrystals(std::string_view id, int cost) {
  const auto& keys = GlobalNames::GamePreferenceKeys;
  if (id.empty())
    throw std::invalid_argument(
        "BuyProductWithCrystals: the product ID is empty; nothing can be marked bought");
  // Product ids share one store with the game's own preferences, so an id equal to one of those
  // keys would overwrite that preference with 1.
  if (std::find(keys.begin(), keys.end(), id) != keys.end())
    throw std::invalid_argument("BuyProductWithCrystals: " + Quoted(id) +
                                " is one of the game's own preference keys, not a product ID");
  const std::int64_t balance = GetCrystalsCurrency();
  // A negative cost would add crystals. Past this test the cost lies between 0 and the balance, so
  // the subtraction below cannot overflow or go negative: 100 crystals less a cost of 30 leaves
  // 70.
  if (cost < 0 || balance < cost)
    throw std::out_of_range("A price of " + std::to_string(cost) + " crystals cannot be paid from " +
                            std::to_string(balance) + "; nothing was bought");
  // SetIntAndSave is not used because it saves after each key, and the two values must reach the
  // disk in one save.
  PreferenceStore& store = PreferenceStore::Instance();
  const bool hadProduct = store.HasKey(id);
  const int oldProduct = store.GetInt(id, 0);
  store.SetInt(GlobalNames::CrystalCurrency, static_cast<int>(balance - cost));
  store.SetInt(id, 1);
  try {
    store.Save();  // one transaction: both or neither
  } catch (...) {
    // The store in memory already holds both new values, so both are put back; otherwise queries
    // would report a purchase that was not saved, and a later save could store it.
    store.SetInt(GlobalNames::CrystalCurrency, static_cast<int>(balance));
    if (hadProduct)
      store.SetInt(id, oldProduct);
    else
      store.DeleteKey(id);
    throw;
  }
  EventAggregator::Instance().PlayerMoneyModifiedEvent.Invoke(static_cast<float>(-cost));
  EventAggregator::Instance().ProductUnlockedEvent.Invoke();
}

// ---- products ----

void PlayerDataPersistence::UnlockProduct(std::string_view id) {
  const auto& keys = GlobalNames::GamePreferenceKeys;
  if (id.empty())
    throw std::invalid_argument("UnlockProduct: the product ID is empty; nothing can be marked bought");
  if (std::find(keys.begin(), keys.end(), id) != keys.end())
    throw std::invalid_argument("UnlockProduct: " + Quoted(id) +
                                " is one of the game's own preference keys, not a product ID");
  SetIntAndSave(id, 1);
  EventAggregator::Instance().ProductUnlockedEvent.Invoke();
}

bool PlayerDataPersistence::IsProductUnlocked(std::string_view id) {
  return !id.empty() && PreferenceStore::Instance().HasKey(id) &&
         PreferenceStore::Instance().GetInt(id, 0) == 1;
}

// The lookup returns nothing for a missing key, so the rules can tell it from a stored 0. It
// captures nothing and asks the store at each call, so it sees purchases made after it was
// created.
PreferenceIntLookup PlayerDataPersistence::StoredPreferences() {
  return [](std::string_view key) -> std::optional<std::int32_t> {
    const PreferenceStore& store = PreferenceStore::Instance();
    if (!store.HasKey(key)) return std::nullopt;
    return store.GetInt(key, 0);
  };
}

// ---- progress ----

Progress PlayerDataPersistence::GetProgress() {
  return Current()->Progress;
}

void PlayerDataPersistence::SetProgress(const Progress& newProgress) {
  Modify([&](PlayerData& data) { data.Progress = newProgress; });
}

// The template is put in an otherwise default PlayerData only because the validation takes a whole
// record. It has to pass before the rewards are applied, since those write part files that a later
// throw would not undo.
Progress PlayerDataPersistence::PatchProgress(const Progress& oldProgress, const Progress& newTemplate) {
  PlayerData check;
  check.Progress = newTemplate;
  ValidatePlayerData(check, "newer world catalogue");
  Progress merged = ProgressRules::MergeProgress(oldProgress, newTemplate);
  UnlockRewardsForCompletedLevels(ProgressRules::AllLevels(merged));
  return merged;
}

void PlayerDataPersistence::PatchProgress(const Progress& newTemplate) {
  // Called with two arguments, this picks the static overload, so the merge and its rewards run
  // while Modify holds the lock.
  Modify([&](PlayerData& data) { data.Progress = PatchProgress(data.Progress, newTemplate); });
}

void PlayerDataPersistence::AddWorlds(const std::vector<WorldData>& newWorlds) {
  Modify([&](PlayerData& data) {
    std::unordered_set<std::string> worldNames;
    std::unordered_set<std::string> levelNames;
    // Repeats among the stored worlds are tolerated here: they are not this call's doing and
    // should not block adding new ones. Both calls come before the insert, so a refused name
    // leaves nothing added.
    AddNames(data.Progress.Worlds, worldNames, levelNames, false);
    AddNames(newWorlds, worldNames, levelNames, true);
    data.Progress.Worlds.insert(data.Progress.Worlds.end(), newWorlds.begin(), newWorlds.end());
  });
}

void PlayerDataPersistence::SetLevelToComplete(std::string_view levelName) {
  Modify([&](PlayerData& data) { ProgressRules::CompleteLevel(data.Progress, levelName); });
}

void PlayerDataPersistence::SetCompletedRequiredPickups(std::string_view levelName,
                                                        int numberOfCompletedPickups) {
  if (numberOfCompletedPickups < 0)
    throw std::invalid_argument("SetCompletedRequiredPickups: " + std::to_string(numberOfCompletedPickups) +
                                " pickups for level " + Quoted(levelName) + "; a run collects 0 or more");
  // Declared outside the locked block because the event after it needs the amount.
  int crystals = 0;
  {
    std::lock_guard lock(fileLock_);
    PlayerData data = ReadUnlocked();
    LevelData& level = ProgressRules::GetLevel(data.Progress, levelName);
    // Compared before the next line raises the best. With a best of 3, a run of 5 pays 5 crystals
    // and makes the best 5; a following run of 4 pays 0 and leaves it at 5.
    if (level.PickupsCompleted < numberOfCompletedPickups) crystals = numberOfCompletedPickups;
    level.PickupsCompleted = std::max(level.PickupsCompleted, numberOfCompletedPickups);
    ValidatePlayerData(data, kFileName);
    const std::int64_t balance = GetCrystalsCurrency();
    const std::int64_t result = balance + crystals;
    // Only the upper limit needs a test, because `crystals` is never negative here.
    if (result > std::numeric_limits<std::int32_t>::max())
      throw std::out_of_range("Adding " + std::to_string(crystals) + " crystals to " +
                              std::to_string(balance) +
                              " would overflow the crystal balance; the run was not recorded");
    JournalRecord change;
    change.What = "Recording the pickups of " + std::string(levelName);
    change.Files.push_back(ChangeJournal::WriteStep(PlayerDataPath(), WriteRecordText(data)));
    // The balance joins the journal only when it changes; the value written is the new total, not
    // the amount added.
    if (crystals != 0)
      change.Preferences.push_back({std::string(GlobalNames::CrystalCurrency), static_cast<int>(result)});
    ChangeJournal::Apply(change);
  }
  EventAggregator::Instance().PlayerMoneyModifiedEvent.Invoke(static_cast<float>(crystals));
}

bool PlayerDataPersistence::HasCompletedLevel(const Progress& progress, std::string_view levelName) {
  return ProgressRules::GetLevel(progress, levelName).Completed;
}
int PlayerDataPersistence::GetRequiredPickups(const Progress& progress, std::string_view levelName) {
  return ProgressRules::GetLevel(progress, levelName).RequiredPickups;
}
Unlockable PlayerDataPersistence::GetLevelUnlock(const Progress& progress, std::string_view levelName) {
  return ProgressRules::GetLevel(progress, levelName).Unlock;
}
LevelData PlayerDataPersistence::GetLevelData(const Progress& progress, std::string_view levelName) {
  return ProgressRules::GetLevel(progress, levelName);
}
LevelData PlayerDataPersistence::GetLevelData(const PlayerData& playerData, std::string_view levelName) {
  return GetLevelData(playerData.Progress, levelName);
}

bool PlayerDataPersistence::HasCompletedLevel(std::string_view levelName) {
  return HasCompletedLevel(Current()->Progress, levelName);
}
int PlayerDataPersistence::GetRequiredPickups(std::string_view levelName) {
  return GetRequiredPickups(Current()->Progress, levelName);
}
Unlockable PlayerDataPersistence::GetLevelUnlock(std::string_view levelName) {
  return GetLevelUnlock(Current()->Progress, levelName);
}
// Returning by value matters: the record from Current is held only until the end of this
// expression, so a reference into it could outlive it.
LevelData PlayerDataPersistence::GetLevelData(std::string_view levelName) {
  return GetLevelData(Current()->Progress, levelName);
}

std::optional<std::string> PlayerDataPersistence::GetWorldName(std::string_view levelName) {
  return ProgressRules::GetWorldName(Current()->Progress, levelName);
}

std::string PlayerDataPersistence::GetNextLevelInWorld(std::string_view currentLevelName) {
  return ProgressRules::GetNextLevelInWorld(Current()->Progress, currentLevelName);
}

// ---- access rules ----

bool PlayerDataPersistence::IsWorldBought(const WorldData& world) {
  return ProgressRules::IsWorldBought(world, StoredPreferences());
}

bool PlayerDataPersistence::IsWorldUnlocked(std::string_view worldName) {
  // Kept in a local because `progress` and `world` point into the record. Without it the record
  // could be freed as soon as another query replaced the kept copy.
  const std::shared_ptr<const PlayerData> data = Current();
  const Progress& progress = data->Progress;
  const WorldData* world = ProgressRules::FindWorld(progress, worldName);
  if (world == nullptr) throw ProgressError("No world is named " + Quoted(worldName));
  return ProgressRules::IsWorldUnlocked(*world, progress);
}

bool PlayerDataPersistence::CanPlayLevel(std::string_view levelName) {
  return ProgressRules::CanPlayLevel(Current()->Progress, levelName, StoredPreferences());
}

// ---- rewards ----

int PlayerDataPersistence::UnlockRewardsForCompletedLevels() {
  return UnlockRewardsForCompletedLevels(ProgressRules::AllLevels(GetProgress()));
}

// Repeating this is harmless, as a part whose flag is already set is not written again. With three
// completed levels whose rewards are parts, one of them with a missing file, two are applied and
// the result is 1.
int PlayerDataPersistence::UnlockRewardsForCompletedLevels(std::span<const LevelData> levels) {
  int skipped = 0;
  for (const LevelData& level : levels) {
    const Unlockable& unlock = level.Unlock;
    // Levels not yet completed and levels without a full reward entry are passed over without
    // counting as skipped.
    if (!level.Completed || unlock.UnlockType.empty() || unlock.PartName.empty()) continue;
    // The try is inside the loop so that one bad reward does not stop the rest. Converting the
    // type name is inside it too, so an unknown name is logged and counted like a missing file.
    try {
      const UnlockType type = unlock.UnlockTypeEnum();
      if (type == UnlockType::RewardedPlane) continue;  // given once, when the level was won
      PartUnlock::UnlockPart(type, unlock.PartName);
    } catch (const std::exception& e) {
      ++skipped;
      Log::Warning("Level " + Quoted(level.Name) + ": its reward " + Quoted(unlock.PartName) + " (" +
                   unlock.UnlockType + ") was skipped: " + e.what());
    }
  }
  return skipped;
}

}  // namespace sw
