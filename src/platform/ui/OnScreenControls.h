#pragma once
// The flight controls on the screen. Each publishes one virtual control axis (VirtualAxes) and
// knows nothing of what reads it.
//
// OnScreenStick: a finger pressed on the stick's area moves the knob along the stick's axis; the
// axis value is the knob's offset from the area's centre over movementRange, in −1 … 1 (up and
// right positive). Inside deadZone the value is 0, and beyond it the rest of the range is
// stretched back to 0 … 1, so a small wobble of the thumb does nothing and a full push still gives
// 1:  v = sign(x)·(|x| − deadZone) / (1 − deadZone). Letting go returns the knob to the centre and
// the axis to 0. One finger at a time.
//
// OnScreenButton: the axis is pressedValue while any finger holds the button, 0 otherwise.
//
// Both write only when their value changes, so a scripted or replayed axis is left alone until
// the player touches the control; both write 0 when they are disabled while publishing.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiTypes.h"

namespace sw {

class RectTransform;

enum class StickAxis { Horizontal, Vertical };
template <>
struct EnumNames<StickAxis> {
  static constexpr std::array<const char*, 2> kNames = {"Horizontal", "Vertical"};
};

class OnScreenStick : public Component,
                      public IPointerDownHandler,
                      public IDragHandler,
                      public IPointerUpHandler {
 public:
  SW_COMPONENT(OnScreenStick)

  std::string axisName = "VerticalStick1";
  StickAxis axis = StickAxis::Vertical;
  float movementRange = 80;  // canvas units from the centre to a full push
  float deadZone = 0.1f;     // share of the range that reads as 0
  ObjectRef<RectTransform> knob;

  void Reflect(FieldVisitor& v) override;
  void OnDisable() override;

  float Value() const { return value_; }
  // The axis value for a knob offset of `x` (−1 … 1 of the range), dead zone applied.
  float ValueFor(float x) const;

  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 private:
  void MoveTo(Vec2 screenPoint);
  void Release();
  void Publish(float v);

  float value_ = 0;
  bool held_ = false;
  std::int64_t finger_ = 0;
};

class OnScreenButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  SW_COMPONENT(OnScreenButton)

  std::string axisName = "AButton";
  float pressedValue = 1;

  void Reflect(FieldVisitor& v) override;
  void OnDisable() override;

  bool IsHeld() const { return fingers_ > 0; }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 private:
  int fingers_ = 0;
};

}  // namespace sw
