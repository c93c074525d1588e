/*
 * Computes flat normals for triangle meshes, and moves, joins and checks them; a mesh is parallel
 * vertex arrays plus an index list. RecalculateNormals splits shared vertices first, so that each
 * corner can hold the FaceNormal of its own triangle. Append relies on it when one side has
 * normals and the other has none, and Merge is a run of Append calls. Problem holds the rules for
 * array lengths, indices and finite values; CheckValid turns its text into a MeshError, and
 * RecalculateNormals makes that check before it indexes anything.
 */
#include "platform/mesh/Mesh.h"

#include <cmath>
#include <limits>

namespace sw {

namespace {

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// True when some vertex is used by more than one triangle corner, so flat normals need a split.
bool SharesVertices(const Mesh& mesh) {
  std::vector<bool> used(mesh.positions.size(), false);
  for (const std::uint32_t i : mesh.indices) {
    // The lookup has no range check, so the indices must be validated beforehand. A triple that
    // repeats a vertex, such as 0, 0, 1, counts as shared too.
    if (used[i]) return true;
    used[i] = true;
  }
  return false;
}

}  // namespace

Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = glm::cross(b - a, c - a);
  const float len2 = glm::dot(n, n);
  // The negated test also catches NaN, which fails every ordered comparison. For corners (0,0,0),
  // (2,0,0), (0,2,0) the cross product is (0,0,4), len2 is 16 and the result is (0,0,1).
  if (!(len2 > 0.0f) || !std::isfinite(len2)) return Vec3(0);
  return n / std::sqrt(len2);
}

Bounds Mesh::GetBounds() const {
  if (positions.empty()) return {};
  // Starts from a real vertex, since a box started at zero would stretch to the origin: x values 5
  // and 7 must give 5 to 7, not 0 to 7.
  Bounds b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void Mesh::RecalculateNormals() {
  CheckValid(name.empty() ? "Mesh" : "Mesh '" + name + "'");
  if (SharesVertices(*this)) {
    // Give every triangle corner its own vertex, copying what the shared vertex carried.
    Mesh flat;
    flat.name = name;
    flat.positions.reserve(indices.size());
    if (!uvs.empty()) flat.uvs.reserve(indices.size());
    if (!colors.empty()) flat.colors.reserve(indices.size());
    for (const std::uint32_t i : indices) {
      flat.positions.push_back(positions[i]);
      if (!uvs.empty()) flat.uvs.push_back(uvs[i]);
      if (!colors.empty()) flat.colors.push_back(colors[i]);
    }
    flat.indices.resize(indices.size());
    // A quad indexed 0,1,2,0,2,3 grows from 4 to 6 vertices and is renumbered 0 to 5. Vertices
    // that no triangle used are dropped by the split.
    for (std::size_t k = 0; k < indices.size(); ++k) flat.indices[k] = static_cast<std::uint32_t>(k);
    *this = std::move(flat);
  }
  // Without a split, a vertex outside every triangle keeps this zero normal.
  normals.assign(positions.size(), Vec3(0));
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    const Vec3 n = FaceNormal(positions[a], positions[b], positions[c]);
    normals[a] = normals[b] = normals[c] = n;
  }
}

void Mesh::Transform(const Mat4& placement) {
  if (placement == Mat4(1.0f)) return;  // leaves the mesh bit for bit, as files read back
  for (Vec3& p : positions) p = Vec3(placement * Vec4(p, 1.0f));

  // Normals go through the inverse transpose of the linear part. Its cofactor form
  // (columns b×c, c×a, a×b of the columns a, b, c) equals det × inverse transpose and stays finite
  // for a flattening matrix; the sign of det restores the direction.
  const glm::mat3 linear(placement);
  const float det = glm::determinant(linear);
  const glm::mat3 cofactor(glm::cross(linear[1], linear[2]), glm::cross(linear[2], linear[0]),
                           glm::cross(linear[0], linear[1]));
  const float sign = det < 0.0f ? -1.0f : 1.0f;
  // Mirroring x gives det -1 and cofactor diag(1,-1,-1); the sign makes it diag(-1,1,1), so normal
  // (1,0,0) becomes (-1,0,0).
  for (Vec3& n : normals) n = SafeNormalize(sign * (cofactor * n));

  if (det < 0.0f) {
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
  }
}

void Mesh::Append(const Mesh& other) {
  if (other.positions.empty() && other.indices.empty()) return;
  if (positions.empty() && indices.empty()) {
    // The assignment replaces the name as well, so a name already set here is saved and put back.
    const std::string keepName = name;
    *this = other;
    if (!keepName.empty()) name = keepName;
    return;
  }
  if (positions.size() + other.positions.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw MeshError("Mesh '" + name + "': appending '" + other.name + "' needs more than 2^32 vertices");
  }

  const bool wantNormals = !normals.empty() || !other.normals.empty();
  // Must run before the vertex count is read below, because splitting can enlarge this mesh.
  if (wantNormals && normals.empty()) RecalculateNormals();
  Mesh flatOther;
  const Mesh* piece = &other;
  if (wantNormals && other.normals.empty()) {
    flatOther = other;
    flatOther.RecalculateNormals();
    piece = &flatOther;
  }

  const std::size_t before = positions.size();
  const std::size_t added = piece->positions.size();
  const auto offset = static_cast<std::uint32_t>(before);

  positions.insert(positions.end(), piece->positions.begin(), piece->positions.end());
  if (wantNormals) normals.insert(normals.end(), piece->normals.begin(), piece->normals.end());
  if (!uvs.empty() || !piece->uvs.empty()) {
    // Fills the whole array if this side had no uvs and changes nothing if it had them.
    uvs.resize(before, Vec2(0));
    if (piece->uvs.empty()) {
      uvs.resize(before + added, Vec2(0));
    } else {
      uvs.insert(uvs.end(), piece->uvs.begin(), piece->uvs.end());
    }
  }
  if (!colors.empty() || !piece->colors.empty()) {
    colors.resize(before, Vec4(1));
    if (piece->colors.empty()) {
      colors.resize(before + added, Vec4(1));
    } else {
      colors.insert(colors.end(), piece->colors.begin(), piece->colors.end());
    }
  }
  indices.reserve(indices.size() + piece->indices.size());
  // With 4 vertices already here, the piece's triangle 0,1,2 becomes 4,5,6.
  for (const std::uint32_t i : piece->indices) indices.push_back(i + offset);
}

std::string Mesh::Problem() const {
  const std::size_t n = positions.size();
  auto lengthProblem = [n](const char* what, std::size_t size) {
    return what + std::string(" has ") + std::to_string(size) + " entries for " + std::to_string(n) +
           " vertices";
  };
  // Empty optional arrays pass, and so does a mesh with nothing in it. The first problem found is
  // the one reported.
  if (!normals.empty() && normals.size() != n) return lengthProblem("normals", normals.size());
  if (!uvs.empty() && uvs.size() != n) return lengthProblem("uvs", uvs.size());
  if (!colors.empty() && colors.size() != n) return lengthProblem("colors", colors.size());
  if (indices.size() % 3 != 0) {
    return std::to_string(indices.size()) + " indices is not a whole number of triangles";
  }
  for (std::size_t k = 0; k < indices.size(); ++k) {
    if (indices[k] >= n) {
      return "index " + std::to_string(k) + " is " + std::to_string(indices[k]) + " but there are only " +
             std::to_string(n) + " vertices";
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (!Finite(positions[k])) return "position " + std::to_string(k) + " is not a finite number";
  }
  for (std::size_t k = 0; k < normals.size(); ++k) {
    if (!Finite(normals[k])) return "normal " + std::to_string(k) + " is not a finite number";
  }
  return {};
}

void Mesh::CheckValid(std::string_view what) const {
  const std::string problem = Problem();
  if (!problem.empty()) throw MeshError(std::string(what) + ": " + problem);
}

Mesh Merge(std::span<const Mesh> meshes) {
  // Starts nameless, so the result takes its name from the first mesh that has vertices or
  // indices.
  Mesh merged;
  for (const Mesh& m : meshes) merged.Append(m);
  return merged;
}

}  // namespace sw
