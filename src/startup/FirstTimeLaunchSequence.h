#pragma once
// Start-up provisioning, placed in the start-up scene. Before its first frame, at every launch:
//   0. a change left half-done by a killed game is completed from the journal (ChangeJournal),
//      and the temporary files of interrupted saves are removed;
//   1. the AssetBundles folder is created if missing;
//   2. the catalogue files, premade planes, rewarded planes and built-in textures in the persistent
//      directory are restored from the built-in resources (CreateDefaultJsonFilesInPersistentPath),
//      and PlayerData.json is copied from the built-in default if it does not exist;
//   2b. worlds and levels the game ships that the stored progress does not list yet (the
//      tutorials, for a player from before them) are merged in (MergeShippedProgress);
//   3. the rewards of every completed level are applied again (an unlock written into a catalogue
//      file lasts only until the next launch's restore, so it is re-applied right after it).
// On the very first launch ("FirstTimeAppLaunchPerformed" absent) it then seeds the settings and
// 10 crystals and opens "WorkshopTutorial"; on later launches it opens `nextSceneName`. When the
// scene carries the content fetcher, the fetcher is told that scene instead and opens it once the
// downloads allow.
//
// Files the player made (saved planes, painted textures, PlayerData.json) and files no built-in
// resource names are left alone.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class FirstTimeLaunchSequence : public Component {
 public:
  SW_COMPONENT(FirstTimeLaunchSequence)

  // The scene opened after a launch that is not the first; "" opens none (another start-up
  // component moves on).
  std::string nextSceneName = "MainMenu";

  void Reflect(FieldVisitor& v) override { v("nextSceneName", nextSceneName); }
  // Provisioning, then the first-launch seeding and the next scene. A provisioning failure is
  // logged and reported for the next screen (StartupProblems), the first launch is not seeded or
  // marked, and the launch goes on to `nextSceneName`.
  void Start() override;

  // Steps 1 to 3 above (the rewards through the player-data store of the running scene). Throws
  // IoError when a file cannot be written or a built-in resource the game needs is missing, and
  // the player-data store's errors when PlayerData.json cannot be read.
  static void LaunchReset();
  // Step 0 above: returns what the journal completed ("" when nothing was left half-done).
  static std::string RecoverInterruptedChanges();
  // Step 2 above.
  static void CreateDefaultJsonFilesInPersistentPath();
  // Step 2b above: when the shipped catalogue names a world or level the stored progress lacks,
  // the stored progress is carried into the shipped catalogue (completion and pickups kept by
  // name, money untouched); worlds the player has that the game does not ship (downloaded ones)
  // are kept after it. Returns whether anything was merged. Nothing is written otherwise.
  static bool MergeShippedProgress();
  // On the first launch only: "MasterVolume" = 1.0, "InvertYAxis" = 1, "CrystalCurrency" = 10,
  // "FirstTimeAppLaunchPerformed" = 1, then the store is saved. Returns whether it seeded.
  static bool SeedFirstLaunch();
};

}  // namespace sw
