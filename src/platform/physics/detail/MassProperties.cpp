// The automatic mass properties of a body: its colliders filled with a uniform density.
#include <cmath>
#include <numbers>

#include "platform/physics/detail/WorldImpl.h"

namespace sw::physics_detail {

namespace {

float PartVolume(const MassPart& p) {
  if (p.kind == ColliderShape::Sphere)
    return 4.0f / 3.0f * std::numbers::pi_v<float> * p.radius * p.radius * p.radius;
  return 8.0f * p.halfExtents.x * p.halfExtents.y * p.halfExtents.z;
}

}  // namespace

Vec3 CentreOfVolume(const std::vector<MassPart>& parts) {
  Vec3 sum(0);
  float volume = 0;
  for (const auto& p : parts) {
    const float v = PartVolume(p);
    sum += v * p.pose.position;
    volume += v;
  }
  return volume > 0 ? sum / volume : Vec3(0);
}

MassResult InertiaAbout(const std::vector<MassPart>& parts, float mass, const Vec3& center) {
  MassResult out;
  out.center = center;
  float volume = 0;
  for (const auto& p : parts) volume += PartVolume(p);
  if (!(volume > 0)) {
    // No solid shape: a unit cube of that mass, I = m·(1² + 1²)/12 about each axis.
    out.inertia = Vec3(mass / 6.0f);
    return out;
  }
  const float density = mass / volume;
  // Each part's own tensor turned into the body frame, I = R·diag(Ip)·Rᵀ, then moved to the
  // centre by the parallel-axis rule, I += m·(|d|²·E − d·dᵀ).
  glm::mat3 total(0);
  for (const auto& p : parts) {
    const float m = density * PartVolume(p);
    Vec3 own;
    if (p.kind == ColliderShape::Sphere) {
      own = Vec3(0.4f * m * p.radius * p.radius);  // 2/5·m·r²
    } else {
      const Vec3 h2 = p.halfExtents * p.halfExtents;  // box: m/12·(b² + c²) with b = 2·hy, c = 2·hz
      own = m / 3.0f * Vec3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y);
    }
    const glm::mat3 r = glm::mat3_cast(p.pose.rotation);
    total += r * glm::mat3(own.x, 0, 0, 0, own.y, 0, 0, 0, own.z) * glm::transpose(r);
    const Vec3 d = p.pose.position - center;
    total += m * (glm::dot(d, d) * glm::mat3(1) - glm::outerProduct(d, d));
  }
  // The principal axes: total = rot · diag · rotᵀ.
  btMatrix3x3 t(total[0][0], total[1][0], total[2][0], total[0][1], total[1][1], total[2][1], total[0][2],
                total[1][2], total[2][2]);
  btMatrix3x3 rot;
  t.diagonalize(rot, 1e-7f, 32);
  out.inertia = Vec3(t[0][0], t[1][1], t[2][2]);
  btQuaternion q;
  rot.getRotation(q);
  out.rotation = glm::normalize(ToQuat(q));
  return out;
}

Decomposed Decompose(const Mat4& m) {
  Decomposed d;
  d.position = Vec3(m[3]);
  Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
  d.scale = Vec3(glm::length(c0), glm::length(c1), glm::length(c2));
  // Gram-Schmidt: a proper rotation even under shear or a zero axis.
  Vec3 x = d.scale.x > 1e-12f ? c0 / d.scale.x : Vec3(1, 0, 0);
  Vec3 y = c1 - glm::dot(c1, x) * x;
  const float ly = glm::length(y);
  if (ly > 1e-12f) {
    y /= ly;
  } else {
    y = std::fabs(x.x) < 0.9f ? glm::normalize(glm::cross(Vec3(1, 0, 0), x))
                              : glm::normalize(glm::cross(Vec3(0, 1, 0), x));
    y = glm::normalize(glm::cross(x, y));
  }
  Vec3 z = glm::cross(x, y);
  if (glm::dot(z, c2) < 0) {
    // A mirror: turn it into a proper rotation by flipping x (boxes and balls look the same).
    x = -x;
    z = -z;
  }
  d.rotation = glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
  return d;
}

}  // namespace sw::physics_detail
