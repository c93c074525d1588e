// A new player tried as a player would: a fresh data folder, the start-up scene with no scene
// asked for, and the shipped input scripts (resources/Scripts/Tutorial*.json) played through the
// tutorials as their texts ask, frame by frame as the game's main loop runs them. Then the
// progress and money in PlayerData.json, and the order the steps ran in.
//
// With SKYWRIGHT_SCREENSHOTS=<folder> in the environment the scripts' pictures are written there
// (docs/images holds the committed ones).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "flight/LastPlaneTracker.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/LaunchNotices.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "platform/render/EventPump.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/UiRuntime.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/GlobalNames.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "support/ResetAll.h"
#include "tutorials/TutorialSteps.h"

namespace sw {
namespace {

// Plays the shipped input scripts through the engine's frames and checks which steps ran, which
// scene the run ends in and what was saved. SetUp gives each test its own data folder; Play loads
// a scene, feeds it the script and gathers step names in steps_, which the test compares with the
// expected list. The off-screen window is shared by the suite and may be null, and then frames run
// without being drawn.
class FirstLaunchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = Window::TryOpenOffscreen(1280, 720, &why_); }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    // ResetAll comes first because it resets the engine and points the persistent folder and its
    // preference store at data_; the settings below are made on that clean state.
    test::ResetAll(data_.Path());
    Log::SetEchoToStderr(false);
    Engine::Get().SetFixedStepMode(true);
    LaunchNotices::Take();
    const char* shots = std::getenv("SKYWRIGHT_SCREENSHOTS");
    // Without the variable the pictures go into the test's own temporary folder. The null check is
    // needed because a std::string must not be built from a null pointer.
    shots_ = shots ? shots : data_.File("screenshots");
    // Play makes this folder the working directory, which throws if the folder does not exist. One
    // that is already there is no error.
    std::filesystem::create_directories(shots_);
  }
  void TearDown() override {
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(false);
    Input::Get().Reset();
    LastPlaneTracker::LastPlane().reset();
    // ResetAll without a folder leaves the preference store where it was, so the store is moved
    // off this test's preferences.sqlite by hand.
    PreferenceStore::Reopen(data_.File("closed.sqlite"));
    PersistentDirectory::Set("");
    Log::SetEchoToStderr(true);
    test::ResetAll();
  }

  // Plays the script from `scene` as the game's main loop does, noting every step a tutorial
  // begins. Returns the script's failures.
  std::vector<std::string> Play(const std::string& scene, const std::string& script, int maxFrames = 8000) {
    // The working directory belongs to the whole process, so it is remembered here and put back
    // once the script is over.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(shots_);
    std::vector<std::string> failures;
    {
      Engine& engine = Engine::Get();
      engine.LoadSceneNow(scene);
      // Lives in an inner block, so it is destroyed before the working directory changes back.
      UiRuntime ui(std::string(SW_RESOURCE_DIR) + "/Scripts/" + script);
      // Ends when the script is done, on a quit request, or at the limit: 8000 frames of 0.02 s
      // are 160 s of game time.
      for (int frame = 0; frame < maxFrames && !ui.ScriptFinished() && !engine.QuitRequested(); ++frame) {
        if (window_) EventPump::Pump();
        ui.BeforeFrame();
        engine.Frame(0.02f);
        // Looked up anew after every frame, since the frame may have changed the scene and
        // destroyed the last tutorial. It is null in a scene without one.
        if (TutorialSteps* t = engine.ActiveScene().FindComponent<TutorialSteps>(true); t) {
          const std::string step = engine.ActiveScene().Name() + ":" + t->CurrentStep();
          // Notes changes only: A, A, B, A over four frames gives A, B, A. A step held for many
          // frames counts once, one that returns later counts again, and one that begins and ends
          // within a single frame is not seen.
          if (!t->CurrentStep().empty() && (steps_.empty() || steps_.back() != step)) steps_.push_back(step);
        }
        if (window_ && ui.WantsPicture()) {  // drawn for the script's pictures only
          Renderer::Render(engine.ActiveScene());
          ui.AfterRender();
        }
      }
      // Leaving the loop by a quit request or at the frame limit with script still to play is a
      // failure of its own, listed ahead of those the script found.
      if (!ui.ScriptFinished())
        failures.push_back("the script did not finish in " + std::to_string(maxFrames) + " frames");
      for (const std::string& f : ui.ScriptFailures()) failures.push_back(f);
    }
    std::filesystem::current_path(before);
    return failures;
  }
  static bool Completed(const std::string& level) {
    return PlayerDataPersistence::Instance().HasCompletedLevel(level);
  }

  test::TempFolder data_;
  std::string shots_;
  // "Scene:Step" entries in the order seen. Play adds to the list and does not clear it.
  std::vector<std::string> steps_;
  inline static std::unique_ptr<Window> window_;
  inline static std::string why_;
};

TEST_F(FirstLaunchTest, ANewPlayerIsLedThroughTheWorkshopAndTheTossPlaneTutorials) {
  // Only the first scene is named here; the later ones are reached by the game itself. Failures
  // are added without stopping the test, so the checks on steps and saved data still run.
  const auto failures = Play("Startup", "TutorialFirstLaunch.json");
  for (const auto& f : failures) ADD_FAILURE() << f;
  // Every step, in order, each once (the second pass through the body steps aside).
  const std::vector<std::string> expected = {"WorkshopTutorial:PlaceStructPartStep1",
                                             "WorkshopTutorial:PlaceStructPartStep2",
                                             "WorkshopTutorial:PlaceStructPartStep3",
                                             "WorkshopTutorial:ActivatePlaceStructPartStep3",
                                             "WorkshopTutorial:CameraMoveStep1",
                                             "WorkshopTutorial:CameraMoveStep2",
                                             "WorkshopTutorial:PlaceWingPart1",
                                             "WorkshopTutorial:PlaceWingPartStep2",
                                             "WorkshopTutorial:PlaceWingPartStep3",
                                             "WorkshopTutorial:ActivatePlaceWingPartStep3",
                                             "WorkshopTutorial:PlaceStructPartStep1",
                                             "WorkshopTutorial:PlaceStructPartStep2",
                                             "WorkshopTutorial:ScaleStructStep",
                                             "WorkshopTutorial:RotateStructStep",
                                             "WorkshopTutorial:RotateStructPlacementStep",
                                             "WorkshopTutorial:SelectPartStepForTransform",
                                             "WorkshopTutorial:SelectPartStepForTransform2",
                                             "WorkshopTutorial:PlaceModifiedPartStep",
                                             "WorkshopTutorial:SelectPartForSell",
                                             "WorkshopTutorial:SelectPartForSell2",
                                             "WorkshopTutorial:RepairPartStep1",
                                             "WorkshopTutorial:RepairPartStep2",
                                             "WorkshopTutorial:PurchasePlaneStep1",
                                             "WorkshopTutorial:PurchasePlaneStep2",
                                             "WorkshopTutorial:SelectLevelStep1",
                                             "WorkshopTutorial:SelectLevelStep2",
                                             "TutorialToss:LoadPlaneStep1",
                                             "TutorialToss:LoadPlaneStep2",
                                             "TutorialToss:LaunchPlaneStep",
                                             "TutorialToss:DelayCompletedEvent",
                                             "TutorialToss:ExitLevel"};
  // Comparing whole lists catches a missing, extra, repeated or misplaced step alike.
  EXPECT_EQ(steps_, expected);
  EXPECT_EQ(Engine::Get().ActiveScene().Name(), "Workshop");
  EXPECT_TRUE(Completed("WorkshopTutorial"));
  EXPECT_TRUE(Completed("TutorialToss"));
  EXPECT_FALSE(Completed("TutorialFullPlane"));
  // The tutorials pay nothing; the bill was cleared before the purchase, so the plane cost nothing;
  // the throw reached the end zone, which pays its 5$.
  EXPECT_FLOAT_EQ(PlayerDataPersistence::Instance().GetPlayerMoney(), 105);
  EXPECT_TRUE(fs::Exists(fs::Join(UtilsPersistence::SavedPlanesPath(), "Kestrel.json")));
  // The default of 0 makes a key that was never written fail the check.
  EXPECT_EQ(PreferenceStore::Instance().GetInt(GlobalNames::FirstTimeAppLaunchPerformed, 0), 1);
}

TEST_F(FirstLaunchTest, TheFullPlaneTutorialBuildsAgainstTheModelAndEndsInTheWorkshopOnceBought) {
  test::ResetAll(data_.Path());
  // This test opens the tutorial's scene directly instead of going through Startup, so it makes
  // the first-launch data itself before playing.
  FirstTimeLaunchSequence::LaunchReset();
  FirstTimeLaunchSequence::SeedFirstLaunch();
  const auto failures = Play("TutorialFullPlane", "TutorialFullPlane.json");
  for (const auto& f : failures) ADD_FAILURE() << f;
  std::vector<std::string> expected;
  // Four parts with four steps each give 16 names, from BodyStep1 to RudderStep4; the purchase
  // step below is the 17th.
  for (const char* part : {"Body", "LargeWing", "TailWing", "Rudder"})
    for (int step = 1; step <= 4; ++step)
      expected.push_back(std::string("TutorialFullPlane:") + part + "Step" + std::to_string(step));
  expected.push_back("TutorialFullPlane:PurchaseOrPlayStep");
  EXPECT_EQ(steps_, expected);
  EXPECT_TRUE(Completed("TutorialFullPlane"));
  EXPECT_EQ(Engine::Get().ActiveScene().Name(), "Workshop");
  EXPECT_TRUE(fs::Exists(fs::Join(UtilsPersistence::SavedPlanesPath(), "Stable.json")));
}

}  // namespace
}  // namespace sw
