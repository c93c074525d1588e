#pragma once
// The scene's sun: one directional light shining along its object's forward axis (+z), plus a
// soft ambient that is lighter from above (sky) than from below (ground). Only the first active
// Light of a scene counts; without one the renderer uses a default sun from the upper left.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class Scene;

class Light : public Component {
 public:
  SW_COMPONENT(Light)

  Color color{1.0f, 0.96f, 0.88f, 1};                // warm daylight
  float intensity = 0.85f;                           // typical 0.5–1.2
  Color ambientSkyColor{0.58f, 0.64f, 0.74f, 1};     // light on faces turned up
  Color ambientGroundColor{0.36f, 0.34f, 0.32f, 1};  // light on faces turned down

  void Reflect(FieldVisitor& v) override;

  // The direction the light travels, unit length.
  Vec3 Direction() const;

  static Light* Main(const Scene& scene);
};

// What the renderer lights with: the scene's Light, or the default sun.
struct LightingSetup {
  Vec3 direction = glm::normalize(Vec3(0.45f, -0.8f, 0.4f));  // travels down, right, away
  Vec3 color = Vec3(1.0f, 0.96f, 0.88f) * 0.85f;
  Vec3 ambientSky{0.58f, 0.64f, 0.74f};
  Vec3 ambientGround{0.36f, 0.34f, 0.32f};

  static LightingSetup From(const Scene& scene);
};

}  // namespace sw
