/*
 * Reduces a scene's first active Light to the plain vectors used for lighting. LightingSetup::From
 * begins with the default sun and overwrites it only when Light::Main finds a light, so the result
 * is filled in either way.
 */
#include "platform/render/Light.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"

namespace sw {

SW_REGISTER_COMPONENT(Light)

void Light::Reflect(FieldVisitor& v) {
  v("color", color);
  v("intensity", intensity);
  v("ambientSkyColor", ambientSkyColor);
  v("ambientGroundColor", ambientGroundColor);
}

Vec3 Light::Direction() const {
  return SafeNormalize(GetTransform().Forward());
}

Light* Light::Main(const Scene& scene) {
  for (Light* l : scene.FindComponents<Light>())
    if (l->IsActiveAndEnabled()) return l;
  return nullptr;
}

LightingSetup LightingSetup::From(const Scene& scene) {
  LightingSetup s;
  if (const Light* l = Light::Main(scene)) {
    s.direction = l->Direction();
    // Intensity scales the sun alone, not the ambient pair: red 1 at intensity 0.85 gives 0.85.
    s.color = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    s.ambientSky = Vec3(l->ambientSkyColor.r, l->ambientSkyColor.g, l->ambientSkyColor.b);
    s.ambientGround = Vec3(l->ambientGroundColor.r, l->ambientGroundColor.g, l->ambientGroundColor.b);
  }
  return s;
}

}  // namespace sw
