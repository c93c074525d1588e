// The shipped levels played as a player plays them: intro skipped with a tap, the plane thrown by
// a drag at the launch point, flown to the end. Each finished level is proven winnable with a
// shipped plane, pays exactly its reward and records it; its difficulty is pinned on the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "economy/MoneyText.h"
#include "flight/ActivePlaneManager.h"
#include "level/LevelIntro.h"
#include "level/LevelPlay.h"
#include "level/ShootLaunchControl.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "shared/ConfirmationDialog.h"
#include "support/Sanitizers.h"
#include "workshop/CurrentTouchMode.h"

namespace sw {
namespace {

using Axes = std::vector<std::pair<std::string, float>>;
const Axes kThrottle = {{"HorizontalStick2", 1}};
const Axes kGun = {{"AButton", 1}};  // the gun pod fires all through the flight

class LevelPlayTest : public test::LevelFixture {
 protected:
  LevelPlayReport Play(const std::string& level, const std::string& plane, LevelThrow toss,
                       double seconds = 30, const Axes& axes = {}) {
    LevelPlayOptions options;
    options.axes = axes;
    options.level = level;
    options.plane = ShippedPlane(plane);
    options.toss = toss;
    options.seconds = seconds;
    return LevelPlay::Run(options);
  }
  static std::string DialogText() {
    const ConfirmationDialog* dialog = ConfirmationDialog::Instance();
    if (!dialog || !dialog->IsOpen()) return "";
    const Text* text = dialog->questionTextObject.Get();
    return text ? text->text : "";
  }
};

struct WinCase {
  const char* level;
  const char* plane;
  LevelThrow toss;
  float firstReward;  // first completion bonus + pickups collected (or targets destroyed)
  int pickups;        // required pickups collected: the best count recorded, and the crystals
  Axes axes;          // held through the flight
};

// One recorded winning throw per finished level.
const WinCase kWins[] = {
    {"Level1-1", "Dart", {20, 0.4f}, 5, 0},
    {"Level1-2", "Dart", {10, 0.4f}, 7, 1},
    {"Level1-3", "Biplane", {20, 0.8f}, 7, 2, kThrottle},
    {"Level1-4", "Biplane", {0, 0.5f}, 9, 3, kThrottle},
    {"Level2-1", "Biplane", {10, 0.5f}, 7, 2, kThrottle},
    {"Level2-2", "Biplane", {0, 0.5f}, 10, 3, kThrottle},
    {"Level2-3", "Interceptor", {0, 0.5f}, 9, 4, kThrottle},
    {"Level2-4", "Interceptor", {0, 0.4f}, 11, 0, kGun},  // two targets at 3$ each
};

TEST_F(LevelPlayTest, EachFinishedLevelIsWonByARecordedThrowAndPaysItsRewardOnce) {
  for (const WinCase& c : kWins) {
    SCOPED_TRACE(c.level);
    const int crystalsBefore = PlayerDataPersistence::Instance().GetCrystalsCurrency();
    const LevelPlayReport first = Play(c.level, c.plane, c.toss, 30, c.axes);
    ASSERT_EQ(first.outcome, "completed");
    EXPECT_EQ(first.kills > 0, c.axes == kGun);  // only the finale is won by its kills
    EXPECT_FLOAT_EQ(first.reward, c.firstReward);
    EXPECT_FLOAT_EQ(first.moneyAfter - first.moneyBefore, c.firstReward);
    EXPECT_EQ(DialogText(), "Level Completed!\nRewarded: " + FormatGeneral(c.firstReward) + "$");
    const PlayerData data = ReadPlayerData();
    EXPECT_FLOAT_EQ(data.Money, first.moneyAfter);
    const LevelData record = FindLevel(data, c.level);
    EXPECT_TRUE(record.Completed);
    EXPECT_EQ(record.PickupsCompleted, c.pickups);
    // Crystals: the whole count of a better run.
    EXPECT_EQ(PlayerDataPersistence::Instance().GetCrystalsCurrency(), crystalsBefore + c.pickups);

    // Again: no first completion bonus, only the pickups.
    const LevelPlayReport again = Play(c.level, c.plane, c.toss, 30, c.axes);
    ASSERT_EQ(again.outcome, "completed");
    EXPECT_FLOAT_EQ(again.moneyAfter - again.moneyBefore, c.firstReward - 5);
  }
}

struct BandCase {
  const char* level;
  const char* plane;
  float lowest, highest;
  Axes axes;
};

// The win fraction over the 63 throws of the grid (0..60° × power 0.2..1.0), within its band.
// Under the sanitizers the levels fly a sample of the grid instead, one throw an angle: the band
// is the optimised build's to prove, the sanitizers' to watch the flights it takes.
const BandCase kBands[] = {
    {"Level1-1", "Dart", 0.30f, 0.50f},
    {"Level1-2", "Dart", 0.15f, 0.30f},
    {"Level1-3", "Biplane", 0.10f, 0.25f, kThrottle},
    {"Level1-4", "Biplane", 0.05f, 0.20f, kThrottle},
    {"Level2-1", "Biplane", 0.10f, 0.25f, kThrottle},
    {"Level2-2", "Biplane", 0.05f, 0.20f, kThrottle},
    {"Level2-3", "Interceptor", 0.05f, 0.15f, kThrottle},
    {"Level2-4", "Interceptor", 0.03f, 0.20f, kGun},
};

TEST_F(LevelPlayTest, EachFinishedLevelsWinFractionStaysInItsBand) {
  for (const BandCase& c : kBands) {
    SCOPED_TRACE(c.level);
    LevelPlayOptions options;
    options.level = c.level;
    options.plane = ShippedPlane(c.plane);
    options.axes = c.axes;
    options.seconds = 30;
    const std::string before = PlayerDataText();
    std::vector<LevelThrow> grid = LevelPlay::GridThrows();
    if (test::kUnderSanitizers) {
      std::vector<LevelThrow> sample;
      for (std::size_t i = 0; i < grid.size(); i += 10) sample.push_back(grid[i]);
      std::vector<std::string> outcomes;
      const float fraction = LevelPlay::WinFraction(options, sample, &outcomes);
      EXPECT_EQ(outcomes.size(), sample.size());
      EXPECT_GE(fraction, 0.0f);
      EXPECT_LE(fraction, 1.0f);
    } else {
      const float fraction = LevelPlay::WinFraction(options, grid);
      EXPECT_GE(fraction, c.lowest);
      EXPECT_LE(fraction, c.highest);
    }
    EXPECT_EQ(PlayerDataText(), before);  // every throw started from the same player data
  }
}

// The ridge's cannons lead the real plane well enough to hit it in flight, and what they did is
// counted per level: the meadow flown next starts from nothing.
TEST_F(LevelPlayTest, TheRidgesCannonsHitThePlaneAndTheCountsStartOverInTheNextLevel) {
  const LevelPlayReport ridge = Play("Level2-3", "Interceptor", {0, 0.4f}, 30, kThrottle);
  EXPECT_EQ(ridge.outcome, "completed");
  EXPECT_GT(ridge.projectilesFired, 0);
  EXPECT_GE(ridge.hitsTaken, 1);
  EXPECT_GT(ridge.damageTaken, 0);
  const Json json = ridge.ToJson();
  EXPECT_EQ(json["hitsTaken"], ridge.hitsTaken);

  const LevelPlayReport meadow = Play("Level1-1", "Dart", {20, 0.4f});
  EXPECT_EQ(meadow.outcome, "completed");
  EXPECT_EQ(meadow.projectilesFired, 0);
  EXPECT_EQ(meadow.hitsTaken, 0);
  EXPECT_FLOAT_EQ(meadow.damageTaken, 0);
}

TEST_F(LevelPlayTest, AFlightThatEndsWithoutTheGoalOffersARestart) {
  struct Case {
    LevelThrow toss;
    const char* outcome;
  };
  // A steep weak throw crashes short of the circle; a flat hard one sails past the area.
  for (const Case& c : {Case{{60, 0.2f}, "stopped"}, Case{{0, 0.6f}, "out_of_area"}}) {
    SCOPED_TRACE(c.outcome);
    const LevelPlayReport report = Play("Level1-1", "Dart", c.toss);
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_FLOAT_EQ(report.moneyAfter, report.moneyBefore);
    const SceneObject* panel = Engine::Get().ActiveScene().Find("LevelHud/RestartPanel", true);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(FindLevel(ReadPlayerData(), "Level1-1").Completed);
  }
}

TEST_F(LevelPlayTest, AReleaseWithoutDragThrowsNothingAndPutsThePlaneBack) {
  const LevelPlayReport report = Play("Level1-1", "Dart", {0, 0}, 1);
  EXPECT_EQ(report.outcome, "timeout");
  Scene& scene = Engine::Get().ActiveScene();
  const ShootLaunchControl* launch = scene.FindComponent<ShootLaunchControl>();
  ASSERT_NE(launch, nullptr);
  EXPECT_FALSE(launch->HasLaunched());
  EXPECT_EQ(CurrentTouchMode::Instance().GetCurrentTouchMode(), TouchMode::Default);
  const SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  ASSERT_NE(root, nullptr);
  const Vec3 p = root->GetTransform().Position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_NEAR(glm::length(p - scene.Find("SpawnPoint")->GetTransform().Position()), 0, 1e-4f);
  EXPECT_FALSE(ActivePlaneManager::Instance().IsSimulatingPhysics());
}

TEST_F(LevelPlayTest, TheIntroPansFromTheGoalAndATapOrARestartEndsIt) {
  Engine::Get().SetFixedStepMode(true);
  Engine::Get().LoadSceneNow("Level1-1");
  const auto frame = [] {
    Input::Get().NewFrame(Time::UnscaledTime());
    Engine::Get().Frame(0);
  };
  frame();
  Scene& scene = Engine::Get().ActiveScene();
  const LevelIntro* intro = scene.FindComponent<LevelIntro>();
  ASSERT_NE(intro, nullptr);
  const Vec3 start = intro->cameraStartPosition;
  const Vec3 goal = scene.Find("EndZone")->GetTransform().Position();
  // The camera starts over the goal and heads back.
  const float x0 = Camera::Main()->GetTransform().Position().x;
  EXPECT_GT(x0, start.x + 0.8f * (goal.x - start.x));
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_LT(Camera::Main()->GetTransform().Position().x, x0);
  EXPECT_FALSE(intro->HasEnded());
  EXPECT_FALSE(scene.Find("LevelHud", true)->ActiveSelf());
  // A tap ends it wherever the camera is.
  Input::Get().FingerDown(1, Vec2(1200, 600));
  frame();
  EXPECT_TRUE(intro->HasEnded());
  EXPECT_NEAR(glm::length(Camera::Main()->GetTransform().Position() - start), 0, 1e-4f);
  EXPECT_TRUE(scene.Find("LevelHud")->ActiveSelf());
  EXPECT_EQ(LevelIntro::LastPlayedLevel(), "Level1-1");

  // Entering the same level again skips the intro on its first frame.
  Input::Get().Reset();
  Engine::Get().LoadSceneNow("Level1-1");
  frame();
  const LevelIntro* again = Engine::Get().ActiveScene().FindComponent<LevelIntro>();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->HasEnded());
  EXPECT_NEAR(glm::length(Camera::Main()->GetTransform().Position() - again->cameraStartPosition), 0, 1e-4f);
}

TEST_F(LevelPlayTest, ALevelMissingFromTheProgressPlaysButPaysAndRecordsNothing) {
  PlayerData data = ReadPlayerData();
  for (WorldData& world : data.Progress.Worlds)
    std::erase_if(world.Levels, [](const LevelData& l) { return l.Name == "Level1-1"; });
  PlayerDataPersistence::Instance().SavePlayerData(data);
  const std::string before = PlayerDataText();
  const LevelPlayReport report = Play("Level1-1", "Dart", {20, 0.4f});
  EXPECT_EQ(report.outcome, "completed");
  EXPECT_FLOAT_EQ(report.reward, 0);
  EXPECT_EQ(PlayerDataText(), before);
  EXPECT_EQ(DialogText(), "Level Completed!\nRewarded: 0$");
}

}  // namespace
}  // namespace sw
