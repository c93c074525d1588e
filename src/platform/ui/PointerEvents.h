#pragma once
// What a widget hears from a touch. The UI system sends these to the components of the widget a
// touch began on, looking from the touched object up through its parents for the first
// component of each kind, so a button inside a scroll view gets the press and the click while the
// scroll view gets the drag.
//
// Order for one touch: OnPointerDown; then, once it moves far enough (at once for handlers whose
// DragsAtOnce is true), OnBeginDrag and OnDrag for each move; on release OnEndDrag, OnPointerUp,
// and OnPointerClick when the touch ends over the widget that got the press and no other widget
// took the touch for a drag.
#include <cstdint>

#include "platform/core/Math.h"

namespace sw {

struct PointerEvent {
  std::int64_t fingerId = 0;
  Vec2 position{0};       // screen pixels, y down
  Vec2 delta{0};          // pixels moved since the last event of this touch
  Vec2 pressPosition{0};  // where the touch began
  int tapCount = 1;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  // Also when the touch is cancelled, or a scroll view takes it over for a drag.
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  // True: dragging starts with the press (sliders, sticks); false: after kDragThreshold pixels
  // (scroll views, so that taps on their contents stay taps).
  virtual bool DragsAtOnce() const { return true; }
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent& e) = 0;
  virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace sw
