/*
 * Lists the sky, ground and fog settings to a FieldVisitor under fixed names, and picks the one
 * component of a scene whose settings count.
 */
#include "platform/render/SkyAndGround.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"

namespace sw {

SW_REGISTER_COMPONENT(SkyAndGround)

void SkyAndGround::Reflect(FieldVisitor& v) {
  v("skyTopColor", skyTopColor);
  v("skyHorizonColor", skyHorizonColor);
  v("skyBelowHorizonColor", skyBelowHorizonColor);
  v("sunGlow", sunGlow);
  v("showGround", showGround);
  v("groundHeight", groundHeight);
  v("groundSize", groundSize);
  v("groundTileSize", groundTileSize);
  v("groundTexture", groundTexture);
  v("groundColor", groundColor);
  v("fog", fog);
  v("fogStart", fogStart);
  v("fogEnd", fogEnd);
}

// Takes the first match in the order FindComponents gives; null when none is active, so callers
// must check.
SkyAndGround* SkyAndGround::Main(const Scene& scene) {
  for (SkyAndGround* s : scene.FindComponents<SkyAndGround>())
    if (s->IsActiveAndEnabled()) return s;
  return nullptr;
}

}  // namespace sw
