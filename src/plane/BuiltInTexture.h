#pragma once
// Built-in textures ship as PNG pictures (resources/Textures/<name>.png); the game keeps every
// texture as a raw RGBA file (plane/TextureFile.h). This turns one into the other.
#include <cstdint>
#include <span>
#include <string_view>

namespace sw {

struct TexturePixels;

// Decodes a PNG picture into RGBA pixels, rows in the picture's order (the top row is row 0, at
// texture coordinate v = 0, as meshes from glTF files expect). Pictures of any colour type become
// 4 bytes per pixel. Throws IoError naming `name` for data that is not a picture, or a picture
// whose sides are not 1 to 4096 pixels.
TexturePixels DecodeBuiltInTexture(std::span<const std::uint8_t> png, std::string_view name);

}  // namespace sw
