#pragma once
// A slider: a value between minValue and maxValue chosen by pressing or dragging along its track.
// The track is the rectangle of the handle's parent (else the fill's parent, else the slider
// itself); the fill stretches from the start of the track to the value, the handle sits at it.
// Pressing on the handle drags it from where it was grabbed; pressing elsewhere on the track moves
// the value there first.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace sw {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, TopToBottom, BottomToTop };

// 0 for a horizontal direction, 1 for a vertical one.
inline int SliderAxis(SliderDirection d) {
  return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
// True when the value grows against the screen axis (right to left, bottom to top).
inline bool SliderReversed(SliderDirection d) {
  return d == SliderDirection::RightToLeft || d == SliderDirection::BottomToTop;
}
template <>
struct EnumNames<SliderDirection> {
  static constexpr std::array<const char*, 4> kNames = {"LeftToRight", "RightToLeft", "TopToBottom",
                                                        "BottomToTop"};
};

class Slider : public Selectable, public IDragHandler {
 public:
  SW_COMPONENT(Slider)

  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;  // values are rounded to whole numbers
  SliderDirection direction = SliderDirection::LeftToRight;
  ObjectRef<RectTransform> fillRect;
  ObjectRef<RectTransform> handleRect;
  Event<float> onValueChanged;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  // Clamped to the range (and rounded with wholeNumbers); onValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0 at minValue … 1 at maxValue.
  float NormalizedValue() const;
  void SetNormalizedValue(float n);
  // Places the fill and the handle for the value.
  void UpdateVisuals();

  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  Rect TrackRect() const;
  void MoveTo(Vec2 screenPoint);

  float grabOffset_ = 0;  // pixels from the handle's centre along the track where it was grabbed
};

}  // namespace sw
