#pragma once
// A scroll view: a content rectangle moved by dragging inside a viewport (a RectMask usually
// cuts the content to it). Clamped movement keeps the content covering the viewport: it cannot be
// pulled past its first or last edge, and content smaller than the viewport stays at the start
// (top or left). With inertia the content glides on after a flick, slowing by decelerationRate
// (the share of the speed left after one second). Time here is unscaled: scroll views work behind
// paused games.
//
// Normalised positions: 0 shows the start of the content (top, left), 1 its end.
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Slider.h"

namespace sw {

class RectTransform;
class Scrollbar;

enum class MovementType { Unrestricted, Clamped };
template <>
struct EnumNames<MovementType> {
  static constexpr std::array<const char*, 2> kNames = {"Unrestricted", "Clamped"};
};

class ScrollRect : public Component, public IDragHandler {
 public:
  SW_COMPONENT(ScrollRect)

  ObjectRef<RectTransform> content;
  ObjectRef<RectTransform> viewport;  // this object's rectangle when not set
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after 1 s; 0 stops at once
  ObjectRef<Scrollbar> horizontalScrollbar;
  ObjectRef<Scrollbar> verticalScrollbar;
  Event<Vec2> onValueChanged;  // the normalised position after every move

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  // 0 start … 1 end on each axis; 0 when the content fits the viewport.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 n);
  void SetVerticalNormalizedPosition(float n);
  void SetHorizontalNormalizedPosition(float n);
  // Content speed in canvas units per second (inertia).
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = Vec2(0); }
  bool IsDragging() const { return dragging_; }

  bool DragsAtOnce() const override { return false; }
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

  // How far the content must move (canvas units) to obey the clamp; zero when it does.
  Vec2 ClampOffset() const;

 private:
  Rect ViewRect() const;     // canvas units
  Rect ContentRect() const;  // canvas units
  void MoveContent(Vec2 delta);
  void SyncScrollbars();

  bool dragging_ = false;
  Vec2 pointerStart_{0};  // canvas units
  Vec2 contentStart_{0};  // the content's anchoredPosition when the drag began
  Vec2 velocity_{0};
  Vec2 lastNormalized_{-1};
};

}  // namespace sw
