#pragma once
// A triangle mesh kept on the CPU: what the renderer uploads, what mesh colliders are built from,
// and what the workshop measures to find a part's areas and centres.
//
// Attributes are parallel arrays, one entry per vertex. Normals, texture coordinates and colours
// are each either empty or exactly as long as `positions`. Triangles are index triples into them,
// wound counter-clockwise when seen from the side the normal points to.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace sw {

// A mesh is malformed, cannot be built from the given sizes, or cannot be read or written.
class MeshError : public std::runtime_error {
 public:
  explicit MeshError(const std::string& message) : std::runtime_error(message) {}
};

// Axis-aligned box around a set of points.
struct Bounds {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  bool operator==(const Bounds&) const = default;
};

struct Mesh {
  std::string name;  // for messages: the file or builder it came from; may be empty
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;           // unit length; empty = none yet
  std::vector<Vec2> uvs;               // texture coordinates, (0, 0) = first byte of the texture file
  std::vector<Vec4> colors;            // optional per-vertex colour in [0, 1]; empty = white
  std::vector<std::uint32_t> indices;  // three per triangle

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }
  bool Empty() const { return indices.empty(); }

  // The box around every vertex; all zero for a mesh without vertices.
  Bounds GetBounds() const;

  // Flat shading, the game's low-poly look: afterwards every triangle owns its three vertices
  // and each carries the triangle's face normal (zero for a degenerate triangle). Vertices shared
  // between triangles are split, so the vertex count may grow; their uvs and colours are copied.
  void RecalculateNormals();

  // Moves the mesh by a placement matrix: positions as points, normals by the inverse transpose
  // (renormalised, so non-uniform scale keeps them perpendicular to their faces). A mirroring
  // matrix (negative determinant) also reverses every triangle's winding so that the winding and
  // the normals still agree.
  void Transform(const Mat4& placement);

  // Adds another mesh's vertices and triangles after this one's. Attributes one side lacks are
  // filled in: uvs with (0, 0), colours with white, normals with flat normals of that side.
  void Append(const Mesh& other);

  // "" when the mesh is well formed, else what is wrong with it: attribute arrays of the wrong
  // length, an index count that is not a multiple of three, an index past the last vertex, or a
  // position that is not a finite number.
  std::string Problem() const;
  bool IsValid() const { return Problem().empty(); }
  // Throws MeshError "<what>: <problem>" when the mesh is not well formed.
  void CheckValid(std::string_view what) const;
};

// One mesh holding all of them, in order (see Mesh::Append).
Mesh Merge(std::span<const Mesh> meshes);

// The unit normal of the triangle (a, b, c) wound counter-clockwise; zero when it has no area.
Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace sw
