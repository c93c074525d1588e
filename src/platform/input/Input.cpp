/*
 * Queues raw input and turns it into one steady picture per frame of touches, typed text and keys.
 * The finger, text and key calls only append to queue_, and the mouse calls go through those same
 * finger calls. NewFrame ages the touches in live_, feeds the queue through Apply and ends by
 * copying live_ into touches_, which the readers see. Nothing queued shows before the next
 * NewFrame, and the end of a tap is kept in taps_ for the tap count of a later press.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <stdexcept>

namespace sw {

Input& Input::Get() {
  static Input input;
  return input;
}

// The reference points into touches_, which NewFrame rebuilds, so it must not be kept past the
// frame.
const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount())
    throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + "): there are " +
                            std::to_string(TouchCount()) + " touches this frame");
  return touches_[static_cast<std::size_t>(index)];
}

const Touch* Input::FindTouch(std::int64_t fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

std::optional<Key> KeyFromName(std::string_view name) {
  if (name == "Backspace") return Key::Backspace;
  if (name == "Return") return Key::Return;
  if (name == "Escape") return Key::Escape;
  if (name == "Undo") return Key::Undo;
  if (name == "Redo") return Key::Redo;
  return std::nullopt;
}

bool Input::KeyPressed(Key key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

// Erases every press of the key in this frame's list, so two quick presses that landed in one
// frame are consumed together.
bool Input::ConsumeKey(Key key) {
  return std::erase(keys_, key) > 0;
}

void Input::FingerDown(std::int64_t fingerId, Vec2 position) {
  queue_.push_back({EventKind::Down, fingerId, position, {}, {}});
}
void Input::FingerMove(std::int64_t fingerId, Vec2 position) {
  queue_.push_back({EventKind::Move, fingerId, position, {}, {}});
}
void Input::FingerUp(std::int64_t fingerId, Vec2 position) {
  queue_.push_back({EventKind::Up, fingerId, position, {}, {}});
}
void Input::FingerUp(std::int64_t fingerId) {
  queue_.push_back({EventKind::UpHere, fingerId, {}, {}, {}});
}
void Input::FingerCancel(std::int64_t fingerId) {
  queue_.push_back({EventKind::Cancel, fingerId, {}, {}, {}});
}
void Input::TypeText(std::string_view utf8) {
  queue_.push_back({EventKind::Text, 0, {}, std::string(utf8), {}});
}
void Input::PressKey(Key key) {
  queue_.push_back({EventKind::KeyPress, 0, {}, {}, key});
}

// A width or height of zero or less leaves the last size in place.
void Input::SetScreenSize(int width, int height) {
  if (width > 0 && height > 0) screenSize_ = Vec2(static_cast<float>(width), static_cast<float>(height));
}

Input::Live* Input::FindLive(std::int64_t fingerId) {
  for (Live& l : live_)
    if (l.touch.fingerId == fingerId) return &l;
  return nullptr;
}

// Expired taps are dropped first; then the first one near enough is taken off the list, so one tap
// raises the count of only one press. Finish records the touch's own count, which makes counts
// chain: after a tap with count 1 the next press gets 2, and the one after that 3.
int Input::TapCountFor(Vec2 position, double now) {
  std::erase_if(taps_, [now](const TapRecord& t) { return now - t.time > kDoubleTapWindow; });
  for (auto it = taps_.begin(); it != taps_.end(); ++it) {
    if (glm::distance(it->position, position) <= kDoubleTapDistance) {
      const int count = it->count + 1;
      taps_.erase(it);
      return count;
    }
  }
  return 1;
}

void Input::Finish(Live& live, TouchPhase phase, double now) {
  live.touch.phase = phase;
  live.pending = PendingEnd::None;
  // Only the distance between the two ends matters, not the path: from (100, 100) to (112, 116) is
  // 20 pixels and still a tap. A cancelled touch records none.
  if (phase == TouchPhase::Ended && glm::distance(live.touch.position, live.touch.startPosition) <= kTapSlop)
    taps_.push_back({now, live.touch.position, live.touch.tapCount});
}

bool Input::Apply(const Queued& e, double now) {
  switch (e.kind) {
    case EventKind::Text:
      typedText_ += e.text;
      return true;
    case EventKind::KeyPress:
      keys_.push_back(e.key);
      return true;
    case EventKind::Down: {
      if (FindLive(e.finger)) return false;  // that finger's last touch is still on the list
      Live l;
      l.touch.fingerId = e.finger;
      l.touch.position = e.position;
      l.touch.startPosition = e.position;
      l.touch.phase = TouchPhase::Began;
      l.touch.tapCount = TapCountFor(e.position, now);
      l.touch.startTime = now;
      live_.push_back(l);
      return true;
    }
    default:
      break;
  }
  Live* l = FindLive(e.finger);
  if (!l || l->pending != PendingEnd::None || l->touch.phase == TouchPhase::Ended ||
      l->touch.phase == TouchPhase::Canceled)
    return true;  // not down: nothing to move or release
  Touch& t = l->touch;
  if (e.kind == EventKind::Move || e.kind == EventKind::Up) {
    // Several moves in one frame add up: from (10, 10) to (15, 10) and then (18, 14) gives a
    // deltaPosition of (8, 4).
    const Vec2 step = e.position - t.position;
    t.deltaPosition += step;
    t.position = e.position;
    if (t.phase != TouchPhase::Began && (step.x != 0 || step.y != 0)) t.phase = TouchPhase::Moved;
  }
  if (e.kind == EventKind::Up || e.kind == EventKind::UpHere) {
    // The position of an Up is already stored above, so the pending end needs only its kind until
    // NewFrame finishes it.
    if (t.phase == TouchPhase::Began)
      l->pending = PendingEnd::End;
    else
      Finish(*l, TouchPhase::Ended, now);
  } else if (e.kind == EventKind::Cancel) {
    if (t.phase == TouchPhase::Began)
      l->pending = PendingEnd::Cancel;
    else
      Finish(*l, TouchPhase::Canceled, now);
  }
  return true;
}

void Input::NewFrame(double now) {
  std::erase_if(live_, [](const Live& l) {
    return l.touch.phase == TouchPhase::Ended || l.touch.phase == TouchPhase::Canceled;
  });
  for (Live& l : live_) {
    l.touch.phase = TouchPhase::Stationary;
    l.touch.deltaPosition = Vec2(0);
    if (l.pending == PendingEnd::End) Finish(l, TouchPhase::Ended, now);
    if (l.pending == PendingEnd::Cancel) Finish(l, TouchPhase::Canceled, now);
  }
  typedText_.clear();
  keys_.clear();
  while (!queue_.empty()) {
    // The refused press stays at the front to keep arrival order. With Down, Up, Down of one
    // finger queued together, frame 1 shows Began, frame 2 shows Ended while the second Down still
    // waits, and frame 3 drops the old touch and begins the new one.
    if (!Apply(queue_.front(), now)) break;
    queue_.pop_front();
  }
  SyncTouches();
}

void Input::SyncTouches() {
  touches_.clear();
  for (const Live& l : live_) touches_.push_back(l.touch);
}

void Input::MouseDown(Vec2 p) {
  if (mouseDown_) return;
  mouseDown_ = true;
  mousePosition_ = p;
  FingerDown(kMouseFinger, p);
  if (mirrorKeyHeld_) {
    mirrorActive_ = true;
    FingerDown(kMirrorFinger, Mirror(p));
  }
}

void Input::MouseMove(Vec2 p) {
  mousePosition_ = p;
  if (!mouseDown_) return;
  FingerMove(kMouseFinger, p);
  if (mirrorActive_) FingerMove(kMirrorFinger, Mirror(p));
}

void Input::MouseUp(Vec2 p) {
  if (!mouseDown_) return;
  mouseDown_ = false;
  mousePosition_ = p;
  FingerUp(kMouseFinger, p);
  if (mirrorActive_) {
    mirrorActive_ = false;
    FingerUp(kMirrorFinger, Mirror(p));
  }
}

void Input::MirrorKey(bool down) {
  mirrorKeyHeld_ = down;
  // A repeated key-down changes nothing once the mirrored finger is active, so it is pressed only
  // once. On a 1280 by 720 screen a mouse at (400, 300) puts it at (880, 420).
  if (down && mouseDown_ && !mirrorActive_) {
    mirrorActive_ = true;
    FingerDown(kMirrorFinger, Mirror(mousePosition_));
  } else if (!down && mirrorActive_) {
    mirrorActive_ = false;
    FingerUp(kMirrorFinger, Mirror(mousePosition_));
  }
}

// Touches vanish without an Ended or Canceled phase, and events still queued are lost.
void Input::Reset() {
  queue_.clear();
  live_.clear();
  touches_.clear();
  taps_.clear();
  typedText_.clear();
  keys_.clear();
  screenSize_ = Vec2(1280, 720);
  mouseDown_ = mirrorKeyHeld_ = mirrorActive_ = false;
  heldMirrorKeys_ = 0;
  mousePosition_ = Vec2(0);
}

}  // namespace sw
