/*
 * Gives progress tests a clean state and short ways to build worlds and levels, then puts them on
 * disk. The write helpers go straight to files and the read helpers parse those files again, so a
 * test can compare what the store says with what was really saved. SetUp must run before any of
 * them, because it ties the global state to the test's folder. TearDown resets that state again
 * while the folder object still exists.
 */
#pragma once
// A fresh persistent folder and preference store for each test, with helpers that write tiny
// player data, catalogue and plane files into it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "progress/PartUnlock.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/CatalogueRecords.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneRecords.h"
#include "support/ResetAll.h"

namespace sw::test {

// Every other member keeps its default, so a level has no pickups and no requirements unless a
// test sets them.
inline LevelData Level(std::string name, bool completed = false, Unlockable unlock = {}) {
  LevelData level;
  level.Name = std::move(name);
  level.Completed = completed;
  level.Unlock = std::move(unlock);
  return level;
}

// The completed flag is taken as given and not worked out from the levels, so a test can also
// build a world whose flag disagrees with them.
inline WorldData World(std::string name, std::vector<LevelData> levels, bool completed = false) {
  WorldData world;
  world.Name = std::move(name);
  world.Levels = std::move(levels);
  world.Completed = completed;
  return world;
}

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetAll(folder.Path());
    Log::SetEchoToStderr(false);
  }
  void TearDown() override {
    // The engine is reset before the rest, and both happen before the folder member is destroyed,
    // since googletest calls TearDown ahead of the fixture's destructor.
    Engine::Get().Reset();
    Log::SetEchoToStderr(true);
    test::ResetAll();
  }

  PlayerDataPersistence& Store() { return PlayerDataPersistence::Instance(); }
  PreferenceStore& Preferences() { return PreferenceStore::Instance(); }

  void WritePlayerData(const PlayerData& data) {
    // Writes past the store, as another program would. WriteRecord doesn't check ranges or names,
    // so the caller has to supply values that the store will accept.
    fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), WriteRecord(data));
  }
  PlayerData ReadPlayerData() {
    // Parses the file itself, so a change held only in the store's memory would not show up here.
    return ReadPlayerDataFile(fs::ReadText(PlayerDataPersistence::PlayerDataPath()), "PlayerData.json");
  }
  void WriteProgress(std::vector<WorldData> worlds, float money = 0) {
    PlayerData data;
    data.Money = money;
    data.Progress.Worlds = std::move(worlds);
    WritePlayerData(data);
  }

  // A catalogue file of the kind `type` names, <name>.json in its saved folder.
  void WriteRewardFile(UnlockType type, std::string_view name, bool unlocked = false) {
    const std::string path = PartUnlock::GetJsonFilePath(type, name);
    // Cuts the path at its last slash to get the folder, which may not exist yet in a fresh test
    // folder.
    fs::CreateDirectories(path.substr(0, path.rfind('/')));
    PlanePartButtonData button;
    button.PlanePartData.TemplateName = "Template" + std::string(name);
    button.PlanePartData.AssetBundleName = "parts";
    button.PlanePartData.Cost = 25;
    button.NameText = "Shown " + std::string(name);  // the shop's name, unlike the file name
    button.DisplayCameraDistance = 2.5f;
    button.Unlocked = unlocked;
    // Each part kind has its own record type around the same button data, and the empty braces
    // leave the kind's own data at defaults. Premade planes use a different record, and rewarded
    // planes are whole plane files with no Unlocked flag, so `unlocked` has no effect on them.
    switch (type) {
      case UnlockType::Lift:
        return fs::WriteTextAtomic(path, WriteRecord(LiftPartButtonData{button, {}}));
      case UnlockType::Thrust:
        return fs::WriteTextAtomic(path, WriteRecord(ThrustPartButtonData{button, {}}));
      case UnlockType::Structural:
        return fs::WriteTextAtomic(path, WriteRecord(StructuralPartButtonData{button}));
      case UnlockType::Rudder:
        return fs::WriteTextAtomic(path, WriteRecord(RudderPartButtonData{button, {}}));
      case UnlockType::PremadePlane: {
        PremadePlaneButtonData plane;
        plane.ButtonText = "Buy " + std::string(name);
        plane.PlaneName = "Premade" + std::string(name);
        plane.DisplayCameraDistance = 3.5f;
        plane.Unlocked = unlocked;
        return fs::WriteTextAtomic(path, WriteRecord(plane));
      }
      case UnlockType::RewardedPlane:
        return WritePlane(GlobalNames::SavedRewardedPlanesPath(folder.Path()), name, "Reward");
    }
  }

  // The Unlocked flag of a catalogue file.
  bool IsUnlockedOnDisk(UnlockType type, std::string_view name) {
    const std::string text = fs::ReadText(PartUnlock::GetJsonFilePath(type, name));
    if (type == UnlockType::PremadePlane) return ReadRecord<PremadePlaneButtonData>(text).Unlocked;
    // Works for all four part kinds because they share the PlanePartButtonData member, and members
    // that this record doesn't know are skipped.
    return ReadRecord<StructuralPartButtonData>(text).PlanePartButtonData.Unlocked;
  }

  // A one-part plane file <name>.json in `folder`, its root template named `rootTemplate`.
  static void WritePlane(const std::string& planeFolder, std::string_view name,
                         std::string_view rootTemplate) {
    PlaneTreeJsonFormat plane;
    PlanePartData root;
    root.TemplateName = std::string(rootTemplate);
    root.PartID = "root";
    plane.PlaneParts = {root};
    // The ID must match the root's PartID above, as it ties the structural data to that part.
    plane.StructuralParts = {StructuralPartData{"root"}};
    plane.PlanePresentationData.PlaneName = std::string(name);
    plane.PlanePresentationData.DisplayCameraDistance = 4.5f;
    fs::CreateDirectories(planeFolder);
    fs::WriteTextAtomic(fs::Join(planeFolder, std::string(name) + ".json"), WriteRecord(plane));
  }

  std::string SavedPlanePath(std::string_view name) {
    return fs::Join(GlobalNames::SavedPlanesPath(folder.Path()), std::string(name) + ".json");
  }

  // Googletest builds a new fixture for each test, so each gets a folder of its own.
  TempFolder folder;
};

}  // namespace sw::test
