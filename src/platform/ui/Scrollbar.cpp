/*
 * Keeps a value and draws it by setting the handle's anchors within its parent, the track. A press
 * records in grabOffset_ where the handle is held, and MoveTo uses that on each drag to turn
 * pixels into a value, so the press must come first. LateUpdate places the handle again every
 * frame, which shows fields changed directly.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

namespace sw {

SW_REGISTER_COMPONENT(Scrollbar)

void Scrollbar::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  v("handleRect", handleRect);
  v("direction", direction);
  v("value", value);
  v("size", size);
  v("numberOfSteps", numberOfSteps);
}

void Scrollbar::Start() {
  Selectable::Start();
  value = Clamp(value);
  UpdateVisuals();
}

void Scrollbar::LateUpdate() {
  Selectable::LateUpdate();
  UpdateVisuals();
}

float Scrollbar::Clamp(float v) const {
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, 0.0f, 1.0f);
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    // Five steps have four gaps: 0.6 · 4 = 2.4 rounds to 2, giving 0.5.
    v = std::round(v * steps) / steps;
  }
  return v;
}

void Scrollbar::SetValue(float v) {
  v = Clamp(v);
  // Compared after snapping, so a drag within one step raises no event.
  if (v == value) return;
  value = v;
  UpdateVisuals();
  onValueChanged.Invoke(value);
}

void Scrollbar::SetValueWithoutNotify(float v) {
  value = Clamp(v);
  UpdateVisuals();
}

void Scrollbar::SetSize(float s) {
  size = std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : 1.0f;
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handleRect.Get();
  if (!h) return;
  const int a = SliderAxis(direction);
  const float s = std::clamp(size, 0.0f, 1.0f);
  // The handle travels over only what it does not cover: value 0.5 with size 0.2 spans 0.4 to 0.6.
  // Reversed directions mirror the span.
  float lo = value * (1 - s), hi = lo + s;
  if (SliderReversed(direction)) {
    const float l = 1 - hi;
    hi = 1 - lo;
    lo = l;
  }
  h->anchorMin[a] = lo;
  h->anchorMax[a] = hi;
}

void Scrollbar::MoveTo(Vec2 p) {
  const RectTransform* h = handleRect.Get();
  const RectTransform* track = h ? h->ParentRect() : nullptr;
  if (!track) return;
  const int a = SliderAxis(direction);
  const Rect r = track->ScreenRect();
  const float free = r.Size()[a] * (1 - std::clamp(size, 0.0f, 1.0f));
  if (free <= 0) return;
  // On a 500 pixel track with size 0.2, 400 pixels are free; a pointer 250 in, gripping 50 into
  // the handle, gives 0.5. A handle that fills the track has no travel and returned above.
  float t = (p[a] - grabOffset_ - r.Min()[a]) / free;
  if (SliderReversed(direction)) t = 1 - t;
  SetValue(t);
}

void Scrollbar::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  const RectTransform* h = handleRect.Get();
  if (!IsInteractable() || !h) return;
  const int a = SliderAxis(direction);
  const Rect hr = h->ScreenRect();
  // Grabbed on the handle: keep the grip; elsewhere: the handle's centre jumps to the touch.
  grabOffset_ = hr.Contains(e.position) ? e.position[a] - hr.Min()[a] : hr.Size()[a] * 0.5f;
  // A press on the handle leaves the value alone until the drag.
  if (!hr.Contains(e.position)) MoveTo(e.position);
}

void Scrollbar::OnDrag(const PointerEvent& e) {
  if (IsInteractable()) MoveTo(e.position);
}

}  // namespace sw
