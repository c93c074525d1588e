#pragma once
// An animated arrow between two fixed points of its object, as a highlight: thick and pink at its
// start, thin and green at its tip, fading towards the tip over about a second. Highlight draws it
// (again, once the last animation has ended); RemoveHighlighting takes it away.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "workshop/IHighlightable.h"

namespace sw {

class LineRenderer;
struct Material;

class ArrowHighlighter : public Component, public IHighlightable {
 public:
  SW_COMPONENT(ArrowHighlighter)

  static constexpr int kArrowPoints = 50;
  static constexpr float kStartDelay = 0.15f;  // seconds before the first arrow
  static constexpr float kFrameWait = 0.05f;   // seconds between frames of the animation
  static constexpr float kFadeStep = 0.05f;    // p lost per frame

  Vec2 endPositionOfArrow{0, 0};    // in the object's own frame
  Vec2 startPositionOfArrow{0, 0};  // in the object's own frame
  std::shared_ptr<Material> lineMaterial;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // The colour is not used: the arrow has colours of its own.
  void Highlight(const Color& highlightColor) override;
  void RemoveHighlighting() override;
  // Points i = 0 … positionCount − 1 at startPoint − (startPoint − endPoint) · i / positionCount
  // (z = 0, in the object's own frame); both ends coloured startColor.
  void DrawArrowToPosition(const Color& startColor, const Color& endColor, float startWidth, float endWidth,
                           Vec2 startPoint, Vec2 endPoint, int positionCount);

  bool IsDrawingArrow() const { return isDrawingArrow_; }
  float Fade() const { return p_; }
  LineRenderer* Line() const;

 private:
  Routine DrawArrowAnimationToRudderPosition();

  bool isDrawingArrow_ = false;
  float p_ = 1;
};

}  // namespace sw
