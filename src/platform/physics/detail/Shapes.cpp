// Bullet shapes of the colliders, built with their scale baked in (Bullet shapes are unscaled).
#include <algorithm>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw::physics_detail {

namespace {
constexpr float kMinExtent = 1e-5f;  // world units: a shape scaled to nothing keeps this much
}

std::unique_ptr<btCollisionShape> WorldImpl::BuildShape(ColliderRecord& c, const Decomposed& d,
                                                        const glm::mat3& linear) {
  std::unique_ptr<btCollisionShape> shape;
  c.builtScale = d.scale;
  c.builtLinear = linear;
  switch (c.kind) {
    case ColliderShape::Box: {
      const auto& box = static_cast<const BoxCollider&>(*c.collider);
      c.halfExtents = glm::max(glm::abs(box.Size() * d.scale) * 0.5f, Vec3(kMinExtent));
      // Bullet keeps the outer size exact and rounds the corners by a margin it limits to a tenth
      // of the smallest half extent.
      shape = std::make_unique<btBoxShape>(ToBt(c.halfExtents));
      break;
    }
    case ColliderShape::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(*c.collider);
      const float largest = std::max({d.scale.x, d.scale.y, d.scale.z});
      c.radius = std::max(std::fabs(sphere.Radius()) * largest, kMinExtent);
      shape = std::make_unique<btSphereShape>(c.radius);
      break;
    }
    case ColliderShape::Mesh: {
      const auto& meshCollider = static_cast<const MeshCollider&>(*c.collider);
      c.mesh = meshCollider.SharedMesh();
      c.meshArrays.reset();
      c.meshVertices.clear();
      c.meshIndices.clear();
      if (!c.mesh || c.mesh->TriangleCount() == 0) break;
      // Vertices in the frame of the collider's own Bullet object (rotated, unscaled):
      // v' = Rᵀ·L·v, with L the object's linear placement and R its rotation.
      const glm::mat3 toFrame = glm::transpose(glm::mat3_cast(d.rotation)) * linear;
      c.meshVertices.reserve(c.mesh->positions.size() * 3);
      for (const Vec3& p : c.mesh->positions) {
        const Vec3 v = toFrame * p;
        c.meshVertices.insert(c.meshVertices.end(), {v.x, v.y, v.z});
      }
      c.meshIndices.assign(c.mesh->indices.begin(), c.mesh->indices.begin() + 3 * c.mesh->TriangleCount());
      c.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(c.mesh->TriangleCount()), c.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(c.mesh->positions.size()), c.meshVertices.data(),
          static_cast<int>(3 * sizeof(btScalar)));
      shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArrays.get(), true, true);
      break;
    }
  }
  if (shape) {
    shape->setUserIndex(c.layer);
    shape->setUserPointer(&c);
  }
  // The old shape may still be referenced by a compound or an object: the caller swaps it out,
  // then lets it go.
  std::swap(c.shape, shape);
  c.shapeDirty = false;
  return shape;
}

}  // namespace sw::physics_detail
