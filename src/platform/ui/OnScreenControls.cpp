/*
 * Turns touches on a stick or a button into values written to a named virtual axis. The stick
 * sends a touch position through MoveTo, which places the knob, then through ValueFor and Publish;
 * Release takes it back to 0. The button counts the fingers on it and writes on the first press
 * and the last release. An empty axisName turns off the writing but not the tracking.
 */
#include "platform/ui/OnScreenControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/input/VirtualAxes.h"
#include "platform/ui/RectTransform.h"

namespace sw {

SW_REGISTER_COMPONENT(OnScreenStick)
SW_REGISTER_COMPONENT(OnScreenButton)

void OnScreenStick::Reflect(FieldVisitor& v) {
  v("axisName", axisName);
  v("axis", axis);
  v("movementRange", movementRange);
  v("deadZone", deadZone);
  v("knob", knob);
}

float OnScreenStick::ValueFor(float x) const {
  x = std::clamp(x, -1.0f, 1.0f);
  const float dz = std::clamp(deadZone, 0.0f, 0.99f);
  if (std::fabs(x) <= dz) return 0;
  // With a dead zone of 0.1, an x of 0.55 gives 0.45 / 0.9 = 0.5. The cap of 0.99 above keeps the
  // divisor from reaching 0.
  return std::copysign((std::fabs(x) - dz) / (1 - dz), x);
}

void OnScreenStick::Publish(float v) {
  if (v == value_) return;
  value_ = v;
  if (!axisName.empty()) VirtualAxes::Set(axisName, v);
}

void OnScreenStick::MoveTo(Vec2 p) {
  const RectTransform* area = GetComponent<RectTransform>();
  if (!area || movementRange <= 0) return;
  const Vec2 offset = (p - area->ScreenRect().Center()) / area->ScaleFactor();  // canvas units
  // Screen y grows downwards; pushing up is positive.
  const float along = axis == StickAxis::Horizontal ? offset.x : -offset.y;
  // With a range of 80, a vertical stick touched 40 units above its centre gives 0.5 and puts the
  // knob at y = -40. The knob follows x before the dead zone is applied, so it moves even while
  // the axis reads 0.
  const float x = std::clamp(along / movementRange, -1.0f, 1.0f);
  if (RectTransform* k = knob.Get()) {
    k->anchoredPosition =
        axis == StickAxis::Horizontal ? Vec2(x * movementRange, 0) : Vec2(0, -x * movementRange);
  }
  Publish(ValueFor(x));
}

void OnScreenStick::Release() {
  held_ = false;
  if (RectTransform* k = knob.Get()) k->anchoredPosition = Vec2(0);
  Publish(0);
}

void OnScreenStick::OnPointerDown(const PointerEvent& e) {
  // A second finger neither takes over the stick nor, as its id differs, moves or releases it.
  if (held_) return;
  held_ = true;
  finger_ = e.fingerId;
  MoveTo(e.position);
}

void OnScreenStick::OnDrag(const PointerEvent& e) {
  if (held_ && e.fingerId == finger_) MoveTo(e.position);
}

void OnScreenStick::OnPointerUp(const PointerEvent& e) {
  if (held_ && e.fingerId == finger_) Release();
}

void OnScreenStick::OnDisable() {
  if (held_ || value_ != 0) Release();
}

void OnScreenButton::Reflect(FieldVisitor& v) {
  v("axisName", axisName);
  v("pressedValue", pressedValue);
}

void OnScreenButton::OnPointerDown(const PointerEvent&) {
  if (fingers_++ == 0 && !axisName.empty()) VirtualAxes::Set(axisName, pressedValue);
}

void OnScreenButton::OnPointerUp(const PointerEvent&) {
  // OnDisable resets the count while fingers may still be down; their later release must not take
  // it below 0.
  if (fingers_ == 0) return;
  if (--fingers_ == 0 && !axisName.empty()) VirtualAxes::Set(axisName, 0);
}

void OnScreenButton::OnDisable() {
  if (fingers_ > 0 && !axisName.empty()) VirtualAxes::Set(axisName, 0);
  fingers_ = 0;
}

}  // namespace sw
