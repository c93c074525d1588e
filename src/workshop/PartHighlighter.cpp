/*
 * Overwrites the tint of one mesh renderer and later restores the tint it had when it was found.
 */
#include "workshop/PartHighlighter.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace sw {

SW_REGISTER_COMPONENT(PartHighlighter)

void PartHighlighter::Awake() {
  Renderer();
}

MeshRenderer* PartHighlighter::Renderer() {
  if (MeshRenderer* r = renderer.Get()) return r;
  MeshRenderer* found = Object().GetComponentInChildren<MeshRenderer>(true);
  if (found) {
    // The tint is saved only when the renderer is found, before a highlight is written to it, so
    // two highlights in a row still restore the first tint.
    renderer = Handle<MeshRenderer>(found);
    originalMaterialColor = found->tint;
  }
  return found;
}

void PartHighlighter::RemoveHighlighting() {
  if (MeshRenderer* r = Renderer()) r->tint = originalMaterialColor;
}

void PartHighlighter::Highlight(const Color& highlightColor) {
  if (MeshRenderer* r = Renderer()) r->tint = highlightColor;
}

Color PartHighlighter::CurrentTint() const {
  const MeshRenderer* r = renderer.Get();
  return r ? r->tint : Color(1, 1, 1, 1);
}

}  // namespace sw
