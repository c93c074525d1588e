#pragma once
// Touch helpers shared by every touch handler of the workshop and the levels. Touch index 0 is the
// finger that has been down longest; positions are screen pixels from the top-left corner with y
// growing downwards, as the platform reports them.
//
// Finger predicates need the exact finger count: with three fingers down, IsDragging(1) and
// IsDragging(2) are both false, so neither a pan nor a pinch runs.
#include <functional>
#include <optional>

#include "platform/core/Math.h"
#include "platform/input/Touch.h"
#include "platform/ui/PointerEvents.h"

namespace sw {

class Camera;
class RectTransform;

class UtilsInput {
 public:
  UtilsInput() = delete;

  // True only when exactly `fingerCount` fingers are down and the predicate holds for each of
  // touches 0 … fingerCount − 1.
  static bool IsTrueForAllTouches(const std::function<bool(const Touch&)>& touchPredicate, int fingerCount);
  // Every finger has just come down (its first frame) as a single tap.
  static bool HasBegunTouch(int fingerCount);
  // The same test as HasBegunTouch.
  static bool HasSingleTapped(int fingerCount);
  // Every finger has just come down as the second tap of a double tap.
  static bool HasDoubleTapped(int fingerCount);
  // Every finger is a single tap that is moving or held still (neither just begun nor ended).
  static bool IsDragging(int fingerCount);

  // True when a widget that catches touches lies under the screen point. (A hit test of every
  // widget: ask it once per touch, when the touch begins.)
  static bool IsPositionOverUIObject(Vec2 position);
  // True while touch `touchIndex` belongs to the interface or lies over it: it began on a widget
  // (and stays the widget's until it ends, even when it slides off it), or it is over a widget
  // now (a hit test: ask only for a touch that would otherwise move the view). Capture is known
  // once the interface has seen the touch (in LateUpdate, not in Update).
  static bool IsTouchOverUIObject(int touchIndex);

  // Where the main camera's ray through the screen point meets the world plane z = 0. When the ray
  // runs parallel to that plane or away from it (a camera turned aside), the result is the point
  // at the same depth as the camera's distance to the plane, dropped onto z = 0, so it is always a
  // finite point. Without a main camera it is the origin.
  static Vec3 GetScreenWorldPositionAtZzeroPlane(Vec2 screenPoint);
  // The same through a given camera (a caller that has it saves looking the main camera up).
  static Vec3 GetScreenWorldPositionAtZzeroPlane(const Camera& camera, Vec2 screenPoint);
  // The same, but nothing when the ray does not meet z = 0 in front of the camera.
  static std::optional<Vec3> TryGetScreenWorldPositionAtZzeroPlane(Vec2 screenPoint);
  static std::optional<Vec3> TryGetScreenWorldPositionAtZzeroPlane(const Camera& camera, Vec2 screenPoint);
  // GetScreenWorldPositionAtZzeroPlane of touch `touchIndex`.
  static Vec3 GetTouchWorldPosition(int touchIndex);
  static Vec3 GetTouchWorldPosition(const Camera& camera, int touchIndex);

  // The pointer inside a widget's screen rectangle as two values in [0, 1]: x from the left edge,
  // y from the bottom edge (so a picture drawn into the widget is addressed as textures are).
  static Vec2 GetNormalizedPointerPosition(const RectTransform& rect, const PointerEvent& e);
  static Vec2 GetNormalizedPointerPosition(const RectTransform& rect, Vec2 position);

  // Mean movement this frame of touches 0 … fingerCount − 1, in screen pixels (y down); zero when
  // fewer fingers are down.
  static Vec2 GetDeltaPositionAverageFromFingers(int fingerCount);
  // Mean turn of touches 0 … fingerCount − 1 about their common centre this frame, in degrees,
  // positive counter-clockwise as the player sees the screen. A finger at the centre (or one that
  // was there a frame ago) has no direction and adds 0; the result is always a finite number.
  static float GetDeltaAngleFromFingerRotation(int fingerCount);
};

}  // namespace sw
