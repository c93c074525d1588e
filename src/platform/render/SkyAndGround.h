#pragma once
// The look of open air that makes a level readable: a sky that fades from a deep top colour to
// a pale horizon, a ground plane with a large checker so that speed and height show, and fog
// that blends far things into the horizon. One per scene; the first active one counts. Cameras
// that clear to the sky use a default look when the scene has none.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class Scene;

class SkyAndGround : public Component {
 public:
  SW_COMPONENT(SkyAndGround)

  Color skyTopColor{0.30f, 0.52f, 0.86f, 1};
  Color skyHorizonColor{0.78f, 0.87f, 0.96f, 1};
  Color skyBelowHorizonColor{0.60f, 0.66f, 0.62f, 1};  // seen under the horizon past the ground
  bool sunGlow = true;

  bool showGround = true;
  float groundHeight = 0;    // world y of the ground plane
  float groundSize = 4000;   // world units across; the plane follows the camera
  float groundTileSize = 8;  // world units of one repeat of the ground texture
  std::string groundTexture = "Ground";
  Color groundColor{1, 1, 1, 1};  // multiplied into the ground texture

  bool fog = true;
  float fogStart = 80;  // world units from the camera
  float fogEnd = 900;

  void Reflect(FieldVisitor& v) override;

  static SkyAndGround* Main(const Scene& scene);
};

}  // namespace sw
