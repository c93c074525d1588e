#pragma once
// What the workshop measures from a part's triangle meshes, and the figures a part's data keeps
// from it. Lengths are world units, areas square world units.
#include "platform/core/Math.h"

namespace sw {

// The raw measurement of a part in its current placement. Positions are relative to the part's
// pivot (its object's world position), in world axes. A centre with nothing facing its way is 0.
struct MeshData {
  float WingSpan = 0;           // extent along z, counting the pivot as inside; a 2 m wing: 2
  float LiftCenter = 0;         // x of the lift point: a quarter of the x extent behind the largest x
  float SurfaceArea = 0;        // all triangles together; a unit cube: 6
  float AreaCrossSectionX = 0;  // area facing +x, the frontal area; a unit cube: 1
  float AreaCrossSectionY = 0;  // area facing −y, the underside; a unit cube: 1
  Vec2 MassCenter{0};           // area-weighted centre of all triangles, x and y
  Vec3 DragXPosition{0};        // centre of the +x-facing area
  Vec3 DragYPosition{0};        // centre of the −y-facing area

  bool operator==(const MeshData&) const = default;
};

// The figures stored in a part's data (PlanePartData, and LiftPartData for wings).
struct PartMeasurement {
  float AreaCrossSectionX = 0;
  float AreaCrossSectionY = 0;
  float SurfaceArea = 0;
  Vec2 DragCenter{0};  // (height of the frontal-area centre, length position of the underside centre)
  float WingSpan = 0;
  Vec2 LiftCenter{0};  // (LiftCenter, 0)

  bool operator==(const PartMeasurement&) const = default;
};

}  // namespace sw
