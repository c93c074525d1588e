#pragma once
// How a mesh's surface looks: a shader by name, a colour and a main texture.
//
// Renderers share materials: every clone of a template draws with the template's material until
// code asks a renderer for its own copy (MeshRenderer::GetMaterial), as the highlighter and the
// painter do before changing colour or texture.
//
// In scene files: "material": {"shader": "Lit", "color": [1, 0.5, 0, 1], "texture": "Checker",
// "textureScale": [4, 4], "textureOffset": [0, 0], "transparent": false} (every member optional).
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Record.h"
#include "platform/render/Texture.h"

namespace sw {

struct Material {
  std::string shader = "Lit";  // resources/Shaders/<shader>.vert/.frag: "Lit" or "Unlit"
  Color color{1, 1, 1, 1};
  std::shared_ptr<Texture> mainTexture;  // none: plain colour
  Vec2 textureScale{1, 1};               // texture repeats per unit of texture coordinate
  Vec2 textureOffset{0, 0};
  // Drawn after the solid geometry, blended by alpha, furthest first.
  bool transparent = false;

  // A copy that owns nothing in common with this one but the texture.
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

template <>
struct JsonAdapter<std::shared_ptr<Material>> {
  static Json ToJson(const std::shared_ptr<Material>& m);
  // Texture names come from TextureLibrary; an unknown one leaves the plain colour and logs one
  // error per name. Unknown members throw RecordError naming the path.
  static void FromJson(const Json& j, std::shared_ptr<Material>& m, const std::string& path);
};

}  // namespace sw
