#pragma once
// Pictures of the built-in planes drawn by the game's own renderer, headless: the preview the
// developer looks at, and the plane-shop icons. The plane is built from its records by the plane
// store, into the scene resources/Scenes/PartPreview.json (camera, sun, sky and ground), with its
// paint textures provisioned as the first launch provisions them.
#include <string>

#include "Planes.h"

namespace sw::partgen {

struct PreviewShot {
  int width = 1280;
  int height = 720;
  bool ground = true;  // draw the ground (icons leave it out)
  float distance = 0;  // camera distance; 0 = the plane's own preview distance × 1.6
  float yaw = 38;      // degrees the camera stands round from straight in front of the side view
  float pitch = 16;    // degrees it looks down
};

// Draws `plane` and writes the PNG to `path`. Needs a GL context (SDL's offscreen driver);
// throws with the reason when there is none.
void RenderPlanePicture(const PlaneDesign& plane, const PartIndex& parts, const PreviewShot& shot,
                        const std::string& path);

}  // namespace sw::partgen
