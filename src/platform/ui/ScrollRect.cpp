/*
 * Scrolls a content rectangle behind a viewport by writing the content's anchoredPosition.
 * Dragging and gliding both go through MoveContent, which applies the axis flags and then the
 * clamp; SetNormalizedPosition writes the position directly. LateUpdate runs the glide, pulls the
 * content back inside and brings the scrollbars into step. Scrollbars drive the content through
 * their onValueChanged, and SyncScrollbars answers without notifying, so the two do not call each
 * other in a loop.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace sw {

SW_REGISTER_COMPONENT(ScrollRect)
SW_REGISTER_COMPONENT(RectMask)  // the viewport of a scroll view, in scene files

void ScrollRect::Reflect(FieldVisitor& v) {
  v("content", content);
  v("viewport", viewport);
  v("horizontal", horizontal);
  v("vertical", vertical);
  v("movementType", movementType);
  v("inertia", inertia);
  v("decelerationRate", decelerationRate);
  v("horizontalScrollbar", horizontalScrollbar);
  v("verticalScrollbar", verticalScrollbar);
}

void ScrollRect::Start() {
  if (Scrollbar* s = horizontalScrollbar.Get())
    Listen(s->onValueChanged, [this](float v) { SetHorizontalNormalizedPosition(v); });
  if (Scrollbar* s = verticalScrollbar.Get())
    Listen(s->onValueChanged, [this](float v) { SetVerticalNormalizedPosition(v); });
}

Rect ScrollRect::ViewRect() const {
  const RectTransform* v = viewport.Get();
  if (!v) v = GetComponent<RectTransform>();
  return v ? v->CanvasRect() : Rect{};
}

Rect ScrollRect::ContentRect() const {
  const RectTransform* c = content.Get();
  return c ? c->CanvasRect() : Rect{};
}

// Works on each axis alone, whatever the axis flags say; MoveContent filters by them. Example: a
// view from 0 to 400 and content from -700 to 300 leave a gap of 100 at the end, so the offset is
// +100.
Vec2 ScrollRect::ClampOffset() const {
  if (movementType == MovementType::Unrestricted || !content.Get()) return Vec2(0);
  const Rect view = ViewRect(), c = ContentRect();
  Vec2 offset(0);
  for (int a = 0; a < 2; ++a) {
    // Tested first because content smaller than the view could also meet one of the edge tests
    // below, and would then be aligned to the end.
    if (c.Size()[a] <= view.Size()[a]) {
      offset[a] = view.Min()[a] - c.Min()[a];  // a short list stays at its start
    } else if (c.Min()[a] > view.Min()[a]) {
      offset[a] = view.Min()[a] - c.Min()[a];
    } else if (c.Max()[a] < view.Max()[a]) {
      offset[a] = view.Max()[a] - c.Max()[a];
    }
  }
  return offset;
}

void ScrollRect::MoveContent(Vec2 delta) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  // anchoredPosition is in the content's parent units; the viewport's scale is taken as the parent's.
  c->anchoredPosition += delta;
  // Rectangles are computed when asked for, so this already sees the position just written. An
  // axis that hits the clamp also loses its speed, which ends a glide at the edge.
  const Vec2 fix = ClampOffset();
  if (fix.x != 0 && horizontal) {
    c->anchoredPosition.x += fix.x;
    velocity_.x = 0;
  }
  if (fix.y != 0 && vertical) {
    c->anchoredPosition.y += fix.y;
    velocity_.y = 0;
  }
}

Vec2 ScrollRect::NormalizedPosition() const {
  const Rect view = ViewRect(), c = ContentRect();
  Vec2 n(0);
  for (int a = 0; a < 2; ++a) {
    const float hidden = c.Size()[a] - view.Size()[a];
    // The hidden length is the travel: a view of 400 over content of 1000 hides 600, so content
    // starting 150 before the view gives 0.25. Content that fits stays at 0 and avoids a division
    // by zero.
    if (hidden > 0) n[a] = std::clamp((view.Min()[a] - c.Min()[a]) / hidden, 0.0f, 1.0f);
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Rect view = ViewRect(), r = ContentRect();
  for (int a = 0; a < 2; ++a) {
    const float hidden = r.Size()[a] - view.Size()[a];
    if (hidden <= 0) continue;
    // The inverse of NormalizedPosition: 0.25 of 600 hidden units puts the content's start 150
    // before the view's.
    const float wantMin = view.Min()[a] - std::clamp(n[a], 0.0f, 1.0f) * hidden;
    c->anchoredPosition[a] += wantMin - r.Min()[a];
  }
  velocity_ = Vec2(0);
  SyncScrollbars();
}

void ScrollRect::SetVerticalNormalizedPosition(float n) {
  // The other axis is handed back its present position, so only one axis is meant to move.
  SetNormalizedPosition({NormalizedPosition().x, n});
}
void ScrollRect::SetHorizontalNormalizedPosition(float n) {
  SetNormalizedPosition({n, NormalizedPosition().y});
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
  const RectTransform* c = content.Get();
  if (!c) return;
  dragging_ = true;
  velocity_ = Vec2(0);
  pointerStart_ = e.pressPosition / c->ScaleFactor();  // the content stays under the finger
  contentStart_ = c->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  RectTransform* c = content.Get();
  if (!c || !dragging_) return;
  const Vec2 before = c->anchoredPosition;
  // Measured from the start of the drag, not added up frame by frame, so a finger that went past
  // the edge must come back that far before the content follows again.
  Vec2 target = contentStart_ + (e.position / c->ScaleFactor() - pointerStart_);
  if (!horizontal) target.x = before.x;
  if (!vertical) target.y = before.y;
  MoveContent(target - before);
  const float dt = Time::UnscaledDeltaTime();
  if (dt > 0) {
    // Smoothed so that one uneven frame does not decide the flick.
    const Vec2 frameVelocity = (c->anchoredPosition - before) / dt;
    // Uses the movement left after the clamp, so pushing against an edge adds no speed. From rest,
    // two frames at 1000 units per second give 500, then 750.
    velocity_ = glm::mix(velocity_, frameVelocity, 0.5f);
  }
  SyncScrollbars();
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
  dragging_ = false;
  if (!inertia) velocity_ = Vec2(0);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::UnscaledDeltaTime();
  // The decay alone would never quite reach zero, so a glide ends at 1 canvas unit per second.
  if (!dragging_ && inertia && dt > 0 && glm::length(velocity_) > 1) {
    MoveContent(velocity_ * dt);
    // The power makes slowing independent of frame rate: at 0.135, two half-second steps of about
    // 0.367 each leave the same share as one full second.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
  } else if (!dragging_) {
    velocity_ = Vec2(0);
  }
  // Content that changed size (a list that lost items) is pulled back inside.
  const Vec2 fix = ClampOffset();
  // A zero move applies just the clamp, with the axis flags respected.
  if (fix != Vec2(0)) MoveContent(Vec2(0));
  SyncScrollbars();
}

void ScrollRect::SyncScrollbars() {
  const Vec2 n = NormalizedPosition();
  const Rect view = ViewRect(), r = ContentRect();
  auto share = [&](int a) { return r.Size()[a] > 0 ? std::min(1.0f, view.Size()[a] / r.Size()[a]) : 1.0f; };
  if (Scrollbar* s = horizontalScrollbar.Get()) {
    s->SetSize(share(0));
    s->SetValueWithoutNotify(n.x);
  }
  if (Scrollbar* s = verticalScrollbar.Get()) {
    s->SetSize(share(1));
    s->SetValueWithoutNotify(n.y);
  }
  // The start value of -1 cannot come from a clamped position, so it marks the first sync, which
  // is recorded without an event. The new position is stored before the event, so a listener that
  // scrolls again is compared with it.
  if (n != lastNormalized_) {
    const bool first = lastNormalized_.x < 0;
    lastNormalized_ = n;
    if (!first) onValueChanged.Invoke(n);
  }
}

}  // namespace sw
