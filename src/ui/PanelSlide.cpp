/*
 * Moves a panel between its starting position and that position plus deltaMovement. ToggleSlide
 * and StartSlidingBack each stop the opposite routine before starting their own, so two slides do
 * not pull on the panel at once. The state flag records the direction chosen, not arrival, so a
 * toggle in mid-slide reverses it.
 */
#include "ui/PanelSlide.h"

#include <algorithm>
#include <cmath>

#include "plane/PlaneLinks.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "shared/EventAggregator.h"
#include "shared/UiActions.h"

namespace sw {

SW_REGISTER_COMPONENT(PanelSlide)
SW_REGISTER_UI_ACTION(PanelSlide, ToggleSlide)
SW_REGISTER_UI_ACTION(PanelSlide, StartSlidingBack)

namespace {
constexpr float kArrivedDistance = 0.1f;  // canvas units
}

void PanelSlide::Reflect(FieldVisitor& v) {
  v("deltaMovement", deltaMovement);
  v("slideSpeed", slideSpeed);
  v("slideBackWhenActivePlaneChanged", slideBackWhenActivePlaneChanged);
  v("disableSlidingOutIfSimulatingPlane", disableSlidingOutIfSimulatingPlane);
  v("slideBackOnPartAdded", slideBackOnPartAdded);
  v("panelToSlide", panelToSlide);
}

RectTransform* PanelSlide::Panel() const {
  if (RectTransform* r = panelToSlide.Get()) return r;
  return GetComponent<RectTransform>();
}

void PanelSlide::Start() {
  if (RectTransform* panel = Panel()) startPosition = panel->anchoredPosition;
  EventAggregator& bus = EventAggregator::Instance();
  if (slideBackWhenActivePlaneChanged) Listen(bus.ActivePlaneChangedEvent, &PanelSlide::OnPlaneChanged);
  if (slideBackOnPartAdded) Listen(bus.PartAddedEvent, &PanelSlide::OnPartAdded);
}

void PanelSlide::OnPlaneChanged(SceneObject*, PlanePresentationData*, bool) {
  StartSlidingBack();
}

void PanelSlide::OnPartAdded(SceneObject*) {
  StartSlidingBack();
}

void PanelSlide::StartSlidingBack() {
  // Plane and part events can repeat; a panel already back or on its way is left alone.
  if (!isSlidingBackOrAtBackPosition) {
    StopRoutine(kSlideOut);
    StartRoutine(kSlideBack, SlideBack());
  }
  isSlidingBackOrAtBackPosition = true;
}

void PanelSlide::ToggleSlide() {
  if (!isSlidingBackOrAtBackPosition) {
    StartSlidingBack();
    return;
  }
  // Simulation blocks only the way out, as sliding back was handled above. An unset link counts as
  // not simulating.
  if (disableSlidingOutIfSimulatingPlane) {
    const auto& simulated = PlaneLinks::Get().isActivePlaneSimulated;
    if (simulated && simulated()) return;
  }
  StopRoutine(kSlideBack);
  StartRoutine(kSlideOut, SlideOut());
  isSlidingBackOrAtBackPosition = false;
}

Routine PanelSlide::SlideOut() {
  return SlideTo(startPosition + deltaMovement);
}

Routine PanelSlide::SlideBack() {
  return SlideTo(startPosition);
}

Routine PanelSlide::SlideTo(Vec2 target) {
  for (;;) {
    RectTransform* panel = Panel();
    if (!panel) co_return;
    // Covers a share of the remaining distance: at speed 5 and 0.02 seconds, t is 0.1, so 100
    // units shrink to 90, then 81. The upper limit stops a long frame from overshooting.
    const float t = std::clamp(Time::DeltaTime() * slideSpeed, 0.0f, 1.0f);
    const Vec2 current = panel->anchoredPosition;
    const Vec2 next = current + (target - current) * t;
    panel->anchoredPosition = next;
    // The panel may rest up to 0.1 off on each axis, but the error does not add up, because both
    // targets derive from startPosition.
    if (std::fabs(next.x - target.x) <= kArrivedDistance && std::fabs(next.y - target.y) <= kArrivedDistance)
      co_return;
    co_await NextFrame();
  }
}

}  // namespace sw
