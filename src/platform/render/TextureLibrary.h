#pragma once
// Textures by name, for materials set up in scene and template files ("texture": "Checker").
//
// A name is looked up among the textures registered by code (painted or downloaded textures the
// game loaded from the player's folder), then the built-in ones, then the PNG files
// resources/Textures/<name>.png. Built in:
//   "White" (1 × 1, what an untextured material samples), "Checker" (a two-tone 8 × 8 tile),
//   "Particle" (a soft round spot for particles), "Ground" (a grass-and-earth checker tile).
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"

namespace sw {

class TextureLibrary {
 public:
  // The texture, or RenderError "no texture named '<name>'".
  static std::shared_ptr<Texture> Get(std::string_view name);
  static bool Exists(std::string_view name);
  static void Register(std::string name, std::shared_ptr<Texture> texture);
  static void ClearCache();
};

}  // namespace sw
