// Touch phases, tap counts and the double-tap window, the mouse as a finger (with the mirrored
// second finger), SDL finger events and typed text.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <stdexcept>

#include "platform/input/Input.h"

namespace sw {
namespace {

// Input::Get() hands every test the same object, so it is reset before and after each one;
// touches, held keys or tap history left by one test would change the counts in the next. Time is
// simulated: `now` moves only through Frame, so no test depends on the real clock.
class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override { in.Reset(); }
  void TearDown() override { in.Reset(); }
  // One frame that is `dt` seconds after the last.
  void Frame(double dt = 1.0 / 60) {
    // The clock moves before NewFrame takes up the waiting events, so an event queued before
    // Frame(dt) is seen at the new time. Tests choose the pause before a press by the dt of the
    // Frame that follows it.
    now += dt;
    in.NewFrame(now);
  }
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from void
  // functions. A wrong count is therefore reported and the test carries on with touch 0.
  const Touch& Only() {
    EXPECT_EQ(in.TouchCount(), 1);
    return in.GetTouch(0);
  }

  Input& in = Input::Get();
  double now = 10;
};

TEST_F(TouchTest, PhasesFollowTheFingerFromPressToRelease) {
  in.FingerDown(7, {100, 100});
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Began);
  EXPECT_EQ(Only().fingerId, 7);
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Stationary);
  in.FingerMove(7, {110, 95});
  // Two moves in one frame merge into a single Moved touch whose delta spans both: (120, 90) minus
  // (100, 100) gives (20, -10). startPosition stays at the press.
  in.FingerMove(7, {120, 90});
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Moved);
  EXPECT_EQ(Only().deltaPosition, Vec2(20, -10));
  EXPECT_EQ(Only().startPosition, Vec2(100, 100));
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Stationary);
  EXPECT_EQ(Only().deltaPosition, Vec2(0));
  // The release carries a new position, and the Ended touch must report it instead of the last
  // move's (120, 90). Ended is shown for one frame, after which the touch is gone.
  in.FingerUp(7, {125, 90});
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Ended);
  EXPECT_EQ(Only().position, Vec2(125, 90));
  Frame();
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST_F(TouchTest, AReleaseInTheFrameOfThePressStillShowsBeganForAFrame) {
  in.FingerDown(1, {10, 10});
  // All three events arrive before a single frame, yet none may be lost: they are played out as
  // Began, Ended and Began over three frames. The second press lands 2 px away on each axis and a
  // few hundredths of a second later, so it counts as tap 2.
  in.FingerUp(1, {10, 10});
  in.FingerDown(1, {12, 12});  // the same finger again: waits for the next touch's turn
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Began);
  EXPECT_EQ(Only().position, Vec2(12, 12));
  EXPECT_EQ(Only().tapCount, 2);
}

TEST_F(TouchTest, MovesAndReleasesOfFingersThatAreNotDownAreIgnored) {
  in.FingerMove(3, {5, 5});
  in.FingerUp(3, {5, 5});
  in.FingerCancel(3);
  Frame();
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST_F(TouchTest, CancelledTouchesEndWithoutCountingAsTaps) {
  in.FingerDown(1, {50, 50});
  Frame();
  in.FingerCancel(1);
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Canceled);
  Frame();
  // Same place, one frame after the cancelled touch left the list. Had that touch ended in a
  // release, this press would be tap 2; a cancel must not start a tap chain.
  in.FingerDown(1, {50, 50});
  Frame();
  EXPECT_EQ(Only().tapCount, 1);
}

TEST_F(TouchTest, FingersAreListedInTheOrderTheyTouched) {
  in.FingerDown(20, {1, 1});
  Frame();
  // The later finger has the smaller id, so a list sorted by id instead of by arrival would fail
  // here.
  in.FingerDown(5, {2, 2});
  Frame();
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).fingerId, 20);
  EXPECT_EQ(in.GetTouch(1).fingerId, 5);
  EXPECT_EQ(in.FindTouch(5)->position, Vec2(2, 2));
  // The two lookups treat a miss differently: FindTouch by id returns null, while GetTouch by
  // index throws, for negative indices too.
  EXPECT_EQ(in.FindTouch(6), nullptr);
  EXPECT_THROW(in.GetTouch(2), std::out_of_range);
  EXPECT_THROW(in.GetTouch(-1), std::out_of_range);
}

struct TapCase {
  const char* name;
  float firstMove;  // px the first touch is dragged before release
  double gap;       // s from the first release to the second press
  float offset;     // px between the two touches
  int expected;     // tap count of the second touch
};

// Inherits the fixture's clock and Input, and adds one TapCase per run. The cases bracket the
// limits from both sides: 0.29 s counts and 0.35 s does not, 40 px apart counts and 100 px does
// not, a drag of 15 px is still a tap and one of 50 px is not.
class TapCountTest : public TouchTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapCountTest, SecondPressCountsAsDoubleTapOnlyWhenQuickAndNear) {
  const TapCase& c = GetParam();
  in.FingerDown(1, {200, 200});
  Frame();
  // The drag is expressed by the release position alone, without a FingerMove, so the tap check
  // must take the release point into account.
  in.FingerUp(1, {200 + c.firstMove, 200});
  Frame();
  ASSERT_EQ(Only().phase, TouchPhase::Ended);
  // The offset is measured from where the first touch was released, not where it was pressed. With
  // firstMove 15 and offset 0, both the release and the second press are at x = 215.
  in.FingerDown(1, {200 + c.firstMove + c.offset, 200});
  Frame(c.gap);
  EXPECT_EQ(Only().phase, TouchPhase::Began);
  EXPECT_EQ(Only().tapCount, c.expected);
}

// gtest builds the test names from the `name` field, so each must be unique and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Window, TapCountTest,
                         ::testing::Values(TapCase{"QuickAtTheSamePlace", 0, 0.2, 0, 2},
                                           TapCase{"JustInsideTheWindow", 0, 0.29, 0, 2},
                                           TapCase{"TooLate", 0, 0.35, 0, 1},
                                           TapCase{"SlightlyApart", 0, 0.1, 40, 2},
                                           TapCase{"TooFarApart", 0, 0.1, 100, 1},
                                           TapCase{"SmallWobbleIsStillATap", 15, 0.1, 0, 2},
                                           TapCase{"FirstWasADragNotATap", 50, 0.1, 0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TouchTest, ThreeQuickTapsCountUpAndAFourthAfterAPauseStartsAgain) {
  int counts[4];
  for (int i = 0; i < 4; ++i) {
    in.FingerDown(1, {300, 300});
    // The time from a release being seen to the next press is this step plus the last 0.05 s frame
    // of the round before: 0.15 s for the second and third taps, 0.55 s for the fourth, which is
    // past the window.
    Frame(i == 3 ? 0.5 : 0.1);
    counts[i] = Only().tapCount;
    in.FingerUp(1, {300, 300});
    Frame(0.05);
    // The first of these frames shows Ended and the second drops the touch, so the next press
    // starts from an empty list.
    Frame(0.05);
  }
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[2], 3);
  EXPECT_EQ(counts[3], 1);
}

TEST_F(TouchTest, FourFingersTouchingTogetherAreEachAFirstTap) {
  // The fingers land 200 px apart, at x = 100, 300, 500 and 700, within the same frame. Counting
  // by time alone would number them as successive taps.
  for (int f = 0; f < 4; ++f) in.FingerDown(f, {100.0f + 200.0f * f, 300});
  Frame();
  ASSERT_EQ(in.TouchCount(), 4);
  for (const Touch& t : in.Touches()) {
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.tapCount, 1);
  }
}

// ---- SDL events ----

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e;
  // SDL_Event is a union, so the whole of it is cleared before the fields that matter are set;
  // anything Input reads beyond those is zero rather than leftover stack bytes.
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event MouseMotion(int x, int y) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// Only the key symbol is filled in and the modifier mask stays zero, so holding Ctrl or Alt is
// expressed by a key-down without its key-up.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1, not pixels. The default device
// differs from SDL_MOUSE_TOUCHID, which marks touches SDL made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST_F(TouchTest, TheLeftMouseButtonIsOneFinger) {
  in.HandleSdlEvent(MouseMotion(50, 50));  // hovering is no touch
  in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  Frame();
  EXPECT_EQ(Only().fingerId, Input::kMouseFinger);
  EXPECT_EQ(Only().position, Vec2(100, 200));
  EXPECT_EQ(Only().phase, TouchPhase::Began);
  in.HandleSdlEvent(MouseMotion(130, 180));
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Moved);
  EXPECT_EQ(Only().deltaPosition, Vec2(30, -20));
  in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 130, 180));
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST_F(TouchTest, OtherButtonsAndMouseEventsMadeUpFromTouchesAreIgnored) {
  in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
  // SDL can report one contact twice: as a mouse event made from a touch, or as a touch made from
  // the mouse. Both kinds must be dropped, or a single press would give two touches.
  in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  in.HandleSdlEvent(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  Frame();
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST_F(TouchTest, HoldingCtrlAddsASecondFingerMirroredAboutTheScreenCentre) {
  in.SetScreenSize(1000, 600);
  in.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_LCTRL));
  in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 300, 200));
  Frame();
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(300, 200));
  EXPECT_EQ(in.GetTouch(1).fingerId, Input::kMirrorFinger);
  // The mirrored point is the screen size minus the mouse position: (1000 - 300, 600 - 200).
  EXPECT_EQ(in.GetTouch(1).position, Vec2(700, 400));
  const float before = glm::distance(in.GetTouch(0).position, in.GetTouch(1).position);

  // Towards the centre: the fingers pinch together, moving in opposite directions.
  in.HandleSdlEvent(MouseMotion(400, 250));
  Frame();
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(100, 50));
  EXPECT_EQ(in.GetTouch(1).deltaPosition, Vec2(-100, -50));
  EXPECT_LT(glm::distance(in.GetTouch(0).position, in.GetTouch(1).position), before);

  // Letting go of Ctrl lifts only the mirrored finger.
  in.HandleSdlEvent(KeyEvent(SDL_KEYUP, SDLK_LCTRL));
  Frame();
  EXPECT_EQ(in.FindTouch(Input::kMirrorFinger)->phase, TouchPhase::Ended);
  EXPECT_EQ(in.FindTouch(Input::kMouseFinger)->phase, TouchPhase::Stationary);
  Frame();
  EXPECT_EQ(in.TouchCount(), 1);
}

TEST_F(TouchTest, PressingAltDuringADragPutsTheMirroredFingerDownThen) {
  in.SetScreenSize(800, 800);
  in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
  Frame();
  EXPECT_EQ(in.TouchCount(), 1);
  in.HandleSdlEvent(MouseMotion(200, 300));
  // Ctrl and Alt both bring the second finger. It goes down opposite the mouse's current place,
  // (800 - 200, 800 - 300) = (600, 500), not opposite the original press.
  in.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_LALT));
  Frame();
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(1).position, Vec2(600, 500));
  // Releasing the button lifts both.
  in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 200, 300));
  Frame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Ended);
  // Alt still held, the next press brings both fingers again.
  Frame();
  in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
  Frame();
  EXPECT_EQ(in.TouchCount(), 2);
}

TEST_F(TouchTest, FingerEventsArePlacedOnTheScreenFromTheirNormalisedPosition) {
  in.SetScreenSize(1000, 600);
  in.HandleSdlEvent(Finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f));
  in.HandleSdlEvent(Finger(SDL_FINGERDOWN, 12, 0.1f, 0.5f));
  Frame();
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.FindTouch(11)->position, Vec2(500, 150));
  in.HandleSdlEvent(Finger(SDL_FINGERMOTION, 12, 0.2f, 0.5f));
  in.HandleSdlEvent(Finger(SDL_FINGERUP, 11, 0.5f, 0.25f));
  Frame();
  EXPECT_EQ(in.FindTouch(12)->phase, TouchPhase::Moved);
  // Compared with a tolerance because 0.1f and 0.2f have no exact binary form, whereas 0.5 and
  // 0.25 above do.
  EXPECT_NEAR(in.FindTouch(12)->deltaPosition.x, 100, 1e-3);
  EXPECT_EQ(in.FindTouch(11)->phase, TouchPhase::Ended);
}

TEST_F(TouchTest, LosingFocusCancelsTheMouseFingers) {
  // Ctrl goes down first so that both mouse fingers exist when focus is lost.
  in.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_LCTRL));
  in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
  Frame();
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  in.HandleSdlEvent(e);
  Frame();
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Canceled);
  // Ctrl is forgotten too: a later press is a single finger.
  Frame();
  in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
  Frame();
  EXPECT_EQ(in.TouchCount(), 1);
}

TEST_F(TouchTest, TypedTextAndKeysLastOneFrame) {
  SDL_Event text;
  std::memset(&text, 0, sizeof text);
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "h\xc3\xa9");
  in.HandleSdlEvent(text);
  // Text from SDL and from TypeText lands in one string in the order it came. The two escaped
  // bytes are a single UTF-8 character and must come through unsplit.
  in.TypeText("!");
  in.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
  in.HandleSdlEvent(KeyEvent(SDL_KEYUP, SDLK_RETURN));  // releases press nothing
  Frame();
  EXPECT_EQ(in.TypedText(), "h\xc3\xa9!");
  EXPECT_TRUE(in.KeyPressed(Key::Backspace));
  EXPECT_FALSE(in.KeyPressed(Key::Return));
  Frame();
  EXPECT_EQ(in.TypedText(), "");
  EXPECT_FALSE(in.KeyPressed(Key::Backspace));
}

}  // namespace
}  // namespace sw
