#include "hazards/SplineTemplatePlacer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"

namespace sw {

SW_REGISTER_COMPONENT(SplineTemplatePlacer)

namespace {
constexpr float kNeighbour = 0.01f;  // distance to the point the slope is measured against
constexpr int kMaxSteps = 10000;     // a row longer than this is a spacing typed wrong
}  // namespace

void SplineTemplatePlacer::Update() {
  if (!generate) return;
  generate = false;
  Generate();
}

Vec2 SplineTemplatePlacer::CalculateNormal(Vec2 currentXY, Vec2 previousXY) {
  const float dx = currentXY.x - previousXY.x;
  const float dy = currentXY.y - previousXY.y;
  // n ∝ (−1, 1/k) with k = dy/dx; scaled by dy that is (−dy, dx), which stays finite when the
  // slope is flat (dy = 0: straight up) or vertical (dx = 0: sideways).
  Vec2 n = SafeNormalize(Vec2(-dy, dx));
  if (n == Vec2(0)) return Vec2(0, 1);           // the two points coincide: call it flat
  if (n.y < 0 || (n.y == 0 && n.x > 0)) n = -n;  // up, and a vertical slope's normal is (−1, 0)
  return n;
}

SceneObject* SplineTemplatePlacer::Generate() {
  Scene* scene = GetScene();
  if (!scene || templateToInstantiate.empty() || !(objectSize > 0)) return nullptr;
  const float t0 = placementCurve.FirstTime();
  const float t1 = placementCurve.LastTime();
  if (!(t1 > t0)) return nullptr;
  const SceneObject* prototype = nullptr;
  try {
    prototype = &Templates::Get(templateToInstantiate);
  } catch (const SceneFileError& e) {
    Log::Error(std::string("SplineTemplatePlacer on '") + Object().Name() + "': " + e.what());
    return nullptr;
  }
  SceneObject* container = scene->CreateObject(Object().Name() + " (laid)");
  const Vec3 origin = GetTransform().Position();
  container->GetTransform().SetPosition(origin);
  // Steps counted rather than summed, so long rows do not drift.
  for (int step = 0; step < kMaxSteps; ++step) {
    const float t = std::clamp(t0 + objectSize * static_cast<float>(step), t0, t1);
    if (!(t < t1)) break;
    const float height = placementCurve.Evaluate(t);
    Quat rotation(1, 0, 0, 0);
    if (alignTemplateWithNormal) {
      const float neighbour = t == t0 ? t + kNeighbour : t - kNeighbour;
      const Vec2 n = CalculateNormal(Vec2(t, height), Vec2(neighbour, placementCurve.Evaluate(neighbour)));
      rotation = glm::rotation(Vec3(0, 1, 0), Vec3(n, 0));
    }
    for (int i = 0; i < splineWidth; ++i)
      for (int j = 0; j < splineHeight; ++j) {
        SceneObject* copy = scene->Instantiate(*prototype, &container->GetTransform());
        Transform& tr = copy->GetTransform();
        tr.SetPosition(origin + Vec3(t, height - objectSize * static_cast<float>(j),
                                     objectSize * static_cast<float>(i)));
        tr.SetRotation(rotation);
        tr.SetLocalScale(templateScale);
      }
  }
  return container;
}

}  // namespace sw
