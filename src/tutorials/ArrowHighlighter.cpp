#include "tutorials/ArrowHighlighter.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Gradient.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace sw {

SW_REGISTER_COMPONENT(ArrowHighlighter)

namespace {
constexpr const char* kArrowRoutine = "DrawArrowAnimationToRudderPosition";

// The arrow's colour at `t` along it (pink to green) with the given alpha.
GradientColorKey ArrowKey(float t, float alpha) {
  const Vec3 pink(1, 0.5f, 0.5f);
  const Vec3 green(0, 1, 0);
  const Vec3 c = pink + (green - pink) * t;
  return GradientColorKey{t, Color(c.x, c.y, c.z, alpha)};
}
}  // namespace

void ArrowHighlighter::Reflect(FieldVisitor& v) {
  v("endPositionOfArrow", endPositionOfArrow);
  v("startPositionOfArrow", startPositionOfArrow);
  v("lineMaterial", lineMaterial);
}

LineRenderer* ArrowHighlighter::Line() const {
  return Object().GetComponent<LineRenderer>();
}

void ArrowHighlighter::Start() {
  LineRenderer* line = Line();
  if (!line) line = Object().AddComponent<LineRenderer>();
  // An unlit, blended material of its own, so that fading one arrow leaves others alone.
  auto material = lineMaterial ? lineMaterial->Clone() : std::make_shared<Material>();
  material->shader = "Unlit";
  material->transparent = true;
  line->material = material;
  line->positions.clear();
}

void ArrowHighlighter::Highlight(const Color&) {
  if (isDrawingArrow_) return;  // the running animation goes on; it is not restarted
  StartRoutine(kArrowRoutine, DrawArrowAnimationToRudderPosition());
}

void ArrowHighlighter::RemoveHighlighting() {
  isDrawingArrow_ = false;
  StopRoutine(kArrowRoutine);
  if (LineRenderer* line = Line()) line->positions.clear();
}

void ArrowHighlighter::DrawArrowToPosition(const Color& startColor, const Color&, float startWidth,
                                           float endWidth, Vec2 startPoint, Vec2 endPoint,
                                           int positionCount) {
  LineRenderer* line = Line();
  if (!line) return;
  line->colorGradient = Gradient::Between(startColor, startColor);
  line->startWidth = startWidth;
  line->endWidth = endWidth;
  line->useWorldSpace = false;
  const int count = positionCount > 0 ? positionCount : 0;
  line->positions.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // In floating point: a whole-number division would put every point at the start.
    const float t = static_cast<float>(i) / static_cast<float>(count);
    const Vec2 p = startPoint - (startPoint - endPoint) * t;
    line->positions[static_cast<std::size_t>(i)] = Vec3(p.x, p.y, 0);
  }
}

Routine ArrowHighlighter::DrawArrowAnimationToRudderPosition() {
  isDrawingArrow_ = true;
  co_await WaitSeconds(kStartDelay);
  p_ = 1;
  while (true) {
    DrawArrowToPosition(Color(1, 0.5f, 0.5f, 1), Color(0, 1, 0, 1), 0.4f, 0.01f, startPositionOfArrow,
                        endPositionOfArrow, kArrowPoints);
    if (LineRenderer* line = Line()) {
      // Pink to green, the alpha falling towards the tip as p runs down.
      line->colorGradient.keys = {ArrowKey(0, 0.8f + 0.2f * p_),    ArrowKey(0.2f, 0.8f + 0.2f * p_),
                                  ArrowKey(0.4f, 0.5f + 0.5f * p_), ArrowKey(0.6f, 0.33f + 0.66f * p_),
                                  ArrowKey(0.8f, 0.2f + 0.8f * p_), ArrowKey(1, 0.2f + 0.8f * p_)};
    }
    co_await WaitSeconds(kFrameWait);
    p_ -= kFadeStep;
    if (p_ < 0) break;
  }
  isDrawingArrow_ = false;
}

}  // namespace sw
