#pragma once
// Conversions between the game's maths types and Bullet's (single precision both).
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

namespace sw::physics_detail {

inline btVector3 ToBt(const Vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBt(const Vec3& position, const Quat& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}
inline Vec3 ToVec3(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

// A rotation and a translation, as a body or shape is placed.
struct Pose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};
inline Pose ToPose(const btTransform& t) {
  return {ToVec3(t.getOrigin()), ToQuat(t.getRotation())};
}
inline btTransform ToBt(const Pose& p) {
  return ToBt(p.position, p.rotation);
}

// A placement matrix split into a proper rotation, the per-axis scale along the rotated axes
// (always ≥ 0: a mirror is folded into the rotation's first axis) and the translation. Shear is
// dropped.
struct Decomposed {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
};
Decomposed Decompose(const Mat4& m);

}  // namespace sw::physics_detail
