#include "workshop/UtilsInput.h"

#include <algorithm>
#include <cmath>

#include "flight/InputWrapper.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace sw {

namespace {

// A finger closer than this to the fingers' centre has no usable direction, px.
constexpr float kMinFingerRadius = 0.5f;
// Rays whose z step per unit length is smaller than this count as parallel to z = 0.
constexpr float kParallelZ = 1e-6f;

bool IsSingleTapPhase(const Touch& t, bool begun) {
  if (t.tapCount != 1) return false;
  if (begun) return t.phase == TouchPhase::Began;
  return t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
}

// Screen y grows downwards; the turn and the world grow upwards.
Vec2 YUp(Vec2 screen) {
  return {screen.x, -screen.y};
}

}  // namespace

bool UtilsInput::IsTrueForAllTouches(const std::function<bool(const Touch&)>& touchPredicate,
                                     int fingerCount) {
  if (fingerCount < 0 || InputWrapper::touchCount() != fingerCount) return false;
  for (int i = 0; i < fingerCount; ++i)
    if (!touchPredicate(InputWrapper::GetTouch(i))) return false;
  return true;
}

bool UtilsInput::HasBegunTouch(int fingerCount) {
  return IsTrueForAllTouches([](const Touch& t) { return IsSingleTapPhase(t, true); }, fingerCount);
}

bool UtilsInput::HasSingleTapped(int fingerCount) {
  return HasBegunTouch(fingerCount);
}

bool UtilsInput::HasDoubleTapped(int fingerCount) {
  return IsTrueForAllTouches([](const Touch& t) { return t.tapCount == 2 && t.phase == TouchPhase::Began; },
                             fingerCount);
}

bool UtilsInput::IsDragging(int fingerCount) {
  return IsTrueForAllTouches([](const Touch& t) { return IsSingleTapPhase(t, false); }, fingerCount);
}

bool UtilsInput::IsPositionOverUIObject(Vec2 position) {
  return UiSystem::Active().IsPointerOverUI(position);
}

bool UtilsInput::IsTouchOverUIObject(int touchIndex) {
  if (touchIndex < 0 || touchIndex >= InputWrapper::touchCount()) return false;
  // A touch that began on a widget stays the widget's; one that slid onto a widget is over it.
  const Touch& touch = InputWrapper::GetTouch(touchIndex);
  return UiSystem::Active().IsTouchCaptured(touch.fingerId) || IsPositionOverUIObject(touch.position);
}

std::optional<Vec3> UtilsInput::TryGetScreenWorldPositionAtZzeroPlane(Vec2 screenPoint) {
  const Camera* camera = Camera::Main();
  if (!camera) return std::nullopt;
  return TryGetScreenWorldPositionAtZzeroPlane(*camera, screenPoint);
}

std::optional<Vec3> UtilsInput::TryGetScreenWorldPositionAtZzeroPlane(const Camera& camera,
                                                                      Vec2 screenPoint) {
  const Ray ray = camera.ScreenPointToRay(screenPoint);
  // origin + direction·t has z = 0 at t = −origin.z / direction.z.
  if (std::fabs(ray.direction.z) < kParallelZ) return std::nullopt;
  const float t = -ray.origin.z / ray.direction.z;
  if (!(t >= 0) || !std::isfinite(t)) return std::nullopt;
  Vec3 point = ray.GetPoint(t);
  point.z = 0;  // exactly on the plane, whatever the rounding
  if (!IsFinite(point)) return std::nullopt;
  return point;
}

Vec3 UtilsInput::GetScreenWorldPositionAtZzeroPlane(Vec2 screenPoint) {
  const Camera* camera = Camera::Main();
  return camera ? GetScreenWorldPositionAtZzeroPlane(*camera, screenPoint) : Vec3(0);
}

Vec3 UtilsInput::GetScreenWorldPositionAtZzeroPlane(const Camera& camera, Vec2 screenPoint) {
  if (auto point = TryGetScreenWorldPositionAtZzeroPlane(camera, screenPoint)) return *point;
  // The ray misses the plane: take the point of the ray as deep as the camera stands from the
  // plane (at least one unit) and drop it onto z = 0.
  const Vec3 cameraPosition = camera.GetTransform().Position();
  const float depth = std::max(1.0f, std::fabs(cameraPosition.z));
  Vec3 point = camera.ScreenPointToRay(screenPoint).GetPoint(depth);
  point.z = 0;
  return IsFinite(point) ? point : Vec3(cameraPosition.x, cameraPosition.y, 0);
}

Vec3 UtilsInput::GetTouchWorldPosition(int touchIndex) {
  return GetScreenWorldPositionAtZzeroPlane(InputWrapper::GetTouch(touchIndex).position);
}

Vec3 UtilsInput::GetTouchWorldPosition(const Camera& camera, int touchIndex) {
  return GetScreenWorldPositionAtZzeroPlane(camera, InputWrapper::GetTouch(touchIndex).position);
}

Vec2 UtilsInput::GetNormalizedPointerPosition(const RectTransform& rect, const PointerEvent& e) {
  return GetNormalizedPointerPosition(rect, e.position);
}

Vec2 UtilsInput::GetNormalizedPointerPosition(const RectTransform& rect, Vec2 position) {
  const Vec2 inside = rect.NormalizedPoint(position);  // 0..1 from the top-left corner
  const float x = std::isfinite(inside.x) ? std::clamp(inside.x, 0.0f, 1.0f) : 0.0f;
  const float y = std::isfinite(inside.y) ? std::clamp(1.0f - inside.y, 0.0f, 1.0f) : 0.0f;
  return {x, y};
}

Vec2 UtilsInput::GetDeltaPositionAverageFromFingers(int fingerCount) {
  if (fingerCount <= 0 || InputWrapper::touchCount() < fingerCount) return Vec2(0);
  Vec2 sum(0);
  for (int i = 0; i < fingerCount; ++i) sum += InputWrapper::GetTouch(i).deltaPosition;
  return sum / static_cast<float>(fingerCount);
}

float UtilsInput::GetDeltaAngleFromFingerRotation(int fingerCount) {
  if (fingerCount <= 0 || InputWrapper::touchCount() < fingerCount) return 0;
  Vec2 centre(0);
  for (int i = 0; i < fingerCount; ++i) centre += YUp(InputWrapper::GetTouch(i).position);
  centre /= static_cast<float>(fingerCount);

  float sum = 0;
  for (int i = 0; i < fingerCount; ++i) {
    const Touch& t = InputWrapper::GetTouch(i);
    const Vec2 a = YUp(t.position) - centre;  // where the finger is, from the centre
    const Vec2 b = a - YUp(t.deltaPosition);  // where it was a frame ago
    const float la = glm::length(a), lb = glm::length(b);
    if (la < kMinFingerRadius || lb < kMinFingerRadius) continue;
    // |a × b| = |a||b| sin θ; the sign of the z component tells the way it turned.
    const float k = a.x * b.y - a.y * b.x;
    const float sine = std::clamp(std::fabs(k) / (la * lb), 0.0f, 1.0f);
    const float angle = std::asin(sine) * kRadToDeg;
    sum += k >= 0 ? -angle : angle;
  }
  const float mean = sum / static_cast<float>(fingerCount);
  return std::isfinite(mean) ? mean : 0.0f;
}

}  // namespace sw
