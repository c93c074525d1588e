#pragma once
// Draws a mesh at its object's placement with a material, times a tint.
//
// Scene files: {"type": "MeshRenderer", "mesh": "Box", "material": {...}, "tint": [1, 1, 1, 1]}.
// The mesh comes from MeshLibrary by name, or is set by code; the material is shared with the
// renderers it was cloned with until GetMaterial() gives this renderer its own copy.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"

namespace sw {

class MeshRenderer : public Component {
 public:
  SW_COMPONENT(MeshRenderer)

  MeshRef mesh;
  // The material drawn with; none draws plain white with the "Lit" shader.
  std::shared_ptr<Material> sharedMaterial;
  // Multiplied into the material colour when drawing (highlights; white = none).
  Color tint{1, 1, 1, 1};

  void Reflect(FieldVisitor& v) override;

  // This renderer's own material: copied from the shared one the first time it is asked for
  // (a fresh white "Lit" one when there is none), then kept. Change it to change this renderer
  // alone.
  Material& GetMaterial();
  bool HasOwnMaterial() const { return ownsMaterial_; }
  // Replaces the material; `own` says whether it belongs to this renderer alone.
  void SetSharedMaterial(std::shared_ptr<Material> material, bool own = false);

  void SetMesh(std::shared_ptr<Mesh> m, std::string name = "");
  // Call after changing the mesh's vertices or triangles, so the GPU copy is made again.
  void MeshChanged();

  // The box around the mesh in world space (all corners of the mesh's box transformed).
  Bounds WorldBounds() const;

 private:
  bool ownsMaterial_ = false;
};

}  // namespace sw
