#pragma once
// Inside the mesh measurement (UtilsMesh): the checks and placement arithmetic shared by the
// one-triangle-at-a-time building blocks and the four-at-a-time full measurement.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>

#include "platform/core/Math.h"
#include "platform/mesh/Mesh.h"
#include "workshop/UtilsMesh.h"

namespace sw::mesh_walk {

// v / |v| with one division; zero for a zero vector (never NaN).
inline Vec3 Unit(const Vec3& v) {
  const float len2 = glm::dot(v, v);
  return len2 > 1e-30f ? v * (1.0f / std::sqrt(len2)) : Vec3(0);
}

// Equal bit for bit. A flat-shaded mesh repeats its face normal exactly on all three corners.
inline bool SameBits(const Vec3& a, const Vec3& b) {
  return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

// "Mesh '<name>' (mesh <index> of the part)".
std::string Describe(const Mesh& mesh, std::size_t index);

// The mesh of meshes[m], after the checks that make walking its triangles safe: it exists, has
// a normal per vertex and whole triangles. Indices are checked during the walk.
const Mesh& Measurable(std::span<const PlacedMesh> meshes, std::size_t m);

[[noreturn]] void ThrowBadIndex(const Mesh& mesh, std::size_t m, std::size_t triangle);

// What a mesh's placement does to its points, normals and cross products, with the part's
// pivot taken off.
struct Placement {
  Placement(const Mat4& placement, const Vec3& pivot);

  Vec3 Point(const Vec3& p) const { return linear * p + offset; }

  // Along the plain mean of the three world vertex normals (its length is of no use: every
  // projection normalises it). Flat-shaded meshes, the game's usual kind, carry one normal on all
  // three corners, and the mean then points along that normal.
  Vec3 NormalDirection(const Vec3& n1, const Vec3& n2, const Vec3& n3) const {
    return SameBits(n1, n2) && SameBits(n1, n3) ? toWorldNormal * n1 : MeanNormal(n1, n2, n3);
  }
  // The mean of three different normals, each made unit length in the world first.
  Vec3 MeanNormal(const Vec3& n1, const Vec3& n2, const Vec3& n3) const;

  glm::mat3 linear;
  Vec3 offset;
  // Columns b×c, c×a, a×b of the columns a, b, c of `linear`: det × inverse transpose. It takes a
  // local cross product to the world one, (La)×(Lb) = cofactor (a×b), and stays finite for a
  // flattening placement.
  glm::mat3 cofactor;
  // Normals go by the inverse transpose; the determinant's sign keeps a mirrored part's outward
  // normals outward.
  glm::mat3 toWorldNormal;
};

// One mesh's triangles summed in its own coordinates, for CalculateMeshData. Weights are world
// areas; the centres are summed as Σ weight × (p1 + p2 + p3) in local coordinates, so that the
// caller places them once: Σ w (L c + o) = L Σ w c + o Σ w.
struct LocalSums {
  double surface = 0, frontal = 0, underside = 0;  // Σ area, Σ area facing +x, Σ area facing −y
  glm::dvec3 mass{0}, frontalCorners{0}, undersideCorners{0};  // Σ weight × corner sum
  // Smallest and largest world x and z of the corners, without the placement's offset.
  float lowX = 0, highX = 0, lowZ = 0, highZ = 0;
};

// Every triangle of the mesh, four at a time. Throws MeshError for an index past the last
// vertex or a position that is not a finite number.
LocalSums SumTriangles(const Mesh& mesh, std::size_t m, const Placement& place);

}  // namespace sw::mesh_walk
