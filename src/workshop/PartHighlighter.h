#pragma once
// The tint of one part: every part template carries one on its top object. It tints the first
// mesh renderer of the part's subtree (found when the component wakes, or on first use when the
// part had no meshes yet) through the renderer's own tint, so the material and its texture (the
// part's paint) stay as they are.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "workshop/IHighlightable.h"

namespace sw {

class MeshRenderer;

class PartHighlighter : public Component, public IHighlightable {
 public:
  SW_COMPONENT(PartHighlighter)

  // The renderer tinted, and its tint before any highlight (white: none).
  Handle<MeshRenderer> renderer;
  Color originalMaterialColor{1, 1, 1, 1};

  void Awake() override;

  void RemoveHighlighting() override;
  void Highlight(const Color& highlightColor) override;

  // The tint shown now (white when the part has no renderer).
  Color CurrentTint() const;

 private:
  MeshRenderer* Renderer();
};

}  // namespace sw
