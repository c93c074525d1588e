#pragma once
// A trail left behind a moving object (wing-tip streaks, projectile smoke). While emitting, the
// object's position is recorded whenever it has moved minVertexDistance from the last point;
// each point lives `time` seconds of game time. The trail runs from the object (age 0: the
// start width and gradient time 0) to the oldest point (endWidth, gradient time 1).
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/render/EffectGeometry.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"

namespace sw {

class TrailRenderer : public Component {
 public:
  SW_COMPONENT(TrailRenderer)

  float time = 1.0f;                   // seconds a point stays
  float minVertexDistance = 0.1f;      // world units between recorded points
  float startWidth = 0.2f;             // world units, at the object
  float endWidth = 0.0f;               // at the oldest point
  Gradient colorGradient;              // empty: white
  bool emitting = true;                // false: no new points; the old ones still fade away
  std::shared_ptr<Material> material;  // none: "Unlit", blended

  void Reflect(FieldVisitor& v) override;

  struct Point {
    Vec3 position{0};
    double birth = 0;  // game time it was recorded, seconds
  };
  // The recorded points, oldest first, in a ring that keeps its storage: once it has grown to the
  // trail's length, recording and dropping points allocates nothing.
  class PointRing {
   public:
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // i = 0 is the oldest point.
    const Point& operator[](std::size_t i) const { return slots_[(first_ + i) % slots_.size()]; }
    const Point& front() const { return (*this)[0]; }
    const Point& back() const { return (*this)[count_ - 1]; }
    void clear() { first_ = count_ = 0; }
    void pop_front() {
      first_ = (first_ + 1) % slots_.size();
      --count_;
    }
    void push_back(const Point& p);

   private:
    std::vector<Point> slots_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
  };
  const PointRing& Points() const { return points_; }
  std::size_t PositionCount() const { return points_.size(); }
  void Clear() { points_.clear(); }

  // One update at game time `now` with the object at `head`: drops points `time` old or older,
  // then records `head` if emitting and far enough from the newest point. LateUpdate calls it.
  void Step(double now, const Vec3& head);

  // The trail's points from the object back to the oldest, with their ages (seconds) at `now`.
  // While emitting, the object's current position leads unless it is the newest point already.
  struct Sample {
    Vec3 position;
    float age;
  };
  std::vector<Sample> Samples(double now, const Vec3& head) const;
  float WidthAtAge(float age) const;
  Color ColorAtAge(float age) const;

  void BuildGeometry(double now, const Vec3& viewer, EffectGeometry& out) const;

  void Start() override;
  void LateUpdate() override;

 private:
  PointRing points_;
};

}  // namespace sw
