#pragma once
// A scrollbar: a handle that covers `size` (0..1) of its track and sits at `value` (0 at the start
// of the track, the top or left for the usual directions, 1 at the end). The track is the
// handle's parent rectangle. Dragging the handle moves the value; pressing the track elsewhere
// centres the handle there. A scroll view keeps its scrollbars in step with its content.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace sw {

class RectTransform;

class Scrollbar : public Selectable, public IDragHandler {
 public:
  SW_COMPONENT(Scrollbar)

  ObjectRef<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::TopToBottom;
  float value = 0;        // 0..1
  float size = 0.2f;      // 0..1: the handle's share of the track
  int numberOfSteps = 0;  // 0: any value; n > 1: n evenly spaced values
  Event<float> onValueChanged;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetSize(float s);
  void UpdateVisuals();

  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

 private:
  float Clamp(float v) const;
  void MoveTo(Vec2 p);
  float grabOffset_ = 0;  // pixels from the handle's start along the track where it was grabbed
};

}  // namespace sw
