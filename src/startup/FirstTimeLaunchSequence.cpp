#include "startup/FirstTimeLaunchSequence.h"

#include <array>
#include <filesystem>
#include <set>
#include <utility>

#include "content/BundleFetcher.h"
#include "plane/BuiltInTexture.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ChangeJournal.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Storage.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/GlobalNames.h"
#include "shared/PlayerDataRecords.h"
#include "shared/StartupProblems.h"
#include "shared/TextureFile.h"

namespace sw {

SW_REGISTER_COMPONENT(FirstTimeLaunchSequence)

namespace {

constexpr float kFirstMasterVolume = 1.0f;  // full volume
constexpr int kFirstInvertYAxis = 1;        // the vertical axis starts inverted
constexpr int kFirstCrystals = 10;          // the crystal balance a new player starts with

// Whether `path` already holds exactly `content` (then rewriting it would change nothing).
template <class Bytes>
bool HoldsExactly(const std::string& path, const Bytes& content) {
  if (!fs::Exists(path) || fs::IsDirectory(path)) return false;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size != content.size()) return false;
  const std::vector<std::uint8_t> existing = fs::ReadBytes(path);
  return std::equal(existing.begin(), existing.end(), reinterpret_cast<const std::uint8_t*>(content.data()));
}

// Every text of a built-in folder, as <destination>/<name>.json. A file that already holds the
// shipped text is left as it is; any other is replaced in one step.
void RestoreTexts(std::string_view resourceFolder, const std::string& destination) {
  const auto texts = Resources::LoadAllTexts(resourceFolder);
  if (texts.empty()) return;
  fs::CreateDirectories(destination);
  for (const auto& [name, text] : texts) {
    if (!fs::IsPlainFileName(name) || name.front() == '.') continue;
    const std::string path = fs::Join(destination, name + ".json");
    if (!HoldsExactly(path, text)) fs::WriteTextAtomic(path, text);
  }
}

void RestoreTextures(const std::string& destination) {
  fs::CreateDirectories(destination);
  const std::string_view folder = GlobalNames::ResourcesTexturesRelativePath;
  for (const std::string& file : Resources::List(folder, "*.png")) {
    const std::string name = std::filesystem::path(file).stem().string();
    const auto png = Resources::LoadBytes(folder, file);
    if (!png) continue;
    const TexturePixels pixels = DecodeBuiltInTexture(*png, fs::Join(folder, file));
    if (!HoldsExactly(fs::Join(destination, name), pixels.rgba)) WriteTextureFile(destination, name, pixels);
  }
}

}  // namespace

void FirstTimeLaunchSequence::Start() {
  bool complete = true;
  try {
    LaunchReset();
  } catch (const std::exception& e) {
    // The player hears of it on the next screen; the first launch stays unmarked, so the next
    // launch provisions and seeds again.
    Log::Error(std::string("start-up provisioning failed: ") + e.what());
    StartupProblems::Report(std::string("Some of the game's files could not be prepared (") + e.what() +
                            "). The game will try again at the next launch.");
    complete = false;
  }
  const std::string next =
      complete && SeedFirstLaunch() ? std::string(GlobalNames::WorkshopTutorialScene) : nextSceneName;
  // With the content fetcher in the scene, it opens the next scene once the downloads are done or
  // the player moves on; opening it here would end the downloads.
  if (BundleFetcher* fetcher = BundleFetcher::Existing()) {
    fetcher->nextSceneName = next;
  } else if (!next.empty()) {
    Engine::Get().LoadScene(next);
  }
}

void FirstTimeLaunchSequence::LaunchReset() {
  RecoverInterruptedChanges();
  PlayerDataPersistence::CheckFileAtLaunch();
  fs::CreateDirectories(UtilsPersistence::AssetBundleLocalPath());
  CreateDefaultJsonFilesInPersistentPath();
  PlayerDataPersistence::CheckFileAtLaunch();  // a file provisioning just made gets its copy too
  MergeShippedProgress();
  // The restore has just reset every Unlocked flag to the shipped one: apply the rewards the
  // player has earned again.
  PlayerDataPersistence::Instance().UnlockRewardsForCompletedLevels();
}

std::string FirstTimeLaunchSequence::RecoverInterruptedChanges() {
  std::string completed = ChangeJournal::RollForward();
  if (const int removed = fs::RemoveInterruptedWrites(UtilsPersistence::PersistentPath()); removed > 0)
    Log::Info("start-up: removed " + std::to_string(removed) + " temporary file(s) of interrupted saves");
  return completed;
}

void FirstTimeLaunchSequence::CreateDefaultJsonFilesInPersistentPath() {
  const std::string& p = UtilsPersistence::PersistentPath();
  const std::array<std::pair<std::string_view, std::string>, 7> folders = {{
      {GlobalNames::LiftButtonsRelativePath, GlobalNames::SavedLiftButtonsPath(p)},
      {GlobalNames::RudderButtonsRelativePath, GlobalNames::SavedRudderButtonsPath(p)},
      {GlobalNames::StructuralButtonsRelativePath, GlobalNames::SavedStructuralButtonsPath(p)},
      {GlobalNames::ThrustButtonsRelativePath, GlobalNames::SavedThrustButtonsPath(p)},
      {GlobalNames::PremadePlaneButtonsRelativePath, GlobalNames::SavedPremadePlaneButtonsPath(p)},
      {GlobalNames::ResourcesPremadePlanesRelativePath, GlobalNames::SavedPremadePlanesPath(p)},
      {GlobalNames::ResourcesRewardedPlanesRelativePath, GlobalNames::SavedRewardedPlanesPath(p)},
  }};
  for (const auto& [resourceFolder, destination] : folders) {
    // Every folder exists afterwards, even one the game ships empty.
    fs::CreateDirectories(destination);
    RestoreTexts(resourceFolder, destination);
  }
  RestoreTextures(GlobalNames::SavedTexturesPath(p));
  const std::string playerData = GlobalNames::PlayerDataPath(p);
  if (!fs::Exists(playerData)) {
    const auto text = Resources::LoadText("", GlobalNames::ResourcesPlayerDataName);
    if (!text)
      throw IoError(Resources::PathOf("", GlobalNames::ResourcesPlayerDataName),
                    "the built-in default player data is missing; the game's resources are incomplete");
    fs::WriteTextAtomic(playerData, *text);
  }
}

bool FirstTimeLaunchSequence::MergeShippedProgress() {
  const auto text = Resources::LoadText("", GlobalNames::ResourcesPlayerDataName);
  if (!text) return false;
  const Progress shipped = ReadPlayerDataFile(*text, GlobalNames::ResourcesPlayerDataName).Progress;
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  const Progress stored = store.GetProgress();
  std::set<std::string> storedWorlds, storedLevels, shippedWorlds, shippedLevels;
  for (const WorldData& w : stored.Worlds) {
    storedWorlds.insert(w.Name);
    for (const LevelData& l : w.Levels) storedLevels.insert(l.Name);
  }
  bool missing = false;
  for (const WorldData& w : shipped.Worlds) {
    shippedWorlds.insert(w.Name);
    missing = missing || !storedWorlds.count(w.Name);
    for (const LevelData& l : w.Levels) {
      shippedLevels.insert(l.Name);
      missing = missing || !storedLevels.count(l.Name);
    }
  }
  if (!missing) return false;
  Progress merged = PlayerDataPersistence::PatchProgress(stored, shipped);
  // The merge keeps only the template's worlds: a downloaded world stays the player's.
  for (const WorldData& w : stored.Worlds) {
    if (shippedWorlds.count(w.Name)) continue;
    WorldData kept = w;
    std::erase_if(kept.Levels, [&](const LevelData& l) { return shippedLevels.count(l.Name) > 0; });
    merged.Worlds.push_back(std::move(kept));
  }
  store.SetProgress(merged);
  Log::Info("start-up: the stored progress was merged into the game's newer world and level list");
  return true;
}

bool FirstTimeLaunchSequence::SeedFirstLaunch() {
  if (!UtilsPersistence::IsFirstAppLaunch()) return false;
  PreferenceStore& store = PreferenceStore::Instance();
  store.SetFloat(GlobalNames::MasterVolume, kFirstMasterVolume);
  store.SetInt(GlobalNames::InvertYAxisPref, kFirstInvertYAxis);
  store.SetInt(GlobalNames::CrystalCurrency, kFirstCrystals);
  store.SetInt(GlobalNames::FirstTimeAppLaunchPerformed, 1);
  store.Save();
  return true;
}

}  // namespace sw
