#pragma once
// A part's scale lives on its "MeshScaler" object (the parent of its meshes): these helpers read
// it and apply a new one, moving the marker children and box colliders to match.
#include <string>

#include "platform/core/Math.h"
#include "shared/PlaneRecords.h"

namespace sw {

struct TexturePixels;

class SceneObject;

class UtilsPlaneParts {
 public:
  UtilsPlaneParts() = delete;

  // The part's own "MeshScaler": the first object of that name in the part's subtree, depth
  // first, not looking inside child parts. nullptr when the template has none.
  static SceneObject* FindMeshScaler(SceneObject& part);

  // Local scale of the part's MeshScaler; (1, 1, 1) without one.
  static Vec3 GetCurrentPlanePartScale(SceneObject& part);

  // Sets the MeshScaler's local scale to `newScale` and multiplies the local positions of marker
  // children 0 to 3, and the centre and size of every box collider on the part's own object, by
  // newScale ÷ oldScale per component. Nothing happens to a part without a MeshScaler. A
  // component of `oldScale` that is zero or not finite counts as a ratio of 1 on that axis.
  static void ApplyScaling(SceneObject& part, Vec3 oldScale, Vec3 newScale);

  // Puts on the part the painted texture its record names: reads the texture file (Textures/
  // TextureName, checked against TextureWidth, TextureHeight and TextureBpp) and shows it (see
  // ShowPaint). A record naming no texture keeps the template's own look. Throws IoError when the
  // named texture cannot be read.
  static void ApplyPaint(SceneObject& part, const PlanePartData& partData);
  // Makes `pixels` the main texture of the own material of the first renderer in the part's
  // subtree; a part without a renderer shows nothing.
  static void ShowPaint(SceneObject& part, const TexturePixels& pixels, std::string name);
};

}  // namespace sw
