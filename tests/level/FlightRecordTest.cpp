// Recorded level flights: a run written by a played level replays to the same end, is kept as the
// level's last and best run, stays small, and a damaged or hostile run file is refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "LevelFixture.h"
#include "flight/ActivePlaneManager.h"
#include "level/FlightRecord.h"
#include "level/FlightRecorder.h"
#include "level/LaunchMath.h"
#include "level/LevelPlay.h"
#include "level/LevelReplay.h"
#include "level/RestartLevelButtonLogic.h"
#include "level/ShootLaunchControl.h"
#include "plane/PlanePart.h"
#include "platform/core/Record.h"
#include "platform/input/VirtualAxes.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace sw {
namespace {

using Axes = std::vector<std::pair<std::string, float>>;

class FlightRecordTest : public test::LevelFixture {
 protected:
  LevelPlayReport PlayAndRecord(const std::string& level, const std::string& plane, LevelThrow toss,
                                const Axes& axes, const std::string& path) {
    LevelPlayOptions options = RunOptions(level, plane, toss, axes);
    options.recordPath = path;
    return LevelPlay::Run(options);
  }
  // A throw through the launch point of the running level, as a player's finger makes it: pressed
  // on the plane, dragged out, held, let go; the frames run until the plane is let go.
  static void Throw(LevelThrow toss) {
    ShootLaunchControl* launch = Engine::Get().ActiveScene().FindComponent<ShootLaunchControl>();
    ASSERT_NE(launch, nullptr);
    const Handle<ShootLaunchControl> handle(launch);
    const Vec3 point = launch->GetTransform().Position();
    const Vec3 offset =
        LaunchMath::DragOffsetFor(toss.angleDegrees, toss.power, launch->arrowLength, launch->shootLeft);
    const auto screen = [](Vec3 world) { return Vec2(Camera::Main()->WorldToScreenPoint(world)); };
    const Vec2 from = screen(point), to = screen(point + offset);
    Input::Get().FingerDown(1, from);
    Frame();
    for (int i = 1; i <= 10; ++i) {
      Input::Get().FingerMove(1, from + (to - from) * (static_cast<float>(i) / 10));
      Frame();
    }
    Frame();
    Input::Get().FingerUp(1);
    for (int i = 0; i < 500 && handle.Get() && handle.Get()->IsRoutineRunning("DragAndTossPlane"); ++i)
      Frame();
    ASSERT_TRUE(handle.Get() && handle.Get()->HasLaunched());
  }
  static void Frame() {
    Input::Get().SetScreenSize(Screen::Width(), Screen::Height());
    Input::Get().NewFrame(Time::UnscaledTime());
    Engine::Get().Frame(0);
  }
  // Runs frames until the level's recorder has finished its run (at most `frames`).
  static const FlightRecorder* FlyToTheEnd(int frames = 2000) {
    const Handle<FlightRecorder> recorder(Engine::Get().ActiveScene().FindComponent<FlightRecorder>());
    for (int i = 0; i < frames && recorder.Get() && !recorder.Get()->Finished(); ++i) Frame();
    return recorder.Get();
  }
  // The game clock as after some minutes in the menus and the workshop: a level does not begin at
  // the game's start.
  static void SetClock(double seconds) {
    TimeState& t = Time::Mutable();
    t.time = seconds + 0.013;
    t.fixedTime = seconds;
    t.unscaledTime = seconds + 2.5;
    t.accumulator = 0.013;
    t.frameCount = static_cast<std::uint64_t>(seconds * 61);
  }
  // A run as the game writes one, without flying it.
  static FlightRecord SmallRun() {
    FlightRecord r;
    r.level = "Level1-1";
    r.outcome = "completed";
    r.pickups = 2;
    r.seconds = 0.1f;
    r.hash = "0123456789abcdef";
    r.axes = FlightRecorder::GameAxes();
    r.plane = ShippedPlane("Dart");
    r.releasePosition = Vec3(-3.5f, 2.25f, 0);
    r.releaseRotation = Quat(0.984f, 0, 0, 0.17803f);
    r.releaseVelocity = Vec2(30.5f, 11);
    r.partMotions = {{Vec3(1, 2, 0), Vec3(-1, 0, 0), Vec3(3, 0, 0), Vec3(250, -10, 0)}};
    r.launchStep = 40;
    r.flightSteps = 5;
    r.changes = {{0, 1, 1.f}, {0, 0, -0.25f}, {3, 0, 0.5f}, {5, 2, 1.f}};
    return r;
  }
};

struct ReplayCase {
  const char* level;
  const char* plane;
  LevelThrow toss;
  Axes axes;
  double clock;  // game seconds as the level is loaded
};

// A meadow with a motor, the cannon ridge (shots fly at the plane) and the finale won by the gun.
// Each begun at its own game clock: a gun's and a cannon's timers and a gust read the game time.
const ReplayCase kReplays[] = {
    {"Level1-3", "Biplane", {20, 0.8f}, {{"HorizontalStick2", 1}}, 0},
    {"Level2-3", "Interceptor", {0, 0.5f}, {{"HorizontalStick2", 1}}, 431.77},
    {"Level2-4", "Interceptor", {0, 0.4f}, {{"AButton", 1}}, 1867.09},
};

TEST_F(FlightRecordTest, ARecordedRunReplaysToTheSameEndAndChangesNothing) {
  for (const ReplayCase& c : kReplays) {
    SCOPED_TRACE(c.level);
    const std::string path = data_.File(std::string(c.level) + ".skyrun");
    SetClock(c.clock);
    const LevelPlayReport played = PlayAndRecord(c.level, c.plane, c.toss, c.axes, path);
    ASSERT_EQ(played.outcome, "completed");
    const FlightRecord run = FlightRecord::ReadFile(path);
    EXPECT_EQ(run.level, c.level);
    EXPECT_EQ(run.outcome, played.outcome);
    EXPECT_EQ(run.pickups, played.pickups);
    EXPECT_NEAR(run.flightSteps * 0.02, played.seconds, 1e-3);
    EXPECT_EQ(run.plane.PlanePresentationData.PlaneName, c.plane);  // the plane file as launched
    ASSERT_FALSE(run.changes.empty());                              // the held axis, from the first step on
    EXPECT_EQ(run.changes.front().step, 0u);
    // The game kept it as the level's last and best run.
    EXPECT_EQ(fs::ReadBytes(FlightRecorder::LastRunPath(c.level)), fs::ReadBytes(path));
    EXPECT_EQ(fs::ReadBytes(FlightRecorder::BestRunPath(c.level)), fs::ReadBytes(path));

    const std::string progress = PlayerDataText();
    const int crystals = PlayerDataPersistence::Instance().GetCrystalsCurrency();
    const LevelReplayReport first = LevelReplay::Run(run);
    EXPECT_EQ(first.replayedHash, run.hash);
    // Again in the same process: nothing of the first replay is left to change the second.
    const LevelReplayReport second = LevelReplay::Run(run);
    EXPECT_EQ(second.replayedHash, run.hash);
    // Watching pays and records nothing, and writes no run of its own.
    EXPECT_EQ(PlayerDataText(), progress);
    EXPECT_EQ(PlayerDataPersistence::Instance().GetCrystalsCurrency(), crystals);
    EXPECT_EQ(fs::ReadBytes(FlightRecorder::LastRunPath(c.level)), fs::ReadBytes(path));
  }
}

// Throws that once missed their hash, and some beside them: every recorded flight replays to its
// own end, whatever the plane went through before it was let go. Dragged out and back in the
// flight, set down where it was let go in the replay: the plane's last bit of rotation, its mass
// centre measured from there, the broadphase's history (the order the solver takes the contacts
// in) and the registry ids the process reused (the order contacts are told in) must not tell the
// two apart.
struct ExactThrow {
  const char* level;
  const char* plane;
  LevelThrow toss;
  Axes axes;
};
const ExactThrow kExactThrows[] = {
    {"Level1-1", "Dart", {70, 0.3f}, {}},
    {"Level1-1", "Dart", {65, 0.3f}, {}},
    {"Level1-2", "Dart", {30, 0.6f}, {{"VerticalStick1", 0.3f}}},
    {"Level1-4", "Interceptor", {45, 0.8f}, {{"VerticalStick1", 0.3f}}},
    {"Level2-1", "Biplane", {10, 1}, {{"VerticalStick1", 0.3f}}},
    {"Level2-3", "Biplane", {70, 0.3f}, {{"VerticalStick1", 0.3f}}},
    {"Level2-3", "Biplane", {30, 0.6f}, {{"VerticalStick1", 0.3f}}},
    {"Level2-3", "Interceptor", {70, 0.3f}, {{"VerticalStick1", 0.3f}}},
};

TEST_F(FlightRecordTest, EveryThrowReplaysToItsOwnEnd) {
  for (const ExactThrow& c : kExactThrows) {
    SCOPED_TRACE(std::string(c.level) + " " + c.plane + " " + std::to_string(c.toss.angleDegrees) + "/" +
                 std::to_string(c.toss.power));
    const std::string path = data_.File("exact.skyrun");
    PlayAndRecord(c.level, c.plane, c.toss, c.axes, path);
    const FlightRecord run = FlightRecord::ReadFile(path);
    EXPECT_EQ(LevelReplay::Run(run).replayedHash, run.hash);
  }
}

// The windowed game runs as many physics steps in a frame as the frame's time needs: none, one or
// several. Rudders and motors follow their controls once per step, so a flight flown in frames of
// any length, the stick and the throttle moving between frames, replays one step a frame to the
// same end.
TEST_F(FlightRecordTest, AFlightInFramesOfAnyLengthReplaysOneStepAFrame) {
  // Flights ending at rest and in the air (where a frame between steps draws the plane on its
  // way), in levels with pickups, turning sprites, fans, movers and cannons.
  struct Case {
    const char* level;
    int steps;
  };
  const Case cases[] = {{"Level1-1", 600}, {"Level1-3", 600}, {"Level1-3", 100},
                        {"Level2-2", 100}, {"Level2-3", 100}, {"Level2-4", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + ", " + std::to_string(c.steps) + " steps");
    LevelPlayOptions options;
    options.level = c.level;
    options.plane = ShippedPlane("Biplane");
    options.toss = LevelThrow{20, 0.5f};
    options.seconds = 0;  // the throw only: the flight is flown here
    options.waitForDialog = false;
    LevelPlay::Run(options);
    Engine& engine = Engine::Get();
    const Handle<FlightRecorder> recorder(engine.ActiveScene().FindComponent<FlightRecorder>());
    ASSERT_TRUE(recorder.Get() && recorder.Get()->HasReleased());
    recorder.Get()->stopAfterSteps = c.steps;
    engine.SetFixedStepMode(false);
    // Frame lengths running 1, 0, 3, 0, 2, 1 and 0 steps of 0.02 s.
    const float frames[] = {0.02f, 0.004f, 0.058f, 0.001f, 0.045f, 0.016f, 0.f};
    const float sticks[] = {0.f, 1.f, -0.6f, 0.3f, -1.f};
    for (int i = 0; i < 3000 && recorder.Get() && !recorder.Get()->Finished(); ++i) {
      VirtualAxes::Set("VerticalStick1", sticks[(i / 3) % std::size(sticks)]);
      VirtualAxes::Set("HorizontalStick2", (i / 7) % 2 == 0 ? 1.f : 0.25f);
      Input::Get().SetScreenSize(Screen::Width(), Screen::Height());
      Input::Get().NewFrame(Time::UnscaledTime());
      engine.Frame(frames[i % std::size(frames)]);
    }
    engine.SetFixedStepMode(true);
    VirtualAxes::Set("VerticalStick1", 0);
    VirtualAxes::Set("HorizontalStick2", 0);
    ASSERT_TRUE(recorder.Get() && recorder.Get()->Finished());
    const FlightRecord run = *recorder.Get()->Finished();
    EXPECT_GT(run.changes.size(), 20u);
    EXPECT_EQ(LevelReplay::Run(run).replayedHash, run.hash);
  }
}

// The flight ended and the player plays the level again from the restart panel: the new flight
// is a run of its own, kept as the last run, and replays to its own end. A plane wrecked on its
// root loses its saved file, and the level flies the premade plane instead: that flight is
// recorded too.
TEST_F(FlightRecordTest, AFlightAfterARestartIsRecordedAsItsOwnRun) {
  struct Case {
    const char* what;
    LevelThrow first;
    const char* firstOutcome;
  };
  const Case cases[] = {
      {"out of the area", {80, 0.5f}, "out_of_area"},
      {"wrecked", {60, 0.3f}, "stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first = data_.File("first.skyrun");
    ASSERT_EQ(PlayAndRecord("Level1-1", "Dart", c.first, {}, first).outcome, c.firstOutcome);
    const FlightRecord firstRun = FlightRecord::ReadFile(first);
    RestartLevelButtonLogic* restart = Engine::Get().ActiveScene().FindComponent<RestartLevelButtonLogic>();
    ASSERT_NE(restart, nullptr);
    restart->RestartLevel();
    Frame();  // the level is loaded again; the intro was seen
    for (int i = 0; i < 5; ++i) Frame();
    Throw({20, 0.6f});
    const FlightRecorder* recorder = FlyToTheEnd();
    ASSERT_TRUE(recorder && recorder->Finished());
    ASSERT_TRUE(recorder->HasPlane());
    const FlightRecord second = FlightRecord::ReadFile(FlightRecorder::LastRunPath("Level1-1"));
    EXPECT_EQ(second.outcome, "out_of_area");
    EXPECT_NE(second.hash, firstRun.hash);
    EXPECT_NE(second.releaseVelocity, firstRun.releaseVelocity);
    EXPECT_EQ(LevelReplay::Run(second).replayedHash, second.hash);
    EXPECT_EQ(LevelReplay::Run(firstRun).replayedHash, firstRun.hash);
    fs::Delete(FlightRecorder::LastRunPath("Level1-1"));
    fs::Delete(FlightRecorder::BestRunPath("Level1-1"));
  }
}

// The plane comes back to the launch point and the player throws it again without a restart:
// the flight before ends there, and the new one is a run of its own from its own release. (Its
// replay starts from a fresh level, which the flight before has not touched: it reaches the same
// end only when that flight left nothing behind that the new one meets.)
TEST_F(FlightRecordTest, AThrowAgainInTheSameSceneStartsANewRun) {
  LevelPlayOptions options;
  options.level = "Level1-1";
  options.plane = ShippedPlane("Dart");
  options.toss = LevelThrow{20, 0.6f};
  options.seconds = 0;  // the throw only, with no time limit
  options.waitForDialog = false;
  LevelPlay::Run(options);
  Scene& scene = Engine::Get().ActiveScene();
  const Handle<FlightRecorder> recorder(scene.FindComponent<FlightRecorder>());
  ASSERT_TRUE(recorder.Get());
  for (int i = 0; i < 50; ++i) Frame();  // a second of flight, still going
  ASSERT_FALSE(recorder.Get()->Finished());
  // The player catches the plane at the launch point (as a landing there would leave it).
  SceneObject* plane = ActivePlaneManager::Existing()->GetActivePlane().root;
  ASSERT_NE(plane, nullptr);
  ShootLaunchControl* launch = scene.FindComponent<ShootLaunchControl>();
  plane->GetTransform().SetPosition(launch->GetTransform().Position());
  ActivePlaneManager::Instance().SimulatePhysics(false, Vec2(0), plane, false);
  Frame();
  const std::uint32_t firstSteps = recorder.Get()->FlightSteps();
  Throw({80, 0.5f});
  // The first flight was kept when the second throw let go.
  const FlightRecord firstRun = FlightRecord::ReadFile(FlightRecorder::LastRunPath("Level1-1"));
  EXPECT_EQ(firstRun.outcome, "stopped");
  EXPECT_GE(firstRun.flightSteps, firstSteps);
  ASSERT_EQ(FlyToTheEnd(), recorder.Get());
  ASSERT_TRUE(recorder.Get()->Finished());
  const FlightRecord second = FlightRecord::ReadFile(FlightRecorder::LastRunPath("Level1-1"));
  EXPECT_EQ(second.outcome, "out_of_area");
  // It starts where the flight before ended, counted from the level's start as every run is.
  EXPECT_EQ(second.launchStep, firstRun.launchStep + firstRun.flightSteps);
  EXPECT_NE(second.releaseVelocity, firstRun.releaseVelocity);
  EXPECT_NE(second.hash, firstRun.hash);
}

// Thrown steeply into the ground the Dart breaks up entirely: every part torn off and cleared away.
// The hash still tells these flights apart (by the parts' states as they were lost), and each
// replays to its own.
TEST_F(FlightRecordTest, PlanesThatBrokeUpEntirelyStillHashApart) {
  const LevelThrow throws[] = {{60, 0.3f}, {55, 0.3f}, {60, 0.25f}};
  std::vector<FlightRecord> runs;
  for (const LevelThrow& t : throws) {
    SCOPED_TRACE(t.angleDegrees);
    const std::string path = data_.File("wreck.skyrun");
    const LevelPlayReport played = PlayAndRecord("Level1-1", "Dart", t, {}, path);
    ASSERT_EQ(played.outcome, "stopped");
    EXPECT_TRUE(Engine::Get().ActiveScene().FindComponents<PlanePart>(true).empty());  // nothing left
    runs.push_back(FlightRecord::ReadFile(path));
    EXPECT_EQ(LevelReplay::Run(runs.back()).replayedHash, runs.back().hash);
  }
  for (std::size_t i = 0; i < runs.size(); ++i)
    for (std::size_t k = i + 1; k < runs.size(); ++k) EXPECT_NE(runs[i].hash, runs[k].hash) << i << " " << k;
}

// The same flight (the same plane, throw, controls and game clock) flown twice in one process is
// the same run, bit for bit: nothing of the first flight or its replay is left to change the second.
TEST_F(FlightRecordTest, TheSameFlightTwiceInOneProcessIsTheSameRun) {
  for (const ReplayCase& c : kReplays) {
    SCOPED_TRACE(c.level);
    std::vector<std::vector<std::uint8_t>> runs;
    for (int i = 0; i < 2; ++i) {
      const std::string path = data_.File("run" + std::to_string(i) + ".skyrun");
      SetClock(c.clock + 3.5);
      PlayAndRecord(c.level, c.plane, c.toss, c.axes, path);
      runs.push_back(fs::ReadBytes(path));
      LevelReplay::Run(FlightRecord::ReadFile(path));
    }
    EXPECT_EQ(runs[0], runs[1]);
  }
}

TEST_F(FlightRecordTest, AReplayOfAnotherFlightMissesTheRecordedEnd) {
  const std::string path = data_.File("run.skyrun");
  PlayAndRecord("Level1-3", "Biplane", {20, 0.8f}, {{"HorizontalStick2", 1}}, path);
  FlightRecord run = FlightRecord::ReadFile(path);
  run.changes.front().value = 0.9f;  // a little less throttle
  EXPECT_NE(LevelReplay::Run(run).replayedHash, run.hash);
}

TEST_F(FlightRecordTest, TheBestRunIsKeptBesideTheLastOne) {
  FlightRecord best = SmallRun();
  best.pickups = 3;
  best.flightSteps = 500;
  FlightRecorder::StoreRun(best);
  struct Case {
    const char* what;
    std::function<void(FlightRecord&)> change;
    bool better;
  };
  const Case cases[] = {
      {"fewer pickups", [](FlightRecord& r) { r.pickups = 2; }, false},
      {"more pickups, slower",
       [](FlightRecord& r) {
         r.pickups = 4;
         r.flightSteps = 900;
       },
       true},
      {"as many pickups, faster", [](FlightRecord& r) { r.flightSteps = 400; }, true},
      {"as many pickups, as fast", [](FlightRecord&) {}, false},
      {"not completed, more pickups",
       [](FlightRecord& r) {
         r.outcome = "stopped";
         r.pickups = 9;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlightRecord run = best;
    c.change(run);
    run.hash = "00000000000000aa";  // tells the files apart
    EXPECT_EQ(run.IsBetterThan(best), c.better);
    FlightRecorder::StoreRun(run);
    EXPECT_EQ(FlightRecord::ReadFile(FlightRecorder::LastRunPath("Level1-1")).hash, run.hash);
    EXPECT_EQ(FlightRecord::ReadFile(FlightRecorder::BestRunPath("Level1-1")).hash,
              c.better ? run.hash : best.hash);
    fs::Delete(FlightRecorder::BestRunPath("Level1-1"));  // back to the first best
    FlightRecorder::StoreRun(best);
  }
  // A damaged best run gives way to the next one.
  fs::WriteText(FlightRecorder::BestRunPath("Level1-1"), "SKYRUN");
  FlightRecord worse = best;
  worse.pickups = 0;
  FlightRecorder::StoreRun(worse);
  EXPECT_EQ(FlightRecord::ReadFile(FlightRecorder::BestRunPath("Level1-1")).pickups, 0);
}

TEST_F(FlightRecordTest, ARunReadsBackBitForBit) {
  const FlightRecord r = SmallRun();
  const std::vector<std::uint8_t> bytes = r.Write();
  const FlightRecord back = FlightRecord::Read(bytes, "run.skyrun");
  EXPECT_EQ(back.Write(), bytes);
  EXPECT_EQ(back.releaseRotation, r.releaseRotation);
  ASSERT_EQ(back.changes.size(), r.changes.size());
  for (std::size_t i = 0; i < r.changes.size(); ++i) {
    EXPECT_EQ(back.changes[i].step, r.changes[i].step);
    EXPECT_EQ(back.changes[i].axis, r.changes[i].axis);
    EXPECT_EQ(back.changes[i].value, r.changes[i].value);
  }
}

TEST_F(FlightRecordTest, AMinuteOfFlightWithTheStickMovingIsSmall) {
  FlightRecord r = SmallRun();
  r.plane = ShippedPlane("Biplane");
  r.flightSteps = 3000;
  r.changes.clear();
  r.changes.push_back({0, 1, 1.f});  // full throttle
  // The stick moves on every second step all the minute; a button is pressed and let go now and then.
  for (std::uint32_t step = 0; step < r.flightSteps; step += 2)
    r.changes.push_back({step, 0, std::sin(static_cast<float>(step) * 0.01f)});
  for (std::uint32_t step = 100; step < r.flightSteps; step += 300) {
    r.changes.push_back({step, 2, 1.f});
    r.changes.push_back({step, 2, 0.f});
  }
  std::stable_sort(r.changes.begin(), r.changes.end(),
                   [](const AxisChange& a, const AxisChange& b) { return a.step < b.step; });
  EXPECT_LT(r.Write().size(), 20u * 1024);
}

TEST_F(FlightRecordTest, ADamagedOrHostileRunIsRefusedWhole) {
  const std::vector<std::uint8_t> good = SmallRun().Write();
  const std::size_t headerEnd = 16 + (good[12] | good[13] << 8 | good[14] << 16);
  const auto Changed = [&](const std::function<void(FlightRecord&)>& change) {
    FlightRecord r = SmallRun();
    change(r);
    return r.Write();
  };
  const auto Patched = [&](std::size_t at, std::uint32_t value) {
    std::vector<std::uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return b;
  };
  PlaneTreeJsonFormat badPlane = ShippedPlane("Dart");
  badPlane.PlaneParts.push_back(badPlane.PlaneParts.front());  // a PartID twice
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  const std::size_t changesAt = headerEnd + 9 * 4 + 4 + 12 * 4 + 8;  // the change count
  std::vector<Case> cases = {
      {"empty", {}, "ends early"},
      {"not a run", std::vector<std::uint8_t>(good.size(), 'x'), "not a Skywright run file"},
      {"another format", Patched(8, 99), "run format 99"},
      {"absurd header", Patched(12, 0x7FFFFFFF), "header is larger"},
      {"another game version", Changed([](FlightRecord& r) { r.gameVersion = "0.0"; }),
       "recorded by Skywright 0.0 and this is"},
      {"a level that is no name", Changed([](FlightRecord& r) { r.level = "../PlayerData"; }),
       "level is not a name"},
      {"an unknown outcome", Changed([](FlightRecord& r) { r.outcome = "won"; }), "outcome"},
      {"a bad hash", Changed([](FlightRecord& r) { r.hash = "xyz"; }), "hash"},
      {"an axis twice", Changed([](FlightRecord& r) { r.axes[1] = r.axes[0]; }), "twice"},
      {"too many axes", Changed([](FlightRecord& r) { r.axes.resize(kMaxRecordedAxes + 1, "Axis"); }),
       "more control axes"},
      {"a plane that fails its checks", Changed([&](FlightRecord& r) { r.plane = badPlane; }),
       "appears twice"},
      {"a release in no place", Changed([&](FlightRecord& r) { r.releasePosition.x = nan; }),
       "release position"},
      {"a rotation that is none", Changed([](FlightRecord& r) { r.releaseRotation = Quat(2, 0, 0, 0); }),
       "not a rotation"},
      {"more part motions than parts", Changed([](FlightRecord& r) { r.partMotions.resize(50); }),
       "more part motions"},
      {"an endless flight", Changed([](FlightRecord& r) { r.flightSteps = kMaxRecordedSteps + 1; }),
       "longer"},
      {"absurd change count", Patched(changesAt, 0xFFFFFFF0u), "more control changes"},
      {"a change of no axis", Changed([](FlightRecord& r) { r.changes.back().axis = 9; }),
       "names no recorded axis"},
      {"a change after the end", Changed([](FlightRecord& r) { r.changes.back().step = 6; }),
       "after the end"},
      {"a value that is no number", Changed([&](FlightRecord& r) { r.changes.back().value = nan; }),
       "control value"},
      {"bytes after the end", {}, "goes on after"},
  };
  cases.back().bytes = good;
  cases.back().bytes.push_back(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      FlightRecord::Read(c.bytes, "run.skyrun");
      ADD_FAILURE() << "read";
    } catch (const FlightRecordError& e) {
      EXPECT_NE(std::strstr(e.what(), c.message), nullptr) << e.what();
      EXPECT_NE(std::strstr(e.what(), "run.skyrun"), nullptr) << e.what();
    }
  }
  // Cut off anywhere, it is refused.
  for (std::size_t n = 0; n < good.size(); n += 5) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(FlightRecord::Read(cut, "run.skyrun"), FlightRecordError) << n;
  }
  // A file that is not there, or a folder.
  EXPECT_THROW(FlightRecord::ReadFile(data_.File("none.skyrun")), FlightRecordError);
  EXPECT_THROW(FlightRecord::ReadFile(data_.Path()), FlightRecordError);
}

}  // namespace
}  // namespace sw
