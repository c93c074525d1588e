/*
 * Ties colliders to their scene's physics world and computes their world bounds. Enabling
 * registers a collider with the world, and disabling or destroying it removes it; world_ is set
 * only in between. The setters here store the new value and then tell the world through
 * MarkShapeChanged, which does nothing while the collider is unregistered.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw {

SW_REGISTER_COMPONENT(BoxCollider)
SW_REGISTER_COMPONENT(SphereCollider)

namespace {

std::string Describe(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The first point seeds both corners, so the default Bounds values do not enter the result unless
// count is zero.
Bounds BoundsOf(const Mat4& m, const Vec3* points, std::size_t count) {
  Bounds b;
  for (std::size_t i = 0; i < count; ++i) {
    const Vec3 p = Vec3(m * Vec4(points[i], 1));
    b.min = i == 0 ? p : glm::min(b.min, p);
    b.max = i == 0 ? p : glm::max(b.max, p);
  }
  return b;
}

}  // namespace

Collider::~Collider() {
  // OnDisable clears world_, so this removes only a collider that is still registered.
  if (world_) world_->Impl().Remove(*this);
}

void Collider::OnEnable() {
  world_ = &GetScene()->GetSystem<PhysicsWorld>();
  world_->Impl().Add(*this);
}

void Collider::OnDisable() {
  if (!world_) return;
  world_->Impl().Remove(*this);
  world_ = nullptr;
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  MarkShapeChanged();
}

void Collider::MarkShapeChanged() {
  if (world_) world_->Impl().ShapeChanged(*this);
}

// Starts at the collider's own object and climbs; a disabled body is passed over, so one higher up
// can still be found.
Rigidbody* Collider::AttachedRigidbody() const {
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    for (auto* rb : o->GetComponents<Rigidbody>())
      if (rb->IsActiveAndEnabled()) return rb;
  return nullptr;
}

Bounds Collider::GetBounds() const {
  const Mat4& m = GetTransform().LocalToWorldMatrix();
  switch (Shape()) {
    case ColliderShape::Box: {
      const auto& box = static_cast<const BoxCollider&>(*this);
      const Vec3 h = box.Size() * 0.5f;
      Vec3 corners[8];
      // Bits 0, 1 and 2 of i pick the sign on x, y and z: i = 5 (binary 101) gives +x, -y, +z.
      for (int i = 0; i < 8; ++i)
        corners[i] = box.Center() + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
      return BoundsOf(m, corners, 8);
    }
    case ColliderShape::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(*this);
      const Vec3 c = Vec3(m * Vec4(sphere.Center(), 1));
      // The lengths of the matrix columns are the scale along each axis; scale (1, 2, 3) with
      // radius 0.5 gives a world radius of 1.5.
      const float s = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
      const Vec3 r(sphere.Radius() * s);
      return {c - r, c + r};
    }
    case ColliderShape::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(*this).SharedMesh();
      // Without a mesh the bounds shrink to the object's world position.
      if (!mesh || mesh->positions.empty()) {
        const Vec3 p(m[3]);
        return {p, p};
      }
      return BoundsOf(m, mesh->positions.data(), mesh->positions.size());
    }
  }
  return {};
}

void BoxCollider::SetCenter(const Vec3& center) {
  if (!IsFinite(center))
    throw std::invalid_argument("BoxCollider on '" + Object().Name() + "': center " + Describe(center) +
                                " is not finite");
  center_ = center;
  MarkShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size) {
  // The finiteness test also catches NaN, which would pass the comparisons with 0; a throw leaves
  // the old size in place.
  if (!IsFinite(size) || size.x < 0 || size.y < 0 || size.z < 0)
    throw std::invalid_argument("BoxCollider on '" + Object().Name() + "': size " + Describe(size) +
                                " must be finite and not negative");
  size_ = size;
  MarkShapeChanged();
}

void SphereCollider::SetCenter(const Vec3& center) {
  if (!IsFinite(center))
    throw std::invalid_argument("SphereCollider on '" + Object().Name() + "': center " + Describe(center) +
                                " is not finite");
  center_ = center;
  MarkShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0)
    throw std::invalid_argument("SphereCollider on '" + Object().Name() + "': radius " +
                                std::to_string(radius) + " must be finite and not negative");
  radius_ = radius;
  MarkShapeChanged();
}

}  // namespace sw
