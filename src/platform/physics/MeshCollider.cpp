/*
 * Supplies a collider's mesh, either set directly or found on first use through one lookup
 * function shared by all mesh colliders.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace sw {

SW_REGISTER_COMPONENT(MeshCollider)

namespace {
MeshCollider::MeshLookup& Lookup() {
  static MeshCollider::MeshLookup lookup;
  return lookup;
}
}  // namespace

void MeshCollider::SetMeshLookup(MeshLookup lookup) {
  Lookup() = std::move(lookup);
}

const std::shared_ptr<const Mesh>& MeshCollider::SharedMesh() const {
  // A lookup that finds nothing is not remembered, so the next call tries again, as does the first
  // call after SetSharedMesh(nullptr).
  if (!mesh_ && Lookup()) {
    auto found = Lookup()(Object(), meshName_);
    if (found) {
      found->CheckValid("MeshCollider on '" + Object().Name() + "'");
      mesh_ = std::move(found);
    }
  }
  return mesh_;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
  if (mesh) mesh->CheckValid("MeshCollider on '" + Object().Name() + "'");
  mesh_ = std::move(mesh);
  MarkShapeChanged();
}

}  // namespace sw
