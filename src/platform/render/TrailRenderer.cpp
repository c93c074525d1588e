#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace sw {

SW_REGISTER_COMPONENT(TrailRenderer)

void TrailRenderer::Reflect(FieldVisitor& v) {
  v("time", time);
  v("minVertexDistance", minVertexDistance);
  v("startWidth", startWidth);
  v("endWidth", endWidth);
  v("colorGradient", colorGradient);
  v("emitting", emitting);
  v("material", material);
}

void TrailRenderer::PointRing::push_back(const Point& p) {
  if (count_ == slots_.size()) {  // full: grow, oldest first again
    std::vector<Point> grown;
    grown.reserve(std::max<std::size_t>(16, slots_.size() * 2));
    for (std::size_t i = 0; i < count_; ++i) grown.push_back((*this)[i]);
    grown.resize(grown.capacity());
    slots_ = std::move(grown);
    first_ = 0;
  }
  slots_[(first_ + count_) % slots_.size()] = p;
  ++count_;
}

void TrailRenderer::Step(double now, const Vec3& head) {
  while (!points_.empty() && now - points_.front().birth >= time) points_.pop_front();
  if (!emitting) return;
  if (points_.empty() || glm::length(head - points_.back().position) >= minVertexDistance)
    points_.push_back({head, now});
}

std::vector<TrailRenderer::Sample> TrailRenderer::Samples(double now, const Vec3& head) const {
  std::vector<Sample> out;
  out.reserve(points_.size() + 1);
  if (emitting && (points_.empty() || points_.back().position != head)) out.push_back({head, 0.0f});
  for (std::size_t i = points_.size(); i-- > 0;)
    out.push_back({points_[i].position, static_cast<float>(std::max(0.0, now - points_[i].birth))});
  return out;
}

float TrailRenderer::WidthAtAge(float age) const {
  const float f = time > 0 ? std::clamp(age / time, 0.0f, 1.0f) : 1.0f;
  return startWidth + (endWidth - startWidth) * f;
}

Color TrailRenderer::ColorAtAge(float age) const {
  const float f = time > 0 ? std::clamp(age / time, 0.0f, 1.0f) : 1.0f;
  return colorGradient.Evaluate(f);
}

void TrailRenderer::BuildGeometry(double now, const Vec3& viewer, EffectGeometry& out) const {
  const std::vector<Sample> samples = Samples(now, GetTransform().Position());
  std::vector<Vec3> points;
  points.reserve(samples.size());
  for (const Sample& s : samples) points.push_back(s.position);
  AppendRibbon(
      points, [&](std::size_t i) { return WidthAtAge(samples[i].age); },
      [&](std::size_t i) { return ColorAtAge(samples[i].age).ToVec4(); }, viewer, out);
}

void TrailRenderer::Start() {
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  Step(Time::GameTime(), GetTransform().Position());
}

}  // namespace sw
