/*
 * Maps a pointer position along the track to a value and the value back to anchors for the fill
 * and handle. Presses and drags run through MoveTo, SetNormalizedValue and Set, where the value is
 * clamped and listeners are told.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

namespace sw {

SW_REGISTER_COMPONENT(Slider)

void Slider::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  v("minValue", minValue);
  v("maxValue", maxValue);
  v("value", value);
  v("wholeNumbers", wholeNumbers);
  v("direction", direction);
  v("fillRect", fillRect);
  v("handleRect", handleRect);
}

void Slider::Start() {
  Selectable::Start();
  value = Clamp(value);
  UpdateVisuals();
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  // The limits may be given in either order, while std::clamp needs the lower one first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  // Compared after clamping and rounding, so a small drag that rounds to the same whole number
  // raises no event.
  if (v == value) return;
  value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for a falling range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
  SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::UpdateVisuals() {
  const int a = SliderAxis(direction);
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    // Reversed, the fill grows from the far end: at 0.3 it spans 0.7 to 1 and the handle sits at
    // 0.7.
    fill->anchorMin[a] = SliderReversed(direction) ? 1 - n : 0;
    fill->anchorMax[a] = SliderReversed(direction) ? 1 : n;
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin[a] = handle->anchorMax[a] = SliderReversed(direction) ? 1 - n : n;
  }
}

Rect Slider::TrackRect() const {
  const RectTransform* track = nullptr;
  if (const RectTransform* h = handleRect.Get()) track = h->ParentRect();
  if (!track)
    if (const RectTransform* f = fillRect.Get()) track = f->ParentRect();
  if (!track) track = GetComponent<RectTransform>();
  return track ? track->ScreenRect() : Rect{};
}

void Slider::MoveTo(Vec2 p) {
  const int a = SliderAxis(direction);
  const Rect track = TrackRect();
  const float length = track.Size()[a];
  if (length <= 0) return;
  // With a track starting at 100 and 400 long, a pointer at 210 held 10 past the handle's centre
  // gives 0.25.
  float t = (p[a] - grabOffset_ - track.Min()[a]) / length;
  if (SliderReversed(direction)) t = 1 - t;
  SetNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Cleared so that the grip of an earlier press does not shift this one. On the handle, the
  // offset makes MoveTo aim at the handle's centre instead of the finger.
  grabOffset_ = 0;
  if (const RectTransform* h = handleRect.Get()) {
    const Rect r = h->ScreenRect();
    if (r.Contains(e.position))
      grabOffset_ = e.position[SliderAxis(direction)] - r.Center()[SliderAxis(direction)];
  }
  MoveTo(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
  if (IsInteractable()) MoveTo(e.position);
}

}  // namespace sw
