#include "workshop/UtilsMeshWalk.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#elif defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace sw::mesh_walk {

std::string Describe(const Mesh& mesh, std::size_t index) {
  return "Mesh '" + mesh.name + "' (mesh " + std::to_string(index) + " of the part)";
}

const Mesh& Measurable(std::span<const PlacedMesh> meshes, std::size_t m) {
  if (meshes[m].mesh == nullptr) throw MeshError("Mesh " + std::to_string(m) + " of the part is missing");
  const Mesh& mesh = *meshes[m].mesh;
  if (mesh.normals.size() != mesh.positions.size()) {
    throw MeshError(Describe(mesh, m) + (mesh.normals.empty()
                                             ? ": has no normals, so it cannot be measured"
                                             : ": has a different number of normals and vertices"));
  }
  if (mesh.indices.size() % 3 != 0) {
    throw MeshError(Describe(mesh, m) + ": its index count is not a whole number of triangles");
  }
  return mesh;
}

void ThrowBadIndex(const Mesh& mesh, std::size_t m, std::size_t triangle) {
  throw MeshError(Describe(mesh, m) + ": triangle " + std::to_string(triangle) +
                  " names a vertex past the last");
}

Placement::Placement(const Mat4& placement, const Vec3& pivot)
    : linear(placement),
      offset(Vec3(placement[3]) - pivot),
      cofactor(glm::cross(linear[1], linear[2]), glm::cross(linear[2], linear[0]),
               glm::cross(linear[0], linear[1])),
      toWorldNormal((glm::determinant(linear) < 0.0f ? -1.0f : 1.0f) * cofactor) {}

Vec3 Placement::MeanNormal(const Vec3& n1, const Vec3& n2, const Vec3& n3) const {
  return (Unit(toWorldNormal * n1) + Unit(toWorldNormal * n2) + Unit(toWorldNormal * n3)) * (1.0f / 3.0f);
}

namespace {

// Four floats side by side (SSE on desktops, NEON on phones, plain code elsewhere), so that four
// triangles are measured in one pass. A part of ten thousand triangles then measures in a fraction
// of a millisecond, quick enough for the editor to re-measure while the player drags a scale.
typedef float F4 __attribute__((vector_size(16)));
typedef std::int32_t I4 __attribute__((vector_size(16)));

inline F4 Splat(float v) {
  return F4{v, v, v, v};
}
inline F4 Select(I4 mask, F4 a, F4 b) {
  return (F4)(((I4)a & mask) | ((I4)b & ~mask));
}
inline F4 Min(F4 a, F4 b) {
  return Select(a < b, a, b);
}
inline F4 Max(F4 a, F4 b) {
  return Select(a > b, a, b);
}
// max(v, 0) with NaN read as 0.
inline F4 Positive(F4 v) {
  return (F4)((I4)v & (v > Splat(0.0f)));
}
inline F4 Sqrt(F4 v) {
#if defined(__SSE__)
  return (F4)_mm_sqrt_ps((__m128)v);
#elif defined(__ARM_NEON) && defined(__aarch64__)
  return (F4)vsqrtq_f32((float32x4_t)v);
#else
  return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}
inline float LaneMin(F4 v) {
  return std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
}
inline float LaneMax(F4 v) {
  return std::max(std::max(v[0], v[1]), std::max(v[2], v[3]));
}

struct V3 {
  F4 x, y, z;
};
inline V3 operator+(const V3& a, const V3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(const V3& a, const V3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(F4 s, const V3& v) {
  return {s * v.x, s * v.y, s * v.z};
}
inline V3& operator+=(V3& a, const V3& b) {
  return a = a + b;
}
inline V3 Cross(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline F4 Dot(const V3& a, const V3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline F4 Dot(const Vec3& row, const V3& v) {
  return Splat(row.x) * v.x + Splat(row.y) * v.y + Splat(row.z) * v.z;
}
inline V3 Mul(const glm::mat3& m, const V3& v) {
  return {Dot(Vec3(m[0].x, m[1].x, m[2].x), v), Dot(Vec3(m[0].y, m[1].y, m[2].y), v),
          Dot(Vec3(m[0].z, m[1].z, m[2].z), v)};
}
inline V3 Gather(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  return {F4{a.x, b.x, c.x, d.x}, F4{a.y, b.y, c.y, d.y}, F4{a.z, b.z, c.z, d.z}};
}
inline glm::dvec3 LaneSum(const V3& v) {
  glm::dvec3 sum(0);
  for (int j = 0; j < 4; ++j) sum += glm::dvec3(v.x[j], v.y[j], v.z[j]);
  return sum;
}
inline double LaneSum(F4 v) {
  return double(v[0]) + double(v[1]) + double(v[2]) + double(v[3]);
}

}  // namespace

LocalSums SumTriangles(const Mesh& mesh, std::size_t m, const Placement& place) {
  const Vec3* positions = mesh.positions.data();
  const Vec3* normals = mesh.normals.data();
  const std::uint32_t* indices = mesh.indices.data();
  const std::size_t vertexCount = mesh.positions.size();
  const std::size_t triangleCount = mesh.TriangleCount();
  // World x and z of a local point p, less the offset: rowX · p and rowZ · p.
  const Vec3 rowX(place.linear[0].x, place.linear[1].x, place.linear[2].x);
  const Vec3 rowZ(place.linear[0].z, place.linear[1].z, place.linear[2].z);
  constexpr float kTiny = 1e-30f;  // squared normal length below which a normal counts as none

  LocalSums out;
  if (triangleCount == 0) return out;
  F4 lowX = Splat(INFINITY), highX = Splat(-INFINITY), lowZ = Splat(INFINITY), highZ = Splat(-INFINITY);
  // Sums run in float over blocks of 256 triangles and then move to double, so that ten thousand
  // small areas keep the digits a plane file stores.
  constexpr std::size_t kBlock = 256;
  for (std::size_t begin = 0; begin < triangleCount; begin += kBlock) {
    const std::size_t end = std::min(triangleCount, begin + kBlock);
    F4 surface{}, frontal{}, underside{};
    V3 mass{}, frontalCorners{}, undersideCorners{};
    for (std::size_t t = begin; t < end; t += 4) {
      // Four triangles side by side. Past the end a lane repeats triangle t with no weight, which
      // leaves the sums alone and cannot widen the extent.
      const std::uint32_t* tri[4];
      for (int j = 0; j < 4; ++j) {
        const std::size_t own = t + j < end ? t + j : t;
        tri[j] = indices + 3 * own;
        if (tri[j][0] >= vertexCount || tri[j][1] >= vertexCount || tri[j][2] >= vertexCount) {
          ThrowBadIndex(mesh, m, own);
        }
      }
      const F4 half{0.5f, t + 1 < end ? 0.5f : 0.0f, t + 2 < end ? 0.5f : 0.0f, t + 3 < end ? 0.5f : 0.0f};
      const auto corner = [&](int k) {
        return Gather(positions[tri[0][k]], positions[tri[1][k]], positions[tri[2][k]], positions[tri[3][k]]);
      };
      const V3 p1 = corner(0), p2 = corner(1), p3 = corner(2);

      // Triangle normal directions: flat lanes transform their one normal here; lanes whose
      // corners differ take the mean of three world normals instead.
      Vec3 local[4];
      bool smooth[4];
      bool anySmooth = false;
      for (int j = 0; j < 4; ++j) {
        const Vec3& n1 = normals[tri[j][0]];
        smooth[j] = !(SameBits(n1, normals[tri[j][1]]) && SameBits(n1, normals[tri[j][2]]));
        local[j] = smooth[j] ? Vec3(0) : n1;
        anySmooth = anySmooth || smooth[j];
      }
      V3 normal = Mul(place.toWorldNormal, Gather(local[0], local[1], local[2], local[3]));
      if (anySmooth) {
        for (int j = 0; j < 4; ++j) {
          if (!smooth[j]) continue;
          const Vec3 mean = place.MeanNormal(normals[tri[j][0]], normals[tri[j][1]], normals[tri[j][2]]);
          normal.x[j] = mean.x;
          normal.y[j] = mean.y;
          normal.z[j] = mean.z;
        }
      }

      // Area = |world cross| / 2. Projected area = area × max(0, n̂ · d) for d = +x (frontal) and
      // d = −y (underside), with n̂ = normal / |normal|.
      const V3 worldCross = Mul(place.cofactor, Cross(p2 - p1, p3 - p1));
      const F4 area = half * Sqrt(Dot(worldCross, worldCross));
      const F4 length2 = Dot(normal, normal);
      const F4 areaPerLength =
          Select(length2 > Splat(kTiny), area / Sqrt(Max(length2, Splat(kTiny))), Splat(0.0f));
      const F4 ax = areaPerLength * Positive(normal.x);
      const F4 ay = areaPerLength * Positive(-normal.y);

      const V3 cornerSum = p1 + p2 + p3;
      surface += area;
      frontal += ax;
      underside += ay;
      mass += area * cornerSum;
      frontalCorners += ax * cornerSum;
      undersideCorners += ay * cornerSum;

      const F4 x1 = Dot(rowX, p1), x2 = Dot(rowX, p2), x3 = Dot(rowX, p3);
      const F4 z1 = Dot(rowZ, p1), z2 = Dot(rowZ, p2), z3 = Dot(rowZ, p3);
      lowX = Min(lowX, Min(x1, Min(x2, x3)));
      highX = Max(highX, Max(x1, Max(x2, x3)));
      lowZ = Min(lowZ, Min(z1, Min(z2, z3)));
      highZ = Max(highZ, Max(z1, Max(z2, z3)));
    }
    out.surface += LaneSum(surface);
    out.frontal += LaneSum(frontal);
    out.underside += LaneSum(underside);
    out.mass += LaneSum(mass);
    out.frontalCorners += LaneSum(frontalCorners);
    out.undersideCorners += LaneSum(undersideCorners);
  }
  out.lowX = LaneMin(lowX);
  out.highX = LaneMax(highX);
  out.lowZ = LaneMin(lowZ);
  out.highZ = LaneMax(highZ);
  if (!std::isfinite(out.surface) || !std::isfinite(out.lowX) || !std::isfinite(out.highX) ||
      !std::isfinite(out.lowZ) || !std::isfinite(out.highZ)) {
    throw MeshError(Describe(mesh, m) + ": holds a position that is not a finite number");
  }
  return out;
}

}  // namespace sw::mesh_walk
