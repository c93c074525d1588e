// Scripted input played back frame by frame: touches, taps on widgets by path, drags, axes,
// waits, expectations, and the messages for files it cannot run.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/VirtualAxes.h"

namespace sw {
namespace {

// Input, VirtualAxes, Engine and the log setting are shared by the whole process, so the fixture
// resets them around each test. Scripts are driven by hand through Frame, with no real window or
// clock.
class InputScriptTest : public ::testing::Test {
 protected:
  // Resets before the test as well, since tests without this fixture may have left something
  // behind. The log's echo is off so that expected complaints do not clutter the output.
  void SetUp() override {
    Input::Get().Reset();
    VirtualAxes::Reset();
    Engine::Get().Reset();
    Log::SetEchoToStderr(false);
  }
  void TearDown() override {
    Input::Get().Reset();
    VirtualAxes::Reset();
    Engine::Get().Reset();
    Log::SetEchoToStderr(true);
  }

  // Parses a list of steps and connects widget paths to the map below. The resolver captures the
  // fixture and looks paths up when a step runs, so the script must not outlive the test. An
  // unknown path gives nullopt, which the script reports as a failure.
  InputScript Script(const std::string& steps) {
    InputScript s = InputScript::ParseText("{\"steps\": " + steps + "}", "test script");
    s.SetTargetResolver([this](std::string_view path) -> std::optional<Vec2> {
      auto it = widgets.find(std::string(path));
      if (it == widgets.end()) return std::nullopt;
      return it->second;
    });
    return s;
  }
  // One frame: the script, then the input.
  void Frame(InputScript& s) {
    // The script sends its input first and NewFrame then turns it into touches, so a step's effect
    // can be checked right after the same Frame call. The other way round it would show one frame
    // late.
    s.Step(in);
    now += 1.0 / 60;
    in.NewFrame(now);
  }
  // Gives one letter per current touch, or "-" for none, so that a whole gesture reads as a short
  // string. The letters are picked by the number of the phase and must stay in the order of
  // TouchPhase.
  std::string Phases() {
    std::string out;
    for (const Touch& t : in.Touches()) {
      static const char* names[] = {"B", "M", "S", "E", "C"};
      out += names[static_cast<int>(t.phase)];
    }
    return out.empty() ? "-" : out;
  }

  Input& in = Input::Get();
  // Made-up time that moves on by 1/60 second per Frame, which keeps double-tap timing the same on
  // any machine.
  double now = 0;
  // The one widget that exists; any other path counts as missing.
  std::map<std::string, Vec2> widgets = {{"Canvas/Buy", Vec2(50, 60)}};
};

TEST_F(InputScriptTest, TouchesArriveInTheirFrames) {
  InputScript s = Script(R"([{"down": [10, 20]}, {"wait": 2}, {"move": [30, 20]}, {"wait": 1},
                             {"up": true}])");
  std::vector<std::string> seen;
  for (int f = 0; f < 6; ++f) {
    Frame(s);
    seen.push_back(Phases());
  }
  // "wait": 2 ends the current frame and goes on two frames later: down in frame 0, move in frame
  // 2, up in frame 3. Frame 1 has no step, so the finger rests.
  EXPECT_EQ(seen, (std::vector<std::string>{"B", "S", "M", "E", "-", "-"}));
  EXPECT_TRUE(s.Finished());
}

TEST_F(InputScriptTest, TapByPathPressesTheWidgetCentreAndReleasesNextFrame) {
  InputScript s = Script(R"([{"tap": "Canvas/Buy"}, {"down": [400, 400], "finger": 1}])");
  Frame(s);
  ASSERT_EQ(in.TouchCount(), 1);
  // GetTouch takes an index into the current touches, not a finger number; further down, index 0
  // holds finger 1.
  EXPECT_EQ(in.GetTouch(0).position, Vec2(50, 60));
  EXPECT_EQ(Phases(), "B");
  EXPECT_FALSE(s.Finished());
  Frame(s);
  EXPECT_EQ(Phases(), "E");  // the step after the tap waits for the frame after the release
  Frame(s);
  EXPECT_EQ(Phases(), "B");
  EXPECT_EQ(in.GetTouch(0).fingerId, 1);
  EXPECT_TRUE(s.Failures().empty());
}

TEST_F(InputScriptTest, TwoTapsInARowAtOnePlaceAreADoubleTap) {
  InputScript s = Script(R"([{"tap": [200, 200]}, {"tap": [200, 200]}])");
  std::vector<int> counts;
  for (int f = 0; f < 5; ++f) {
    Frame(s);
    // Counts are taken when a touch begins, and the check for a touch comes first because the
    // frames after a release may have none.
    if (in.TouchCount() && in.GetTouch(0).phase == TouchPhase::Began)
      counts.push_back(in.GetTouch(0).tapCount);
  }
  // The taps begin in frames 0 and 2, 1/30 second apart at one place, so the second counts as 2.
  EXPECT_EQ(counts, (std::vector<int>{1, 2}));
}

TEST_F(InputScriptTest, ATapThatHoldsStaysDownForItsFrames) {
  InputScript s = Script(R"([{"tap": [5, 5], "frames": 3}])");
  std::string seen;
  for (int f = 0; f < 5; ++f) {
    Frame(s);
    seen += Phases();
  }
  // Pressed in frame 0, held through frames 1 and 2, released in frame 3. A tap without "frames"
  // is released in frame 1.
  EXPECT_EQ(seen, "BSSE-");
}

TEST_F(InputScriptTest, DragMovesInEqualStepsThenReleases) {
  InputScript s = Script(R"([{"drag": {"from": [0, 100], "to": "Canvas/Buy"}, "frames": 2}])");
  std::vector<Vec2> positions;
  std::string seen;
  for (int f = 0; f < 5; ++f) {
    Frame(s);
    seen += Phases();
    if (in.TouchCount()) positions.push_back(in.GetTouch(0).position);
  }
  EXPECT_EQ(seen, "BMME-");
  // From (0, 100) to (50, 60) in two moves is (25, -20) each, giving (25, 80) and (50, 60). The
  // press has a frame of its own before the moves, and the release stays at the end point, hence
  // the repeated last position.
  EXPECT_EQ(positions, (std::vector<Vec2>{{0, 100}, {25, 80}, {50, 60}, {50, 60}}));
}

TEST_F(InputScriptTest, AxesAreSetAndExpectationsChecked) {
  InputScript s = Script(R"([{"axis": "VerticalStick1", "value": -0.5},
                             {"expect": {"axis": "VerticalStick1", "value": -0.5}},
                             {"expect": {"axis": "AButton", "value": 1}},
                             {"expect": {"axis": "VerticalStick1", "value": -0.45, "tolerance": 0.1}}])");
  // One frame runs all four steps, because setting and checking an axis take no time.
  Frame(s);
  EXPECT_EQ(VirtualAxes::Get("VerticalStick1"), -0.5f);
  // Steps count from 0, so "step 2" is the AButton check: the axis was never set and reads 0. Step
  // 3 is off by 0.05, within its tolerance of 0.1.
  ASSERT_EQ(s.Failures().size(), 1u);
  EXPECT_NE(s.Failures()[0].find("step 2"), std::string::npos) << s.Failures()[0];
  EXPECT_NE(s.Failures()[0].find("AButton"), std::string::npos) << s.Failures()[0];
}

TEST_F(InputScriptTest, TextsAreReadThroughTheReaderAndKeysPressedByName) {
  InputScript s = Script(R"([{"expect": {"text": "Summary", "contains": "balanced"}},
                             {"expect": {"text": "Summary", "contains": "tail-heavy"}},
                             {"expect": {"text": "Nowhere", "contains": "x"}},
                             {"key": "Undo"}, {"key": "Redo"}])");
  // Returning nullopt means there is no text at that path, which must be reported differently from
  // a text that lacks the wanted words.
  s.SetTextReader([](std::string_view path) -> std::optional<std::string> {
    if (path == "Summary") return "balanced, margin +6%";
    return std::nullopt;
  });
  Frame(s);
  ASSERT_EQ(s.Failures().size(), 2u);
  EXPECT_NE(s.Failures()[0].find("says \"balanced, margin +6%\", expected it to hold \"tail-heavy\""),
            std::string::npos)
      << s.Failures()[0];
  EXPECT_NE(s.Failures()[1].find("no text at 'Nowhere'"), std::string::npos) << s.Failures()[1];
  // Both keys count as pressed in the same frame, since a key step does not use up a frame.
  EXPECT_TRUE(in.KeyPressed(Key::Undo));
  EXPECT_TRUE(in.KeyPressed(Key::Redo));
}

TEST_F(InputScriptTest, WaitForHoldsTheScriptUntilTheObjectIsActive) {
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* dialog = scene.CreateObject("Dialog");
  // The object exists but is inactive, so the wait has to look at its state and not just find it.
  dialog->SetActive(false);
  InputScript s = Script(R"([{"waitFor": "Dialog", "timeout": 50}, {"axis": "AButton", "value": 1},
                             {"expect": {"object": "Dialog", "active": false}}])");
  // Three frames stay well below the timeout of 50, so the axis is still 0 because the script is
  // waiting.
  for (int f = 0; f < 3; ++f) Frame(s);
  EXPECT_EQ(VirtualAxes::Get("AButton"), 0);
  dialog->SetActive(true);
  Frame(s);
  EXPECT_EQ(VirtualAxes::Get("AButton"), 1);
  // The last step expects the dialog to be inactive on purpose: its failure shows that the step
  // ran, and in the same frame in which the wait ended.
  ASSERT_EQ(s.Failures().size(), 1u);
  EXPECT_NE(s.Failures()[0].find("'Dialog' is active, expected it inactive"), std::string::npos)
      << s.Failures()[0];
  EXPECT_TRUE(s.Finished());
}

TEST_F(InputScriptTest, WaitForGivesUpAfterItsTimeoutAndGoesOn) {
  InputScript s = Script(R"([{"waitFor": "Nowhere", "timeout": 3}, {"axis": "BButton", "value": 1}])");
  for (int f = 0; f < 3; ++f) Frame(s);
  // A timeout of 3 lets three frames pass without complaint. The fourth records the failure and
  // already runs the step after it.
  EXPECT_TRUE(s.Failures().empty());
  Frame(s);
  ASSERT_EQ(s.Failures().size(), 1u);
  EXPECT_EQ(VirtualAxes::Get("BButton"), 1);
}

TEST_F(InputScriptTest, ATapOnAMissingWidgetIsAFailureAndTheScriptGoesOn) {
  InputScript s = Script(R"([{"tap": "Canvas/Sell"}, {"axis": "AButton", "value": 1}])");
  Frame(s);
  // The failed tap presses nothing and takes no frame, so the axis step runs in this same frame.
  EXPECT_EQ(in.TouchCount(), 0);
  ASSERT_EQ(s.Failures().size(), 1u);
  EXPECT_NE(s.Failures()[0].find("no widget at 'Canvas/Sell'"), std::string::npos) << s.Failures()[0];
  EXPECT_EQ(VirtualAxes::Get("AButton"), 1);
}

// Positions that hold at any screen size: fractions of this frame's screen, and scene objects as
// the resolver projects them (offset in world units), for down, move, up, tap and drag alike.
TEST_F(InputScriptTest, PositionsAsScreenFractionsAndProjectedObjects) {
  // Sets the size that the fractions refer to: 0.5 of 2340 is 1170 and 0.25 of 1080 is 270.
  in.SetScreenSize(2340, 1080);
  InputScript s = Script(R"([{"down": {"screen": [0.5, 0.25]}}, {"wait": 1},
                             {"move": {"object": "Plane/Body", "offset": [0.5, -1]}}, {"wait": 1},
                             {"up": {"object": "Plane/Body"}},
                             {"tap": {"object": "Plane/Gone"}}])");
  std::vector<Vec3> offsets;
  s.SetObjectResolver([&](std::string_view path, Vec3 offset) -> std::optional<Vec2> {
    // Noted before the path is checked, so the call for the missing object is counted as well.
    offsets.push_back(offset);
    if (path != "Plane/Body") return std::nullopt;
    return Vec2(100 + offset.x * 10, 200 + offset.y * 10);
  });
  std::vector<Vec2> seen;
  for (int f = 0; f < 3; ++f) {
    Frame(s);
    // Stops the test when there is no touch, since the next line reads the first one.
    ASSERT_EQ(in.TouchCount(), 1) << "frame " << f;
    seen.push_back(in.GetTouch(0).position);
  }
  // The offset (0.5, -1) gives 100 + 5 and 200 - 10, so (105, 190). The release carries a position
  // too, and the touch ends there, at (100, 200).
  EXPECT_EQ(seen, (std::vector<Vec2>{{1170, 270}, {105, 190}, {100, 200}}));
  EXPECT_EQ(Phases(), "E");
  // Two numbers leave z at 0, and a missing offset is zero. The third entry comes from the tap on
  // the missing object, which was tried in the frame of the release.
  EXPECT_EQ(offsets, (std::vector<Vec3>{{0.5f, -1, 0}, {0, 0, 0}, {0, 0, 0}}));
  ASSERT_EQ(s.Failures().size(), 1u);
  EXPECT_NE(s.Failures()[0].find("no scene object at 'Plane/Gone'"), std::string::npos) << s.Failures()[0];
}

TEST_F(InputScriptTest, TextKeysScreenshotsAndQuit) {
  InputScript s = Script(R"([{"text": "Wing"}, {"key": "Return"}, {"screenshot": "a.png"},
                             {"wait": 1}, {"screenshot": "b.png", "comment": "later"}, {"quit": true}])");
  std::vector<std::string> shots;
  // The hook gets the file name from the step and takes no picture; it captures the list by
  // reference, so the list must outlive the script's steps.
  s.SetScreenshotHook([&](const std::string& f) { shots.push_back(f); });
  Frame(s);
  EXPECT_EQ(in.TypedText(), "Wing");
  EXPECT_TRUE(in.KeyPressed(Key::Return));
  EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
  // The wait holds back both the second screenshot and the quit step until the next frame. The
  // "comment" beside that screenshot is accepted and does not count as a second action.
  EXPECT_FALSE(Engine::Get().QuitRequested());
  Frame(s);
  EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_TRUE(Engine::Get().QuitRequested());
}

struct BadScript {
  const char* text;
  const char* message;  // part of the error
};

// Needs no fixture with resets: these scripts are refused while being parsed, before a step could
// touch the input.
class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, IsRefusedWithAMessageNamingTheStep) {
  try {
    // The second argument names the script, and the message has to repeat it as well as say what
    // is wrong.
    InputScript::ParseText(GetParam().text, "input script 'demo.json'");
    FAIL() << "accepted " << GetParam().text;
  } catch (const InputScriptError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("demo.json"), std::string::npos) << e.what();
  }
}

// A script may be a bare list or an object with "steps". A misspelt action such as "tapp", or a
// field that does not belong to the action, such as "frames" with "down", is refused and not
// skipped, so a typo cannot quietly change what a script does.
INSTANTIATE_TEST_SUITE_P(
    Messages, BadScriptTest,
    ::testing::Values(
        BadScript{"{\"steps\": [", "is not JSON"}, BadScript{"{\"frames\": []}", "no \"steps\""},
        BadScript{"[{\"tapp\": [1, 2]}]", "step 0: has no action"},
        BadScript{"[{\"wait\": 1}, {\"tap\": [1]}]", "step 1: 'tap' should be a screen position"},
        BadScript{"[{\"tap\": [1, 2], \"wait\": 3}]", "has two actions"},
        BadScript{"[{\"down\": [1, 2], \"frames\": 3}]", "'frames' is not understood with 'down'"},
        BadScript{"[{\"wait\": -1}]", "'wait' should be a whole number of at least 0"},
        BadScript{"[{\"axis\": \"AButton\"}]", "needs a number \"value\""},
        BadScript{"[{\"key\": \"Space\"}]", "'key' should be"},
        BadScript{"[{\"expect\": {\"touches\": 1}}]", "should name an \"axis\", an \"object\" or a \"text\""},
        BadScript{"[{\"expect\": {\"text\": \"Canvas/Label\"}}]", "needs a string \"contains\""},
        BadScript{"[{\"tap\": \"\"}]", "names no object"},
        BadScript{"[{\"tap\": {\"screen\": [0.5]}}]", "'tap' should be a screen position"},
        BadScript{"[{\"tap\": {\"object\": \"Plane\", \"offset\": [1]}}]", "'offset' of 'tap' should be"},
        BadScript{"[{\"down\": {\"widget\": \"Canvas\"}}]", "'down' should be [x, y], {\"screen\""}));

TEST(InputScriptFile, AMissingFileNamesThePath) {
  try {
    InputScript::Load("/nonexistent/script.json");
    FAIL();
  } catch (const InputScriptError& e) {
    // Load reports an unreadable file as InputScriptError too, so callers can catch one type for
    // bad and missing scripts.
    EXPECT_NE(std::string(e.what()).find("/nonexistent/script.json"), std::string::npos) << e.what();
  }
}

TEST(VirtualAxesTest, UnsetAxesReadZeroAndBadValuesAreRefused) {
  // This test has no fixture, so it clears the shared axes itself, here and at its end.
  VirtualAxes::Reset();
  EXPECT_EQ(VirtualAxes::Get("HorizontalStick2"), 0);
  // An unset axis reads 0 just like one set to 0; Has tells the two apart.
  EXPECT_FALSE(VirtualAxes::Has("HorizontalStick2"));
  VirtualAxes::Set("HorizontalStick2", 0.25f);
  VirtualAxes::Set("AButton", 1);
  EXPECT_EQ(VirtualAxes::Get("HorizontalStick2"), 0.25f);
  // Names come back sorted, not in the order they were set.
  EXPECT_EQ(VirtualAxes::Names(), (std::vector<std::string>{"AButton", "HorizontalStick2"}));
  EXPECT_THROW(VirtualAxes::Set("", 1), std::invalid_argument);
  EXPECT_THROW(VirtualAxes::Set("AButton", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
  // The refused NaN must leave the earlier value in place.
  EXPECT_EQ(VirtualAxes::Get("AButton"), 1);
  VirtualAxes::Reset();
}

}  // namespace
}  // namespace sw
