#include "workshop/UtilsMesh.h"

#include "workshop/UtilsMeshWalk.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

namespace sw {

namespace {

using mesh_walk::Measurable;
using mesh_walk::Placement;

// Visits every triangle of every mesh as f(r1, r2, r3, normal): corners placed in the world and
// shifted by −pivot, normal along the plain mean of the three world vertex normals (its length is
// of no use: every projection normalises it).
template <typename F>
void WalkTriangles(std::span<const PlacedMesh> meshes, const Vec3& pivot, F&& f) {
  for (std::size_t m = 0; m < meshes.size(); ++m) {
    const Mesh& mesh = Measurable(meshes, m);
    const Placement place(meshes[m].placement, pivot);
    const std::size_t vertexCount = mesh.positions.size();
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
      const std::uint32_t i1 = mesh.indices[t], i2 = mesh.indices[t + 1], i3 = mesh.indices[t + 2];
      if (i1 >= vertexCount || i2 >= vertexCount || i3 >= vertexCount) {
        mesh_walk::ThrowBadIndex(mesh, m, t / 3);
      }
      f(place.Point(mesh.positions[i1]), place.Point(mesh.positions[i2]), place.Point(mesh.positions[i3]),
        place.NormalDirection(mesh.normals[i1], mesh.normals[i2], mesh.normals[i3]));
    }
  }
}

// Σ(weight × position) / Σ weight with a zero weight sum (or a result that is not a number)
// read as 0: a centre of nothing must never reach a part's data as NaN.
template <typename V>
V WeightedMean(double weightSum, const glm::dvec3& weighted) {
  if (weightSum == 0.0) return V(0);
  const glm::dvec3 mean = weighted / weightSum;
  if (!std::isfinite(mean.x) || !std::isfinite(mean.y) || !std::isfinite(mean.z)) return V(0);
  if constexpr (std::is_same_v<V, Vec2>) {
    return Vec2(mean.x, mean.y);
  } else {
    return Vec3(mean);
  }
}

float ProjectedArea(float area, const Vec3& unitNormal, const Vec3& unitDirection) {
  // max rather than a branch: which way a triangle faces is as good as random along a mesh.
  return area * std::max(glm::dot(unitNormal, unitDirection), 0.0f);
}

}  // namespace

MeshData UtilsMesh::CalculateMeshData(std::span<const PlacedMesh> meshes, Vec3 partPivot) {
  // The same triangle walk as the building blocks, arranged for speed (a part may have ten
  // thousand triangles, and the editor measures it again whenever it is scaled): world areas come
  // from local cross products, centres are summed in each mesh's own coordinates and placed once,
  // and four triangles go side by side (see SumTriangles). Totals are kept in double.
  double surface = 0, frontal = 0, underside = 0;
  glm::dvec3 frontalSum(0), undersideSum(0), massSum(0);
  // The extremes start at the pivot, so the pivot always lies inside the measured extent.
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;

  for (std::size_t m = 0; m < meshes.size(); ++m) {
    const Mesh& mesh = Measurable(meshes, m);
    if (mesh.Empty()) continue;
    const Placement place(meshes[m].placement, partPivot);
    const mesh_walk::LocalSums sums = mesh_walk::SumTriangles(mesh, m, place);
    // Centroid = corner sum / 3, placed once for the whole mesh: L (Σ w c) + o Σ w.
    const glm::dmat3 linear(place.linear);
    const glm::dvec3 offset(place.offset);
    surface += sums.surface;
    frontal += sums.frontal;
    underside += sums.underside;
    massSum += linear * (sums.mass / 3.0) + offset * sums.surface;
    frontalSum += linear * (sums.frontalCorners / 3.0) + offset * sums.frontal;
    undersideSum += linear * (sums.undersideCorners / 3.0) + offset * sums.underside;
    minX = Min2(minX, sums.lowX + place.offset.x);
    maxX = Max2(maxX, sums.highX + place.offset.x);
    minZ = Min2(minZ, sums.lowZ + place.offset.z);
    maxZ = Max2(maxZ, sums.highZ + place.offset.z);
  }

  MeshData data;
  data.AreaCrossSectionX = static_cast<float>(frontal);
  data.AreaCrossSectionY = static_cast<float>(underside);
  data.SurfaceArea = static_cast<float>(surface);
  data.DragXPosition = WeightedMean<Vec3>(frontal, frontalSum);
  data.DragYPosition = WeightedMean<Vec3>(underside, undersideSum);
  data.MassCenter = WeightedMean<Vec2>(surface, massSum);
  data.WingSpan = maxZ - minZ;
  data.LiftCenter = 0.75f * maxX + 0.25f * minX;
  return data;
}

PartMeasurement UtilsMesh::MeasurePart(const Mesh& mesh, Vec3 scale) {
  const PlacedMesh placed{&mesh, glm::scale(Mat4(1.0f), scale)};
  return ToPartMeasurement(CalculateMeshData({&placed, 1}, Vec3(0)));
}

PartMeasurement UtilsMesh::ToPartMeasurement(const MeshData& data) {
  PartMeasurement m;
  m.AreaCrossSectionX = data.AreaCrossSectionX;
  m.AreaCrossSectionY = data.AreaCrossSectionY;
  m.SurfaceArea = data.SurfaceArea;
  m.DragCenter = {data.DragXPosition.y, data.DragYPosition.x};
  m.WingSpan = data.WingSpan;
  m.LiftCenter = {data.LiftCenter, 0.0f};
  return m;
}

float UtilsMesh::CalculateTriangleArea(Vec3 v1, Vec3 v2, Vec3 v3) {
  return 0.5f * glm::length(glm::cross(v2 - v1, v3 - v1));
}

AreaAtPosition2 UtilsMesh::CalculateTriangleAreaPosition(Vec3 v1, Vec3 v2, Vec3 v3) {
  const Vec3 centroid = (v1 + v2 + v3) / 3.0f;
  return {CalculateTriangleArea(v1, v2, v3), {centroid.x, centroid.y}};
}

float UtilsMesh::TriangleProjectedAreaInDirection(float triangleArea, Vec3 triangleNormal,
                                                  Vec3 projectionDirection) {
  return ProjectedArea(triangleArea, SafeNormalize(triangleNormal), SafeNormalize(projectionDirection));
}

AreaAtPosition3 UtilsMesh::TriangleAreaCenterAlongDirection(Vec3 triangleNormal, Vec3 vertex1, Vec3 vertex2,
                                                            Vec3 vertex3, Vec3 projectionDirection) {
  const float area = CalculateTriangleArea(vertex1, vertex2, vertex3);
  return {TriangleProjectedAreaInDirection(area, triangleNormal, projectionDirection),
          (vertex1 + vertex2 + vertex3) / 3.0f};
}

Vec3 UtilsMesh::AverageAreaPosition(std::span<const AreaAtPosition3> projectedAreaAtPositions) {
  double sum = 0;
  glm::dvec3 weighted(0);
  for (const AreaAtPosition3& a : projectedAreaAtPositions) {
    sum += a.area;
    weighted += static_cast<double>(a.area) * glm::dvec3(a.position);
  }
  return WeightedMean<Vec3>(sum, weighted);
}

Vec2 UtilsMesh::CalculateMassCenter(std::span<const AreaAtPosition2> massAtPositions) {
  double sum = 0;
  glm::dvec3 weighted(0);
  for (const AreaAtPosition2& a : massAtPositions) {
    sum += a.area;
    weighted += static_cast<double>(a.area) * glm::dvec3(a.position.x, a.position.y, 0.0);
  }
  return WeightedMean<Vec2>(sum, weighted);
}

float UtilsMesh::CalculateSurfaceAreaMesh(std::span<const PlacedMesh> meshes) {
  double sum = 0;
  WalkTriangles(meshes, Vec3(0), [&](const Vec3& v1, const Vec3& v2, const Vec3& v3, const Vec3&) {
    sum += CalculateTriangleArea(v1, v2, v3);
  });
  return static_cast<float>(sum);
}

float UtilsMesh::CalculateProjectedAreaAlongDirection(std::span<const PlacedMesh> meshes, Vec3 direction) {
  double sum = 0;
  WalkTriangles(meshes, Vec3(0), [&](const Vec3& v1, const Vec3& v2, const Vec3& v3, const Vec3& normal) {
    sum += TriangleAreaCenterAlongDirection(normal, v1, v2, v3, direction).area;
  });
  return static_cast<float>(sum);
}

Vec3 UtilsMesh::CalculateAreaCenter(std::span<const PlacedMesh> meshes, Vec3 direction) {
  std::vector<AreaAtPosition3> projected;
  WalkTriangles(meshes, Vec3(0), [&](const Vec3& v1, const Vec3& v2, const Vec3& v3, const Vec3& normal) {
    projected.push_back(TriangleAreaCenterAlongDirection(normal, v1, v2, v3, direction));
  });
  return AverageAreaPosition(projected);
}

std::vector<AreaAtPosition2> UtilsMesh::CalculateAreasInMesh(std::span<const PlacedMesh> meshes) {
  std::vector<AreaAtPosition2> areas;
  WalkTriangles(meshes, Vec3(0), [&](const Vec3& v1, const Vec3& v2, const Vec3& v3, const Vec3&) {
    areas.push_back(CalculateTriangleAreaPosition(v1, v2, v3));
  });
  return areas;
}

Vec2 UtilsMesh::CalculateMeshMassCenter(std::span<const PlacedMesh> meshes) {
  return CalculateMassCenter(CalculateAreasInMesh(meshes));
}

}  // namespace sw
