// The ghost of a level's best run: flown again out of sight, it reaches the recorded end, changes
// nothing of the player's (files, control axes, touches, the remembered plane), flies beside the
// player's plane step for step without a body, collider or trigger in the player's world, is not
// there without a usable best run, and reads out the time against the best run.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "flight/ActivePlaneManager.h"
#include "level/FlightRecord.h"
#include "level/FlightRecorder.h"
#include "level/GhostFlight.h"
#include "level/GhostRun.h"
#include "level/LevelPlay.h"
#include "level/LevelReplay.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sw {
namespace {

constexpr std::chrono::hours kNoLimit(1);

class GhostFlightTest : public test::LevelFixture {
 protected:
  FlightRecord PlayBestRun(const std::string& level, const std::string& plane, LevelThrow toss,
                           const std::vector<std::pair<std::string, float>>& axes) {
    const LevelPlayReport played = LevelPlay::Run(RunOptions(level, plane, toss, axes));
    EXPECT_EQ(played.outcome, "completed");
    return FlightRecord::ReadFile(FlightRecorder::BestRunPath(level));
  }
  static std::vector<SceneObject*> GhostParts(Scene& scene) {
    std::vector<SceneObject*> parts;
    scene.VisitAll([&](SceneObject& o) {
      if (o.Name() == "GhostPart") parts.push_back(&o);
      return true;
    });
    return parts;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::Get().NewFrame(Time::UnscaledTime());
      Engine::Get().Frame(0);
    }
  }
};

struct GhostCase {
  const char* level;
  const char* plane;
  LevelThrow toss;
  std::vector<std::pair<std::string, float>> axes;
};

// A meadow with a motor, and the cannon ridge, whose cannons aim at the ghost's own plane.
const GhostCase kGhosts[] = {
    {"Level1-3", "Biplane", {20, 0.8f}, {{"HorizontalStick2", 1}}},
    {"Level2-3", "Interceptor", {0, 0.5f}, {{"HorizontalStick2", 1}}},
};

TEST_F(GhostFlightTest, TheBestRunFlownOutOfSightEndsWhereItWasRecordedAndLeavesThePlayerAlone) {
  for (const GhostCase& c : kGhosts) {
    SCOPED_TRACE(c.level);
    const FlightRecord run = PlayBestRun(c.level, c.plane, c.toss, c.axes);
    const std::string progress = PlayerDataText();
    const std::vector<std::uint8_t> best = fs::ReadBytes(FlightRecorder::BestRunPath(c.level));
    const std::string planeFile =
        fs::ReadText(PersistentDirectory::File("SavedPlanes/" + std::string(c.plane) + ".json"));

    // The player's scene as it is while the ghost is flown: a finger down, a stick held, no plane.
    Engine::Get().ResetScene("Player");
    LastPlaneTracker::LastPlane().reset();
    Input::Get().Reset();
    Input::Get().FingerDown(7, Vec2(300, 200));
    Input::Get().NewFrame(0);
    VirtualAxes::Set("HorizontalStick2", 0.25f);

    GhostRun ghost;
    ASSERT_TRUE(ghost.Start(run));
    int slices = 0;
    while (!ghost.Advance(std::chrono::microseconds(500)) && ghost.Running()) ++slices;
    ASSERT_TRUE(ghost.Complete());
    EXPECT_GT(slices, 1);  // spread over frames
    EXPECT_EQ(ghost.EndHash(), run.hash);
    EXPECT_EQ(ghost.TrackSteps(), run.flightSteps + 1);
    EXPECT_EQ(ghost.SceneStepsRun(), run.launchStep + run.flightSteps);
    ASSERT_FALSE(ghost.Pieces().empty());
    EXPECT_EQ(ghost.PosesAt(run.flightSteps).size(), ghost.Pieces().size());
    EXPECT_NE(ghost.PosesAt(0)[0].position, ghost.PosesAt(run.flightSteps)[0].position);

    // Nothing of the player's was touched.
    EXPECT_EQ(VirtualAxes::Get("HorizontalStick2"), 0.25f);
    EXPECT_EQ(Input::Get().TouchCount(), 1);
    EXPECT_FALSE(LastPlaneTracker::LastPlane().has_value());
    EXPECT_EQ(Engine::Get().ActiveScene().Name(), "Player");
    EXPECT_EQ(PlayerDataText(), progress);
    EXPECT_EQ(fs::ReadBytes(FlightRecorder::BestRunPath(c.level)), best);
    EXPECT_EQ(fs::ReadText(PersistentDirectory::File("SavedPlanes/" + std::string(c.plane) + ".json")),
              planeFile);
    Input::Get().Reset();
    VirtualAxes::Set("HorizontalStick2", 0);
  }
}

TEST_F(GhostFlightTest, TheGhostFliesBesideThePlaneStepForStepAndTouchesNothing) {
  const GhostCase& c = kGhosts[0];
  const FlightRecord run = PlayBestRun(c.level, c.plane, c.toss, c.axes);
  // The same run watched again: its ghost flies exactly where the plane flies, so a collider or
  // trigger of the ghost would throw the plane off its recorded flight.
  const LevelReplayReport replay = LevelReplay::Run(run);
  EXPECT_EQ(replay.replayedHash, run.hash);

  Scene& scene = Engine::Get().ActiveScene();
  const GhostFlight* flight = scene.FindComponent<GhostFlight>();
  ASSERT_NE(flight, nullptr);
  ASSERT_TRUE(flight->HasGhost());
  const std::vector<SceneObject*> parts = GhostParts(scene);
  ASSERT_EQ(parts.size(), flight->Ghost().Pieces().size());
  for (SceneObject* o : parts) {
    // A mesh and nothing else: no body, no collider, no trigger in the level's physics world.
    EXPECT_EQ(o->Components().size(), 1u);
    EXPECT_NE(o->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_TRUE(o->GetComponentsInChildren<Collider>(true).empty());
    EXPECT_TRUE(o->GetComponentsInChildren<Rigidbody>(true).empty());
    const MeshRenderer* r = o->GetComponent<MeshRenderer>();
    ASSERT_NE(r->sharedMaterial, nullptr);
    EXPECT_TRUE(r->sharedMaterial->transparent);
    EXPECT_LT(r->sharedMaterial->color.a, 1);
  }
  // Watching a run is no race against the best one: no read-out.
  Frames(1);
  EXPECT_EQ(Engine::Get().ActiveScene().FindComponent<GhostFlight>()->ReadoutText(), "");

  // Half of the same run watched: at its last step the ghost is where the plane is, mesh by mesh.
  FlightRecord half = run;
  half.flightSteps = run.flightSteps / 2;
  LevelReplay::Run(half);
  Scene& halfway = Engine::Get().ActiveScene();
  SceneObject* root = ActivePlaneManager::Existing()->GetActivePlane().root;
  ASSERT_NE(root, nullptr);
  const std::vector<MeshRenderer*> meshes = root->GetComponentsInChildren<MeshRenderer>(false);
  const std::vector<SceneObject*> shown = GhostParts(halfway);
  ASSERT_EQ(shown.size(), meshes.size());
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    EXPECT_TRUE(shown[i]->ActiveSelf());
    EXPECT_NEAR(glm::length(meshes[i]->GetTransform().Position() - shown[i]->GetTransform().Position()), 0,
                1e-5f)
        << i;
    EXPECT_NEAR(glm::length(meshes[i]->GetTransform().LossyScale() - shown[i]->GetTransform().LossyScale()),
                0, 1e-5f)
        << i;
  }
}

TEST_F(GhostFlightTest, AtTheEndZoneTheTimeAgainstTheBestRunIsReadOut) {
  const GhostCase& c = kGhosts[0];
  const FlightRecord best = PlayBestRun(c.level, c.plane, c.toss, c.axes);
  const LevelThrow throws[] = {c.toss, {20, 0.95f}, {25, 0.7f}};
  std::vector<std::string> texts;
  for (const LevelThrow& toss : throws) {
    SCOPED_TRACE(toss.power);
    LevelPlayOptions options;
    options.level = c.level;
    options.plane = ShippedPlane(c.plane);
    options.toss = toss;
    options.axes = c.axes;
    options.seconds = 30;
    options.waitForDialog = false;
    ASSERT_EQ(LevelPlay::Run(options).outcome, "completed");
    Frames(1);
    const FlightRecord flown = FlightRecord::ReadFile(FlightRecorder::LastRunPath(c.level));
    const GhostFlight* flight = Engine::Get().ActiveScene().FindComponent<GhostFlight>();
    ASSERT_NE(flight, nullptr);
    // Against the best run when this level attempt began (the first flight).
    const double difference =
        (static_cast<double>(flown.flightSteps) - flight->Ghost().Run().flightSteps) * 0.02;
    EXPECT_EQ(flight->ReadoutText(), GhostFlight::TimeDifferenceText(difference));
    EXPECT_EQ(flight->Ghost().Run().flightSteps, best.flightSteps);
    const SceneObject* shown = Engine::Get().ActiveScene().Find("GhostTime(Clone)/Panel/Difference");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetComponent<Text>()->text, flight->ReadoutText());
    texts.push_back(flight->ReadoutText());
  }
  // The read-out keeps to the safe area with room for its text on a notched phone, a desktop and
  // a tablet.
  const struct {
    int width, height;
    ScreenInsets insets;
  } screens[] = {{2340, 1080, {110, 0, 110, 50}}, {1280, 720, {}}, {2048, 1536, {0, 48, 0, 40}}};
  for (const auto& sc : screens) {
    SCOPED_TRACE(sc.width);
    Screen::SetSize(sc.width, sc.height);
    Screen::FixSafeInsets(sc.insets);
    Frames(2);
    const Rect safe{static_cast<float>(Screen::SafeX()), static_cast<float>(Screen::SafeY()),
                    static_cast<float>(Screen::SafeWidth()), static_cast<float>(Screen::SafeHeight())};
    SceneObject* panel = Engine::Get().ActiveScene().Find("GhostTime(Clone)/Panel");
    ASSERT_NE(panel, nullptr);
    const Rect r = panel->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(r.x, safe.x);
    EXPECT_GE(r.y, safe.y);
    EXPECT_LE(r.x + r.width, safe.x + safe.width);
    EXPECT_LE(r.y + r.height, safe.y + safe.height);
    for (const Text* text : panel->GetComponentsInChildren<Text>(true)) {
      const Rect box = text->Object().GetComponent<RectTransform>()->CanvasRect();
      const Vec2 need = text->PreferredSize(-1);
      EXPECT_LE(need.x, box.width + 0.5f) << text->text;
      EXPECT_GE(text->fontSize, 20) << text->text;
    }
  }
  Screen::FixSafeInsets({});
  Screen::SetSize(1280, 720);

  // The same throw again is the same time; the other throws are faster or slower.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "0.0 s");
  EXPECT_NE(texts[1], texts[0]);
  EXPECT_NE(texts[2], texts[0]);
}

TEST_F(GhostFlightTest, ThereIsNoGhostWithoutAUsableBestRun) {
  struct Case {
    const char* what;
    std::string bytes;  // of Replays/Level1-1.best.skyrun; empty: no file
  };
  FlightRecord other;
  other.level = "Level1-2";
  other.plane = ShippedPlane("Dart");
  other.axes = FlightRecorder::GameAxes();
  const std::vector<std::uint8_t> otherBytes = other.Write();
  const Case cases[] = {
      {"no best run", ""},
      {"a damaged file", "SKYRUN\r\nnot a run at all"},
      {"a run of another level", std::string(otherBytes.begin(), otherBytes.end())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = FlightRecorder::BestRunPath("Level1-1");
    fs::Delete(path);
    if (!c.bytes.empty()) {
      fs::CreateDirectories(PersistentDirectory::File("Replays"));
      fs::WriteTextAtomic(path, c.bytes);
    }
    Engine::Get().SetFixedStepMode(true);
    Engine::Get().LoadSceneNow("Level1-1");
    Frames(5);
    const GhostFlight* flight = Engine::Get().ActiveScene().FindComponent<GhostFlight>();
    ASSERT_NE(flight, nullptr);
    EXPECT_FALSE(flight->HasGhost());
    EXPECT_TRUE(GhostParts(Engine::Get().ActiveScene()).empty());
  }
}

TEST_F(GhostFlightTest, TheReadOutSaysHowMuchFasterOrSlowerThePlayerWas) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {-1.4,
       "\xE2\x88\x92"
       "1.4 s"},
      {0.8, "+0.8 s"},
      {0, "0.0 s"},
      {-0.04, "0.0 s"},  // less than a tenth either way is the same time
      {0.04, "0.0 s"},
      {-0.06,
       "\xE2\x88\x92"
       "0.1 s"},
      {12.34, "+12.3 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(GhostFlight::TimeDifferenceText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace sw
