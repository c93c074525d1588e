// Watching a recorded run in its level: the real scene, the run's own plane, the recorded throw
// and controls, the same end as the flight; pause and restart; and nothing of the player's files
// changes — progress, money, crystals, planes and runs are as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>

#include "LevelFixture.h"
#include "level/FlightRecord.h"
#include "level/FlightRecorder.h"
#include "level/LevelPlay.h"
#include "level/RunWatch.h"
#include "level/ShootLaunchControl.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shared/ConfirmationDialog.h"
#include "shared/RunWatchRequest.h"

namespace sw {
namespace {

constexpr int kFrameLimit = 6000;  // two minutes of steps: more than any run here

class RunWatchTest : public test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    RunWatch::Reset();
  }
  void TearDown() override {
    RunWatch::Reset();
    LevelFixture::TearDown();
  }
  static void Frame() {
    Input& input = Input::Get();
    input.SetScreenSize(Screen::Width(), Screen::Height());
    input.NewFrame(Time::UnscaledTime());
    Engine::Get().Frame(0.02f);
  }
  // A drawn frame and the frames the game asks to run undrawn before it is drawn, as the game's
  // main loop runs them (without its time budget).
  static int FrameAndCatchUp() {
    Frame();
    int undrawn = 0;
    for (; Engine::Get().TakeUndrawnFrame(); ++undrawn) Frame();
    Engine::Get().AskUndrawnFrames(0);
    return undrawn;
  }
  // Drawn frames until the watch of the running scene is where a seek took it.
  static RunWatch* CatchUp() {
    for (int i = 0; i < 20; ++i) {
      RunWatch* watch = RunWatch::Current();
      if (watch && !watch->IsSeeking() && !Engine::Get().PendingScene().size() && i > 0) return watch;
      FrameAndCatchUp();
    }
    return RunWatch::Current();
  }
  LevelPlayReport Play(const std::string& level, const std::string& plane, LevelThrow toss, float axis,
                       const std::string& axisName, bool waitForDialog) {
    LevelPlayOptions options = RunOptions(level, plane, toss, {{axisName, axis}});
    options.waitForDialog = waitForDialog;
    return LevelPlay::Run(options);
  }
  // Flies a completed run of Level1-3 with the Biplane, then watches its best run up to flight step
  // `step` (or as far as the frame limit goes). Null, with the failure noted, when either fails.
  RunWatch* WatchBiplaneRunTo(std::uint32_t step, FlightRecord& run) {
    if (Play("Level1-3", "Biplane", {20, 0.8f}, 1, "HorizontalStick2", false).outcome != "completed") {
      ADD_FAILURE() << "the run to watch did not complete the level";
      return nullptr;
    }
    run = FlightRecord::ReadFile(RunWatchRequest::RunPath("Level1-3", RunKind::Best));
    RunWatchRequest::Ask("Level1-3", RunKind::Best);
    Engine::Get().LoadSceneNow("Level1-3");
    RunWatch* watch = RunWatch::Current();
    if (!watch) {
      ADD_FAILURE() << "Level1-3 took no watch";
      return nullptr;
    }
    for (int i = 0; i < kFrameLimit && watch->ShownSteps() < step; ++i) Frame();
    return watch;
  }
  // Every file of the data folder that watching must leave alone, with its bytes.
  std::map<std::string, std::string> PlayerFiles() const {
    std::map<std::string, std::string> files;
    for (const char* folder : {"SavedPlanes", "Replays"})
      for (const std::string& name : fs::List(data_.File(folder)))
        files[std::string(folder) + "/" + name] = fs::ReadText(data_.File(std::string(folder) + "/" + name));
    files["PlayerData.json"] = PlayerDataText();
    return files;
  }
  // Watches the asked run from the level's load until it ends (or the limit).
  static RunWatch* WatchToEnd(const std::string& level) {
    Engine::Get().LoadSceneNow(level);
    RunWatch* watch = RunWatch::Current();
    for (int i = 0; watch && !watch->HasEnded() && i < kFrameLimit; ++i) {
      Frame();
      watch = RunWatch::Current();
    }
    return watch;
  }
  static std::string WatchedHash() {
    const FlightRecorder* recorder = Engine::Get().ActiveScene().FindComponent<FlightRecorder>();
    return recorder && recorder->Finished() ? recorder->Finished()->hash : "";
  }
};

struct WatchCase {
  const char* level;
  const char* plane;
  LevelThrow toss;
  const char* axis;
};

// A meadow with a motor, the cannon ridge (shots fly at the plane) and the finale won by the gun.
const WatchCase kWatches[] = {
    {"Level1-3", "Biplane", {20, 0.8f}, "HorizontalStick2"},
    {"Level2-3", "Interceptor", {0, 0.5f}, "HorizontalStick2"},
    {"Level2-4", "Interceptor", {0, 0.4f}, "AButton"},
};

TEST_F(RunWatchTest, AWatchedRunReachesTheRecordedEndAndChangesNoFile) {
  for (const WatchCase& c : kWatches) {
    SCOPED_TRACE(c.level);
    ASSERT_EQ(Play(c.level, c.plane, c.toss, 1, c.axis, false).outcome, "completed");
    const FlightRecord run = FlightRecord::ReadFile(RunWatchRequest::RunPath(c.level, RunKind::Best));
    const std::map<std::string, std::string> before = PlayerFiles();
    const int crystals = PlayerDataPersistence::Instance().GetCrystalsCurrency();
    ASSERT_TRUE(LastPlaneTracker::LastPlane());
    const std::string lastPlane = LastPlaneTracker::LastPlane()->PlaneName;
    Engine::Get().SetFixedStepMode(false);  // the game's own frames

    RunWatchRequest::Ask(c.level, RunKind::Best);
    RunWatch* watch = WatchToEnd(c.level);
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->Problem(), "");
    EXPECT_TRUE(watch->HasEnded());
    EXPECT_TRUE(RunWatchRequest::Watching());
    EXPECT_TRUE(Engine::Get().FixedStepMode());  // one step per frame while watching
    EXPECT_EQ(watch->ShownSteps(), run.flightSteps);
    EXPECT_EQ(WatchedHash(), run.hash);
    // The end dialog of a level played never comes: nothing is paid.
    const ConfirmationDialog* dialog = ConfirmationDialog::Instance();
    EXPECT_FALSE(dialog && dialog->IsOpen());

    watch->Back();
    Frame();  // the workshop replaces the level
    EXPECT_EQ(RunWatch::Current(), nullptr);
    EXPECT_FALSE(RunWatchRequest::Watching());
    EXPECT_FALSE(RunWatchRequest::Pending());
    EXPECT_FALSE(Engine::Get().FixedStepMode());
    EXPECT_EQ(PlayerFiles(), before);
    EXPECT_EQ(PlayerDataPersistence::Instance().GetCrystalsCurrency(), crystals);
    ASSERT_TRUE(LastPlaneTracker::LastPlane());
    EXPECT_EQ(LastPlaneTracker::LastPlane()->PlaneName, lastPlane);
  }
}

TEST_F(RunWatchTest, PauseHoldsTheFlightAndRestartFliesItAgainToTheSameEnd) {
  FlightRecord run;
  RunWatch* watch = WatchBiplaneRunTo(100, run);
  ASSERT_NE(watch, nullptr);
  ASSERT_EQ(watch->ShownSteps(), 100u);
  const Text* time = Engine::Get().ActiveScene().FindComponent<RunWatch>()->timeText.Get();
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->text, RunWatch::TimeLabel(100, run.flightSteps, 0.02f));
  EXPECT_EQ(time->text.substr(0, 8), "2.0 s / ");

  watch->TogglePause();
  EXPECT_TRUE(watch->IsPaused());
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(watch->ShownSteps(), 100u);
  watch->TogglePause();
  Frame();
  EXPECT_EQ(watch->ShownSteps(), 101u);

  watch->RestartWatch();
  Frame();  // the level again, the same run asked for
  watch = RunWatch::Current();
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->ShownSteps(), 0u);
  EXPECT_FALSE(watch->IsPaused());
  for (int i = 0; !watch->HasEnded() && i < kFrameLimit; ++i) Frame();
  EXPECT_EQ(WatchedHash(), run.hash);
  // At the end the level stands; Play flies it again.
  EXPECT_TRUE(watch->IsPaused());
  watch->TogglePause();
  Frame();
  ASSERT_NE(RunWatch::Current(), nullptr);
  EXPECT_EQ(RunWatch::Current()->ShownSteps(), 0u);
}

TEST_F(RunWatchTest, ThePlayersControlsAreHiddenAndTouchesThrowNothing) {
  ASSERT_EQ(Play("Level1-3", "Biplane", {20, 0.8f}, 1, "HorizontalStick2", false).outcome, "completed");
  RunWatchRequest::Ask("Level1-3", RunKind::Best);
  Engine::Get().LoadSceneNow("Level1-3");
  Frame();
  Scene& scene = Engine::Get().ActiveScene();
  const SceneObject* controls = scene.Find("LevelHud/Controls", true);
  ASSERT_NE(controls, nullptr);
  EXPECT_FALSE(controls->ActiveInHierarchy());
  const ShootLaunchControl* launch = scene.FindComponent<ShootLaunchControl>();
  ASSERT_NE(launch, nullptr);
  EXPECT_FALSE(launch->Enabled());
  const SceneObject* bar = scene.Find("RunWatch/Bar", true);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->ActiveInHierarchy());
}

TEST_F(RunWatchTest, ARunThatCannotBeShownSaysWhyAndThrowsNothing) {
  struct Case {
    const char* what;
    const char* bytes;  // nullptr: no file
    const char* message;
  };
  const Case cases[] = {
      {"no run", nullptr, "cannot be shown"},
      {"a damaged run", "SKYRUN\r\nbroken", "cannot be shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = RunWatchRequest::RunPath("Level1-1", RunKind::Shared);
    fs::CreateDirectories(data_.File("Replays"));
    if (c.bytes)
      fs::WriteText(path, c.bytes);
    else if (fs::Exists(path))
      fs::Delete(path);
    const std::string progress = PlayerDataText();
    RunWatchRequest::Ask("Level1-1", RunKind::Shared);
    Engine::Get().LoadSceneNow("Level1-1");
    for (int i = 0; i < 5; ++i) Frame();
    RunWatch* watch = RunWatch::Current();
    ASSERT_NE(watch, nullptr);
    EXPECT_NE(watch->Problem().find(c.message), std::string::npos) << watch->Problem();
    const ShootLaunchControl* launch = Engine::Get().ActiveScene().FindComponent<ShootLaunchControl>();
    ASSERT_NE(launch, nullptr);
    EXPECT_FALSE(launch->HasLaunched());
    EXPECT_FALSE(launch->Enabled());
    const SceneObject* problem = Engine::Get().ActiveScene().Find("RunWatch/Bar/Problem", true);
    ASSERT_NE(problem, nullptr);
    EXPECT_TRUE(problem->ActiveInHierarchy());
    EXPECT_EQ(PlayerDataText(), progress);
    watch->Back();
    Frame();
    EXPECT_FALSE(RunWatchRequest::Watching());
  }
}

TEST_F(RunWatchTest, TheEndDialogOffersTheBestRunOnlyWhenThereIsOne) {
  ASSERT_EQ(Play("Level1-3", "Biplane", {20, 0.8f}, 1, "HorizontalStick2", true).outcome, "completed");
  Frame();
  Scene& scene = Engine::Get().ActiveScene();
  const ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  ASSERT_TRUE(dialog && dialog->IsOpen());
  SceneObject* button = scene.Find("RunWatch/EndWatchButton", true);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->ActiveInHierarchy());  // the flight just flown is the best run

  const std::string best = RunWatchRequest::RunPath("Level1-3", RunKind::Best);
  const std::string kept = fs::ReadText(best);
  fs::Delete(best);
  Frame();
  EXPECT_FALSE(button->ActiveInHierarchy());
  fs::WriteText(best, kept);
  Frame();
  ASSERT_TRUE(button->ActiveInHierarchy());

  const std::string progress = PlayerDataText();
  button->GetComponent<Button>()->Click();
  EXPECT_FALSE(dialog->IsOpen());
  ASSERT_TRUE(RunWatchRequest::Pending());
  EXPECT_EQ(RunWatchRequest::Pending()->level, "Level1-3");
  EXPECT_EQ(RunWatchRequest::Pending()->kind, RunKind::Best);
  Frame();  // the level again, watched
  ASSERT_NE(RunWatch::Current(), nullptr);
  EXPECT_TRUE(RunWatchRequest::Watching());
  for (int i = 0; !RunWatch::Current()->HasEnded() && i < kFrameLimit; ++i) Frame();
  EXPECT_EQ(WatchedHash(), FlightRecord::ReadFile(best).hash);
  EXPECT_EQ(PlayerDataText(), progress);
}

TEST_F(RunWatchTest, ARequestNoWatchTookNeverTurnsALaterVisitIntoAWatch) {
  ASSERT_EQ(Play("Level1-3", "Biplane", {20, 0.8f}, 1, "HorizontalStick2", false).outcome, "completed");
  RunWatchRequest::Ask("Level1-3", RunKind::Best);
  Frame();
  Frame();  // the load it was asked with never came
  Engine::Get().LoadSceneNow("Level1-3");
  EXPECT_EQ(RunWatch::Current(), nullptr);
  EXPECT_FALSE(RunWatchRequest::Watching());
  EXPECT_FALSE(RunWatchRequest::Pending());
  // Asked for another level, a level loaded in the same frame plays as usual too.
  RunWatchRequest::Ask("Level1-1", RunKind::Best);
  Engine::Get().LoadSceneNow("Level1-3");
  EXPECT_EQ(RunWatch::Current(), nullptr);
}

// Going to a moment flies the run there in whole undrawn frames: from the start for an earlier
// one, on from where it is for a later one; the flight then plays on to the recorded end.
TEST_F(RunWatchTest, SeekingBackAndForwardFliesToTheStepAndOnToTheRecordedEnd) {
  struct Seek {
    const char* what;
    float watchedTo;  // share of the run shown before the seek
    float to;         // share of the run gone to
  };
  const Seek seeks[] = {
      {"forward from the launch point", 0, 0.6f}, {"back", 0.8f, 0.3f},      {"back to the start", 0.5f, 0},
      {"forward in flight", 0.1f, 0.7f},          {"past the end", 0.2f, 2},
  };
  for (const WatchCase& level : {kWatches[0], kWatches[2]}) {  // the meadow and the gun's finale
    SCOPED_TRACE(level.level);
    ASSERT_EQ(Play(level.level, level.plane, level.toss, 1, level.axis, false).outcome, "completed");
    const FlightRecord run = FlightRecord::ReadFile(RunWatchRequest::RunPath(level.level, RunKind::Best));
    ASSERT_GT(run.flightSteps, 20u);
    const std::map<std::string, std::string> before = PlayerFiles();
    const auto steps = [&](float share) {
      return std::min(static_cast<std::uint32_t>(share * static_cast<float>(run.flightSteps)),
                      run.flightSteps);
    };
    for (const Seek& c : seeks) {
      SCOPED_TRACE(c.what);
      RunWatchRequest::Ask(level.level, RunKind::Best);
      Engine::Get().LoadSceneNow(level.level);
      RunWatch* watch = RunWatch::Current();
      ASSERT_NE(watch, nullptr);
      for (int i = 0; i < kFrameLimit && watch->ShownSteps() < steps(c.watchedTo); ++i) Frame();
      ASSERT_EQ(watch->ShownSteps(), steps(c.watchedTo));
      const std::uint32_t to = steps(c.to);
      watch->SeekTo(static_cast<std::uint32_t>(c.to * static_cast<float>(run.flightSteps)));
      watch = CatchUp();
      ASSERT_NE(watch, nullptr);
      EXPECT_FALSE(watch->IsSeeking());
      EXPECT_EQ(watch->ShownSteps(), to);
      if (to == run.flightSteps) {
        EXPECT_TRUE(watch->HasEnded());
      } else if (to > 0) {  // (at 0 the plane waits for its release)
        EXPECT_FALSE(watch->IsPaused());
        Frame();  // plays on, one step a frame
        EXPECT_EQ(watch->ShownSteps(), to + 1);
      }
      for (int i = 0; !watch->HasEnded() && i < kFrameLimit; ++i) Frame();
      EXPECT_EQ(WatchedHash(), run.hash);
      watch->Back();
      Frame();
    }
    EXPECT_EQ(PlayerFiles(), before);
  }
}

TEST_F(RunWatchTest, ASeekWhilePausedStaysPausedAtTheStep) {
  ASSERT_EQ(Play("Level1-3", "Biplane", {20, 0.8f}, 1, "HorizontalStick2", false).outcome, "completed");
  const FlightRecord run = FlightRecord::ReadFile(RunWatchRequest::RunPath("Level1-3", RunKind::Best));
  const std::uint32_t seeks[] = {180, 60};  // forward, then back (the level again)
  RunWatchRequest::Ask("Level1-3", RunKind::Best);
  Engine::Get().LoadSceneNow("Level1-3");
  RunWatch* watch = RunWatch::Current();
  ASSERT_NE(watch, nullptr);
  for (int i = 0; i < kFrameLimit && watch->ShownSteps() < 100; ++i) Frame();
  watch->TogglePause();
  for (const std::uint32_t to : seeks) {
    SCOPED_TRACE(to);
    watch->SeekTo(to);
    watch = CatchUp();
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(watch->IsPaused());
    for (int i = 0; i < 10; ++i) FrameAndCatchUp();
    EXPECT_EQ(watch->ShownSteps(), to);
    EXPECT_EQ(Engine::Get().ActiveScene().FindComponent<RunWatch>()->pauseText->text, "Play");
  }
  watch->TogglePause();
  for (int i = 0; !watch->HasEnded() && i < kFrameLimit; ++i) Frame();
  EXPECT_EQ(WatchedHash(), run.hash);
}

// The knob: dragged, the time follows it and the flight goes on; let go, the watch goes there.
TEST_F(RunWatchTest, DraggingTheKnobShowsItsTimeAndLettingGoGoesThere) {
  FlightRecord run;
  RunWatch* watch = WatchBiplaneRunTo(100, run);
  ASSERT_NE(watch, nullptr);
  const RunWatch* parts = Engine::Get().ActiveScene().FindComponent<RunWatch>();
  const Slider* scrubber = parts->scrubber.Get();
  ASSERT_NE(scrubber, nullptr);
  ASSERT_NE(scrubber->handleRect.Get(), nullptr);
  EXPECT_EQ(scrubber->maxValue, static_cast<float>(run.flightSteps));
  EXPECT_EQ(scrubber->value, 100.f);
  const Rect line = scrubber->handleRect->ParentRect()->ScreenRect();
  const Vec2 knob = scrubber->handleRect->ScreenRect().Center();
  const Vec2 there(line.Min().x + line.Size().x * 0.75f, knob.y);
  const std::uint32_t target =
      static_cast<std::uint32_t>(std::round(0.75f * static_cast<float>(run.flightSteps)));

  Input::Get().FingerDown(3, knob);
  Frame();
  Input::Get().FingerMove(3, there);
  Frame();
  Frame();
  EXPECT_EQ(watch->ShownSteps(), 103u);  // the flight goes on while the knob is held
  EXPECT_FALSE(watch->IsSeeking());
  EXPECT_NEAR(scrubber->value, static_cast<float>(target), 2.f);
  EXPECT_EQ(parts->timeText->text,
            RunWatch::TimeLabel(static_cast<std::uint32_t>(scrubber->value), run.flightSteps, 0.02f));
  const std::uint32_t chosen = static_cast<std::uint32_t>(scrubber->value);
  Input::Get().FingerUp(3, there);
  watch = CatchUp();
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->ShownSteps(), chosen);
  EXPECT_EQ(parts->timeText->text, RunWatch::TimeLabel(chosen, run.flightSteps, 0.02f));

  // A tap on the line goes there too: earlier, so the level is loaded again.
  const Vec2 early(line.Min().x + line.Size().x * 0.1f, knob.y);
  Input::Get().FingerDown(4, early);
  Frame();
  Input::Get().FingerUp(4, early);
  watch = CatchUp();
  ASSERT_NE(watch, nullptr);
  EXPECT_NEAR(static_cast<float>(watch->ShownSteps()), 0.1f * static_cast<float>(run.flightSteps), 2.f);
  for (int i = 0; !watch->HasEnded() && i < kFrameLimit; ++i) Frame();
  EXPECT_EQ(WatchedHash(), run.hash);
}

TEST(RunWatchTimeLabel, ShowsTenthsOfTheTimeShownAndOfTheWholeRun) {
  const struct {
    std::uint32_t shown, total;
    const char* label;
  } cases[] = {{0, 0, "0.0 s / 0.0 s"}, {620, 1550, "12.4 s / 31.0 s"}, {1549, 1550, "31.0 s / 31.0 s"}};
  for (const auto& c : cases) EXPECT_EQ(RunWatch::TimeLabel(c.shown, c.total, 0.02f), c.label);
}

TEST_F(RunWatchTest, TheRestartPanelOfAFlightThatStoppedOffersTheBestRunToo) {
  const LevelPlayReport played =
      Play("Level1-1", "Dart", {-60, 1}, 0, "VerticalStick1", false);  // into the ground
  ASSERT_TRUE(played.outcome == "stopped" || played.outcome == "out_of_area") << played.outcome;
  Frame();
  const SceneObject* button = Engine::Get().ActiveScene().Find("RunWatch/EndWatchButton", true);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->ActiveInHierarchy());
  fs::Delete(RunWatchRequest::RunPath("Level1-1", RunKind::Best));
  Frame();
  EXPECT_FALSE(button->ActiveInHierarchy());
}

TEST_F(RunWatchTest, RunFilesAreNamedByLevelAndKindInsideTheDataFolder) {
  EXPECT_EQ(RunWatchRequest::RunPath("Level1-3", RunKind::Best), FlightRecorder::BestRunPath("Level1-3"));
  EXPECT_EQ(RunWatchRequest::RunPath("Level1-3", RunKind::Last), FlightRecorder::LastRunPath("Level1-3"));
  EXPECT_EQ(RunWatchRequest::RunPath("Level1-3", RunKind::Shared),
            data_.File("Replays/Level1-3.shared.skyrun"));
  EXPECT_THROW(RunWatchRequest::RunPath("../PlayerData", RunKind::Best), IoError);
  EXPECT_FALSE(RunWatchRequest::HasRun("../PlayerData", RunKind::Best));
  EXPECT_FALSE(RunWatchRequest::HasAnyRun("Level1-3"));
  fs::CreateDirectories(data_.File("Replays"));
  fs::WriteText(RunWatchRequest::RunPath("Level1-3", RunKind::Shared), "x");
  EXPECT_TRUE(RunWatchRequest::HasAnyRun("Level1-3"));
  EXPECT_FALSE(RunWatchRequest::HasRun("Level1-3", RunKind::Best));
}

}  // namespace
}  // namespace sw
