#pragma once
// Touches, typed text and a few keys, gathered between frames and handed to the game once per
// frame.
//
// Sources push raw events into a queue: SDL finger events, the mouse (the left button is one
// finger; holding Left Ctrl or Left Alt while it is down adds a second finger mirrored about the
// screen centre, so that pinches and two-finger turns can be tried on a desktop), scripted input
// (InputScript) and tests. NewFrame() then turns the queue into this frame's touches:
//   1. touches that ended or were cancelled last frame are dropped;
//   2. the others become Stationary with no movement;
//   3. the queued events are applied in arrival order: a press adds a touch in phase Began (with
//      its tap count), a move moves it (Moved, unless it began this frame), a release ends it.
// A touch always shows Began for one whole frame: a release that arrives in the frame the touch
// began ends it in the next frame. A press for a finger whose touch is still on the list this frame
// waits, with everything queued after it, for the next frame.
//
// Tap counts: a touch that moved less than kTapSlop from where it began counts as a tap when it
// ends. A press that comes within kDoubleTapWindow seconds of a tap's release and within
// kDoubleTapDistance of it has that tap's count plus one.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Touch.h"

union SDL_Event;

namespace sw {

// Keys the user interface reacts to (editing text fields, stepping back). Escape is also the
// platform's back key (a phone's back button or gesture).
// Keys the game reads. Undo and Redo are chords on a desktop: Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y.
enum class Key { Backspace, Return, Escape, Undo, Redo };

// "Backspace", "Return", "Escape", "Undo", "Redo"; none for any other name.
std::optional<Key> KeyFromName(std::string_view name);

class Input {
 public:
  static Input& Get();

  static constexpr double kDoubleTapWindow = 0.3;    // s from a tap's release to the next press
  static constexpr float kTapSlop = 20;              // px a tap may move and still be a tap
  static constexpr float kDoubleTapDistance = 60;    // px between two taps of one double tap
  static constexpr std::int64_t kMouseFinger = -1;   // the left mouse button
  static constexpr std::int64_t kMirrorFinger = -2;  // the mirrored mouse finger

  // ---- this frame ----
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  // Index 0 is the finger that has been down longest. Throws std::out_of_range for a bad index.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& Touches() const { return touches_; }
  // nullptr when that finger is not on the list this frame.
  const Touch* FindTouch(std::int64_t fingerId) const;
  // UTF-8 text typed since the last frame, and whether a key was pressed since then.
  const std::string& TypedText() const { return typedText_; }
  bool KeyPressed(Key key) const;
  // Takes a pressed key off this frame's list, so that what reads keys later in the frame does not
  // act on it as well (an open list closed by Escape is not also a step back). Returns whether it
  // was pressed.
  bool ConsumeKey(Key key);

  // ---- sources: queued until the next NewFrame ----
  // Positions in pixels, y down. A release or move of a finger that is not down is ignored.
  void FingerDown(std::int64_t fingerId, Vec2 position);
  void FingerMove(std::int64_t fingerId, Vec2 position);
  void FingerUp(std::int64_t fingerId, Vec2 position);
  void FingerUp(std::int64_t fingerId);  // at its last position
  void FingerCancel(std::int64_t fingerId);
  void TypeText(std::string_view utf8);
  void PressKey(Key key);

  // Translates one SDL event (finger, mouse, keyboard, text) into the queue. Mouse coordinates are
  // turned into pixels with the window's drawable size; without a window (tests) they are taken as
  // pixels already. Mouse events that SDL made up from touches are ignored, and the other way round.
  void HandleSdlEvent(const SDL_Event& event);
  // The screen size used for SDL's normalised finger positions and the mirrored mouse finger when
  // no window can be asked (set each frame by the UI runtime; tests set it). Pixels.
  void SetScreenSize(int width, int height);
  Vec2 ScreenSize() const { return screenSize_; }

  // Turns the queue into this frame's touches (see the top of this file). `now` is unscaled time in
  // seconds; call once per frame, before the scene's frame.
  void NewFrame(double now);

  // Asks the platform for text input (a phone shows its keyboard) while a text field is being
  // edited. Does nothing without SDL's video system.
  void SetTextInputActive(bool active);
  bool TextInputActive() const { return textInputActive_; }

  // Everything back to nothing: no touches, empty queue, no tap history (tests, scene tools).
  void Reset();

 private:
  Input() = default;

  enum class EventKind { Down, Move, Up, UpHere, Cancel, Text, KeyPress };
  struct Queued {
    EventKind kind;
    std::int64_t finger = 0;
    Vec2 position{0};
    std::string text;
    Key key = Key::Return;
  };
  enum class PendingEnd { None, End, Cancel };
  struct Live {
    Touch touch;
    PendingEnd pending = PendingEnd::None;
  };
  struct TapRecord {
    double time;  // release, unscaled seconds
    Vec2 position;
    int count;
  };

  Live* FindLive(std::int64_t fingerId);
  bool Apply(const Queued& e, double now);  // false: wait for the next frame
  void Finish(Live& live, TouchPhase phase, double now);
  int TapCountFor(Vec2 position, double now);
  void SyncTouches();

  // Mouse emulation.
  void MouseDown(Vec2 p);
  void MouseMove(Vec2 p);
  void MouseUp(Vec2 p);
  void MirrorKey(bool down);
  Vec2 Mirror(Vec2 p) const { return screenSize_ - p; }

  std::deque<Queued> queue_;
  std::vector<Live> live_;
  std::vector<Touch> touches_;
  std::vector<TapRecord> taps_;
  std::string typedText_;
  std::vector<Key> keys_;
  Vec2 screenSize_{1280, 720};
  bool mouseDown_ = false;
  bool mirrorKeyHeld_ = false;
  int heldMirrorKeys_ = 0;  // bits of the Ctrl and Alt keys held
  bool mirrorActive_ = false;
  Vec2 mousePosition_{0};
  bool textInputActive_ = false;
};

}  // namespace sw
