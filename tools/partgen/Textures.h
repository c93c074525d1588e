#pragma once
// The built-in paint textures: patterns a part can wear (PartPresentationData.TextureName), two
// per material, and "Plain", the white every part template wears until it is painted. They ship as PNG
// pictures in resources/Textures; the first launch turns each into the game's raw RGBA texture file of the
// same name.
//
// The renderer multiplies a part's texture into its vertex colours, so the patterns are drawn on
// white: white keeps the part's own colours, coloured marks tint them.
#include <functional>
#include <string>
#include <vector>

#include "plane/MaterialType.h"
#include "platform/render/Texture.h"

namespace sw::partgen {

inline constexpr int kPaintSide = 256;  // pixels; the size a painted texture has

struct PaintTexture {
  std::string name;
  MaterialType material;
  std::function<Texture()> draw;
};

const std::vector<PaintTexture>& BuiltInPaints();

}  // namespace sw::partgen
