// Start-up provisioning of the persistent directory and the first-launch seeding.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlaneTestSupport.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Log.h"
#include "shared/GlobalNames.h"
#include "shared/StartupProblems.h"
#include "shared/TextureFile.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw {
namespace {

// Each test begins with the empty folder and new preference store of PlaneFixture, so its first
// LaunchReset or LaunchOnce is a true first launch. Later calls in the same test see what the
// earlier ones left behind.
class ProvisioningTest : public test::PlaneFixture {
 protected:
  std::string P(std::string_view relative) { return fs::Join(data().Path(), relative); }
  // Reads from the fixed test data root, not the current resource root, so the expected text stays
  // the same when a test points Resources somewhere else.
  std::string Shipped(std::string_view relative) {
    return fs::ReadText(fs::Join(test::TestDataRoot(), relative));
  }
  // The texture the shipped 4 × 2 picture decodes to: pixel (x, y) = (60x, 100y, 200, 255).
  static std::vector<std::uint8_t> CheckerPixels() {
    // Rows are the outer loop and four bytes make a pixel, giving 4 × 2 × 4 = 32 bytes. Pixel (3,
    // 1) is (180, 100, 200, 255) and starts at byte 4 × (1 × 4 + 3) = 28.
    std::vector<std::uint8_t> out;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        for (int v : {60 * x, 100 * y, 200, 255}) out.push_back(static_cast<std::uint8_t>(v));
    return out;
  }
  // Unlocking shows in the part's own saved button file, so the flag is read from there and not
  // from PlayerData.json.
  bool BodyUnlocked() {
    return UtilsPersistence::LoadTypeFromJsonFile<StructuralPartButtonData>(
               "S_TestBody", UtilsPersistence::SavedStructuralButtonsPath())
        .PlanePartButtonData.Unlocked;
  }
  // Empty builders are enough, because LaunchOnce looks only at the name of the scene that became
  // active.
  void RegisterScenes() {
    Engine::Get().RegisterSceneBuilder("WorkshopTutorial", [](Scene&) {});
    Engine::Get().RegisterSceneBuilder("MainMenu", [](Scene&) {});
  }
  // A start-up scene of one FirstTimeLaunchSequence, run for one frame; the scene it went on to.
  std::string LaunchOnce() {
    // A new scene gives each call its own sequence component, while the persistent folder and the
    // preference store carry over. That is what makes a second call in one test a later launch.
    Engine::Get().ResetScene("Startup");
    scene().CreateObject("FirstTimeLaunchSequence")->AddComponent<FirstTimeLaunchSequence>();
    RunFrames(1);
    return scene().Name();
  }
};

// S_TestBody.json is left out of the text comparison, because applying the level reward changes
// its Unlocked flag and the saved file no longer equals the shipped one.
TEST_F(ProvisioningTest, AnEmptyFolderGetsTheWholeLayout) {
  FirstTimeLaunchSequence::LaunchReset();
  for (const char* folder :
       {"PartButtons/LiftPartButtons", "PartButtons/RudderPartButtons", "PartButtons/StructuralPartButtons",
        "PartButtons/ThrustPartButtons", "PartButtons/PremadePlaneButtons", "SavedPlanes/PremadePlanes",
        "SavedPlanes/RewardedPlanes", "Textures", "AssetBundles"})
    EXPECT_TRUE(fs::IsDirectory(P(folder))) << folder;
  for (const char* file :
       {"PartButtons/LiftPartButtons/L_TestWing.json", "PartButtons/RudderPartButtons/R_TestRudder.json",
        "PartButtons/ThrustPartButtons/T_TestThruster.json",
        "PartButtons/PremadePlaneButtons/TestGliderButton.json"})
    EXPECT_EQ(fs::ReadText(P(file)), Shipped(file)) << file;
  // Planes change folders on the way: the shipped PremadePlanes and RewardedPlanes both land below
  // SavedPlanes.
  EXPECT_EQ(fs::ReadText(P("SavedPlanes/PremadePlanes/TestGlider.json")),
            Shipped("PremadePlanes/TestGlider.json"));
  EXPECT_EQ(fs::ReadText(P("SavedPlanes/RewardedPlanes/TestReward.json")),
            Shipped("RewardedPlanes/TestReward.json"));
  EXPECT_EQ(fs::ReadText(P("PlayerData.json")), Shipped("PlayerData.json"));
  // A shipped picture is stored decoded, as bare RGBA bytes under its name without an extension.
  // The file holds no size, so LoadTexture has to be told 4 × 2.
  EXPECT_EQ(fs::ReadBytes(P("Textures/TestChecker")), CheckerPixels());
  EXPECT_EQ(UtilsPersistence::LoadTexture("TestChecker", 4, 2).rgba, CheckerPixels());
  // The shipped body is locked; the completed test level rewards it, so it is unlocked again.
  EXPECT_TRUE(BodyUnlocked());
}

// Files that ship with the game are overwritten at each provisioning, edited or not.
// PlayerData.json and files whose names are not shipped must survive it unchanged.
TEST_F(ProvisioningTest, ALaterLaunchRestoresTheCatalogueAndKeepsThePlayersFiles) {
  FirstTimeLaunchSequence::LaunchReset();
  const std::string wing = P("PartButtons/LiftPartButtons/L_TestWing.json");
  fs::WriteText(wing, "{\"edited\":true}");
  fs::WriteText(P("Textures/TestChecker"), "edited");
  std::string playerData = Shipped("PlayerData.json");
  // 11 is the length of "Money":250 with its quotes. If the test data loses that text, find gives
  // npos and replace throws, so the test cannot pass on an unedited copy.
  playerData.replace(playerData.find("\"Money\":250"), 11, "\"Money\":12345");
  fs::WriteText(P("PlayerData.json"), playerData);
  fs::WriteText(P("Textures/3f2c4e6a-0000-4000-8000-000000000001"), "painted");
  fs::CreateDirectories(P("SavedPlanes"));
  fs::WriteText(P("SavedPlanes/Mine.json"), "mine");
  fs::WriteText(P("PartButtons/LiftPartButtons/L_Downloaded.json"), "from a bundle");
  // Puts the locked body back, so that an unlocked one after the second LaunchReset proves the
  // reward was applied again and is no leftover of the first run.
  fs::WriteText(P("PartButtons/StructuralPartButtons/S_TestBody.json"),
                Shipped("PartButtons/StructuralPartButtons/S_TestBody.json"));
  EXPECT_FALSE(BodyUnlocked());
  FirstTimeLaunchSequence::LaunchReset();
  EXPECT_EQ(fs::ReadText(wing), Shipped("PartButtons/LiftPartButtons/L_TestWing.json"));
  EXPECT_TRUE(BodyUnlocked());  // restored from the shipped file, then the reward applied again
  EXPECT_EQ(fs::ReadBytes(P("Textures/TestChecker")), CheckerPixels());
  // Compared as whole text: the balance of 12345 must survive, and the file must not even be
  // reformatted.
  EXPECT_EQ(fs::ReadText(P("PlayerData.json")), playerData);
  EXPECT_EQ(fs::ReadText(P("Textures/3f2c4e6a-0000-4000-8000-000000000001")), "painted");
  EXPECT_EQ(fs::ReadText(P("SavedPlanes/Mine.json")), "mine");
  EXPECT_EQ(fs::ReadText(P("PartButtons/LiftPartButtons/L_Downloaded.json")), "from a bundle");
  // No temporary files are left beside the rewritten ones.
  for (const auto& name : test::TempFolder::Entries(P("PartButtons/LiftPartButtons")))
    EXPECT_FALSE(name.starts_with(".")) << name;
}

TEST_F(ProvisioningTest, TheFirstLaunchIsSeededOnce) {
  EXPECT_TRUE(UtilsPersistence::IsFirstAppLaunch());
  EXPECT_TRUE(FirstTimeLaunchSequence::SeedFirstLaunch());
  PreferenceStore& store = PreferenceStore::Instance();
  // Seeding has to save by itself; otherwise the first-launch mark and the starting balance could
  // be lost if the game ended before the next Save.
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetFloat("MasterVolume"), 1.0f);
  EXPECT_EQ(store.GetInt("InvertYAxis"), 1);
  EXPECT_EQ(store.GetInt("CrystalCurrency"), 10);
  EXPECT_EQ(store.GetInt("FirstTimeAppLaunchPerformed"), 1);
  EXPECT_FALSE(UtilsPersistence::IsFirstAppLaunch());
  // 3 differs from the seeded 10, so a second seeding would show in the balance.
  store.SetInt("CrystalCurrency", 3);
  store.Save();
  EXPECT_FALSE(FirstTimeLaunchSequence::SeedFirstLaunch());
  EXPECT_EQ(store.GetInt("CrystalCurrency"), 3);  // the balance is never reset
}

TEST_F(ProvisioningTest, TheFirstLaunchOpensTheTutorialAndLaterOnesTheMenu) {
  RegisterScenes();
  EXPECT_EQ(LaunchOnce(), "WorkshopTutorial");
  EXPECT_TRUE(fs::Exists(P("PlayerData.json")));
  EXPECT_EQ(PreferenceStore::Instance().GetInt("CrystalCurrency"), 10);
  // Nothing is reset between the two launches, so the mark stored by the first one is what sends
  // the second to the menu.
  EXPECT_EQ(LaunchOnce(), "MainMenu");
}

TEST_F(ProvisioningTest, AMissingDefaultPlayerDataIsReportedAndTheLaunchGoesOn) {
  test::TempFolder resources;  // built-in resources without PlayerData
  Resources::SetRoot(resources.Path());
  // Called directly, LaunchReset throws to its caller. The sequence component run further down
  // meets the same failure but catches it, reports it and still opens a scene.
  try {
    FirstTimeLaunchSequence::LaunchReset();
    FAIL() << "provisioning should fail";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("PlayerData"), std::string::npos) << e.what();
  }
  RegisterScenes();
  Log::StartCapture();
  EXPECT_EQ(LaunchOnce(), "MainMenu");
  EXPECT_NE(Log::StopCapture().find("start-up provisioning failed"), std::string::npos);
  EXPECT_NE(StartupProblems::Take().find("PlayerData"), std::string::npos);
  // The launch ended in the menu, yet it still counts as the first one, because a failed
  // provisioning must not set the mark.
  EXPECT_TRUE(UtilsPersistence::IsFirstAppLaunch());
  Resources::SetRoot(test::TestDataRoot());
}

// A data folder the game cannot write into (here a file stands where a folder must go, which
// stops even a privileged user) leaves the first launch unmarked: the player is told what failed,
// and the next launch, once the folder is usable, provisions and seeds as a first one.
TEST_F(ProvisioningTest, AnIncompleteProvisioningIsToldAndTriedAgainNextLaunch) {
  RegisterScenes();
  fs::WriteText(P("PartButtons"), "not a folder");
  Log::StartCapture();
  EXPECT_EQ(LaunchOnce(), "MainMenu");
  Log::StopCapture();
  // Take empties the stored report, so the text is kept here for both searches; a second Take has
  // to come back empty.
  const std::string told = StartupProblems::Take();
  EXPECT_NE(told.find("PartButtons"), std::string::npos) << told;
  EXPECT_NE(told.find("try again"), std::string::npos) << told;
  EXPECT_EQ(StartupProblems::Take(), "");  // told once
  EXPECT_TRUE(UtilsPersistence::IsFirstAppLaunch());
  // Seeding must be skipped along with the mark. A balance written now would mean a half-done
  // first launch.
  EXPECT_FALSE(PreferenceStore::Instance().HasKey("CrystalCurrency"));

  // With the blocking file gone the folder can be created, and the next launch has to behave as a
  // first one in full: tutorial, no report, mark set.
  std::filesystem::remove(P("PartButtons"));
  EXPECT_EQ(LaunchOnce(), "WorkshopTutorial");
  EXPECT_EQ(StartupProblems::Take(), "");
  EXPECT_FALSE(UtilsPersistence::IsFirstAppLaunch());
  EXPECT_TRUE(fs::IsDirectory(P("PartButtons/LiftPartButtons")));
}

// Uses the game's own resources instead of the test data. RegisterScenes is not called, so both
// follow-up scenes must be loadable without the empty builders.
TEST_F(ProvisioningTest, TheShippedStartupSceneRunsTheSequence) {
  Resources::SetRoot(SW_RESOURCE_DIR);
  Engine::Get().LoadSceneNow("Startup");
  EXPECT_NE(scene().FindComponent<FirstTimeLaunchSequence>(true), nullptr);
  EXPECT_TRUE(Engine::Get().CanLoadScene("WorkshopTutorial"));
  EXPECT_TRUE(Engine::Get().CanLoadScene("MainMenu"));
  Engine::Get().ResetScene();
}

TEST_F(ProvisioningTest, RewardIconsAreFoundThroughTheirFiles) {
  FirstTimeLaunchSequence::LaunchReset();
  // The name works with or without the .json ending. A file that names no icon gives an empty
  // string here and no value from LoadIcon, not an error.
  EXPECT_EQ(UtilsPersistence::LoadIconName(UnlockType::Lift, "L_TestWing.json"), "TestChecker");
  EXPECT_EQ(UtilsPersistence::LoadIconName(UnlockType::Rudder, "R_TestRudder"), "");
  EXPECT_EQ(UtilsPersistence::LoadIconName(UnlockType::PremadePlane, "TestGliderButton"), "TestChecker");
  EXPECT_EQ(UtilsPersistence::LoadIconName(UnlockType::RewardedPlane, "TestReward"), "");
  const auto icon = UtilsPersistence::LoadIcon(UnlockType::Lift, "L_TestWing", 4, 2);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->rgba, CheckerPixels());
  EXPECT_FALSE(UtilsPersistence::LoadIcon(UnlockType::RewardedPlane, "TestReward", 4, 2).has_value());
  // Two folders above LiftPartButtons lies the PlayerData.json that LaunchReset has just written,
  // so the refusal is due to the name and not to a missing file.
  EXPECT_THROW(UtilsPersistence::LoadIconName(UnlockType::Lift, "../../PlayerData"), IoError);
  EXPECT_THROW(UtilsPersistence::LoadTexture("TestChecker", 4, 4), IoError);  // wrong size for the file
}

}  // namespace
}  // namespace sw
