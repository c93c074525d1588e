#pragma once
// Measuring a part from its triangle meshes: the areas that drag and lift act on and the points
// where they act. Pure geometry in world space; the flight model consumes the results.
//
// Every mesh function walks each triangle (index triples in order) with its corners placed in the
// world and its normal taken as the plain mean of the three world vertex normals. World normals
// follow the inverse transpose of the placement, so the slanted faces of a stretched part give
// their true projected areas. Meshes must have normals and be well formed; otherwise MeshError
// says which mesh is at fault.
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/mesh/Mesh.h"
#include "workshop/MeshData.h"

namespace sw {

// One mesh of a part's subtree with its world placement (local → world).
struct PlacedMesh {
  const Mesh* mesh = nullptr;
  Mat4 placement{1.0f};
};

// A weight (an area) at a point.
struct AreaAtPosition2 {
  float area = 0;
  Vec2 position{0};
};
struct AreaAtPosition3 {
  float area = 0;
  Vec3 position{0};
};

class UtilsMesh {
 public:
  UtilsMesh() = delete;

  // The full measurement of a part. `meshes` is every mesh in the part's subtree in hierarchy
  // order; `partPivot` is the part object's world position.
  static MeshData CalculateMeshData(std::span<const PlacedMesh> meshes, Vec3 partPivot);

  // The catalogue and part-data figures of one mesh in the part's own frame, scaled by the part's
  // scale (the "MeshScaler" scale) with the pivot at the origin.
  static PartMeasurement MeasurePart(const Mesh& mesh, Vec3 scale);
  // The figures a part's data keeps from a measurement.
  static PartMeasurement ToPartMeasurement(const MeshData& data);

  // Building blocks, all in world space.
  static float CalculateTriangleArea(Vec3 v1, Vec3 v2, Vec3 v3);
  // (area, centroid x and y).
  static AreaAtPosition2 CalculateTriangleAreaPosition(Vec3 v1, Vec3 v2, Vec3 v3);
  // area × (normalised normal · normalised direction), 0 when the triangle faces away (or the
  // normal or direction is zero).
  static float TriangleProjectedAreaInDirection(float triangleArea, Vec3 triangleNormal,
                                                Vec3 projectionDirection);
  // (projected area towards the direction, mean of the three vertices).
  static AreaAtPosition3 TriangleAreaCenterAlongDirection(Vec3 triangleNormal, Vec3 vertex1, Vec3 vertex2,
                                                          Vec3 vertex3, Vec3 projectionDirection);
  // Σ(weight × position) / Σ weight; 0 when the weights sum to 0 (nothing faces that way).
  static Vec3 AverageAreaPosition(std::span<const AreaAtPosition3> projectedAreaAtPositions);
  static Vec2 CalculateMassCenter(std::span<const AreaAtPosition2> massAtPositions);

  // Whole-mesh sums and centres over absolute world positions (no pivot).
  static float CalculateSurfaceAreaMesh(std::span<const PlacedMesh> meshes);
  static float CalculateProjectedAreaAlongDirection(std::span<const PlacedMesh> meshes, Vec3 direction);
  static Vec3 CalculateAreaCenter(std::span<const PlacedMesh> meshes, Vec3 direction);
  static std::vector<AreaAtPosition2> CalculateAreasInMesh(std::span<const PlacedMesh> meshes);
  static Vec2 CalculateMeshMassCenter(std::span<const PlacedMesh> meshes);

  static float Min2(float a, float b) { return a < b ? a : b; }
  static float Max2(float a, float b) { return a > b ? a : b; }
  static float Min3(float a, float b, float c) { return Min2(Min2(a, b), c); }
  static float Max3(float a, float b, float c) { return Max2(Max2(a, b), c); }
};

}  // namespace sw
