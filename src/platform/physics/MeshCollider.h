#pragma once
// A triangle-mesh collider: exact ray hits with the triangle and its texture coordinate (what the
// painter needs), overlaps and sweeps, and contacts with bodies that move into it.
//
// A triangle mesh has no inside, so it is never part of a body's compound shape: under a
// Rigidbody it follows the body as a kinematic surface (it pushes other bodies, is not pushed,
// and adds nothing to the body's mass). Use boxes and spheres for what must fly.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/physics/Collider.h"

namespace sw {

class MeshCollider : public Collider {
 public:
  SW_COMPONENT(MeshCollider)
  ColliderShape Shape() const override { return ColliderShape::Mesh; }

  // Finds the mesh a collider names in a scene file ("mesh": "Wing"), or, for an empty name, the
  // mesh its object draws. The renderer installs one; without one only SetSharedMesh gives a mesh.
  using MeshLookup =
      std::function<std::shared_ptr<const Mesh>(const SceneObject& owner, std::string_view name)>;
  static void SetMeshLookup(MeshLookup lookup);

  // The mesh in object coordinates (scale applies). nullptr: none yet, the collider is inert.
  // Looks the mesh up (see MeshLookup) the first time it is needed when none was set.
  const std::shared_ptr<const Mesh>& SharedMesh() const;
  // Throws MeshError when the mesh is not well formed. Setting the same mesh again picks up
  // changes made to it in place.
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
  const std::string& MeshName() const { return meshName_; }

  void Reflect(FieldVisitor& v) override {
    Collider::Reflect(v);
    v("mesh", meshName_);
  }

 private:
  mutable std::shared_ptr<const Mesh> mesh_;
  std::string meshName_;
};

}  // namespace sw
