/*
 * Manages which mesh and material a renderer draws with, and measures the mesh in the world.
 * ownsMaterial_ records whether sharedMaterial may be changed without affecting other renderers;
 * GetMaterial clones when it may not.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"

namespace sw {

SW_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Reflect(FieldVisitor& v) {
  v("mesh", mesh);
  v("material", sharedMaterial);
  v("tint", tint);
}

Material& MeshRenderer::GetMaterial() {
  // The null test matters even when the flag is set, since sharedMaterial is public and can be
  // cleared directly.
  if (!ownsMaterial_ || !sharedMaterial) {
    sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  return *sharedMaterial;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material, bool own) {
  sharedMaterial = std::move(material);
  ownsMaterial_ = own && sharedMaterial;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m, std::string name) {
  mesh = MeshRef(std::move(name), std::move(m));
}

void MeshRenderer::MeshChanged() {
  if (mesh) Renderer::InvalidateMesh(*mesh.Get());
}

Bounds MeshRenderer::WorldBounds() const {
  const Vec3 p = GetTransform().Position();
  const std::shared_ptr<Mesh>& shape = mesh.Get();
  // Without vertices the result is a zero-size box at the object's position.
  if (!shape || shape->positions.empty()) return {p, p};
  const Bounds local = shape->GetBounds();
  const Mat4& m = GetTransform().LocalToWorldMatrix();
  // Starts inside out, so the first corner replaces both ends.
  Bounds out{Vec3(1e30f), Vec3(-1e30f)};
  for (int i = 0; i < 8; ++i) {
    // Bits of i pick max or min per axis: i = 5 takes max x, min y, max z.
    const Vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                      (i & 4) ? local.max.z : local.min.z);
    const Vec3 w = Vec3(m * Vec4(corner, 1));
    out.min = glm::min(out.min, w);
    out.max = glm::max(out.max, w);
  }
  return out;
}

}  // namespace sw
