#pragma once
// Texture files: the paint a part wears, in the persistent folder "Textures" under the texture's
// name with no extension. Built-in, downloaded and painted textures all use this form.
//
// The file is raw pixels with no header: width × height pixels of 4 bytes (red, green, blue,
// alpha, 0–255), pixel (x, y) at byte 4 × (y × width + x), row y = 0 at texture coordinate v = 0.
// It does not carry its size: the part's data (TextureWidth, TextureHeight, TextureBpp) does, so
// every reader is told the size and checks the file against it.
//
// Names and sizes come from plane files and downloads, so they are checked before any path is
// built or byte read; failures throw IoError naming the texture and what is wrong.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Storage.h"

namespace sw {

inline constexpr std::int64_t kMaxTextureSide = 4096;  // pixels per side; part textures are typically 256
inline constexpr std::int64_t kTextureBpp = 32;        // bits per pixel, the only depth stored

// A texture's pixels as the file holds them.
struct TexturePixels {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, row y = 0 first

  // Index of the red byte of pixel (x, y).
  std::size_t Offset(std::int32_t x, std::int32_t y) const {
    return 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
  }
  bool operator==(const TexturePixels&) const = default;
};

// "" for a name that can be a texture file name, else why not: it must be a plain file name (not
// empty, no '/', '\\', ".." or control characters) that does not start with '.' (hidden and
// half-written temporary files).
std::string TextureNameProblem(std::string_view name);

// Bytes in a width × height texture file. Throws IoError unless each side is in 1..4096.
std::size_t TextureFileByteCount(std::string_view name, std::int64_t width, std::int64_t height);

// Reads `folder`/`name` (folder: the persistent Textures folder, or a bundle's unpacked one). The
// file must hold exactly width × height × 4 bytes and bpp must be 32; a file of any other size is
// refused before it is read.
TexturePixels ReadTextureFile(const std::string& folder, std::string_view name, std::int64_t width,
                              std::int64_t height, std::int64_t bpp = kTextureBpp);

// The same checks on bytes already in memory (a bundle entry).
TexturePixels TextureFromBytes(std::span<const std::uint8_t> bytes, std::string_view name, std::int64_t width,
                               std::int64_t height, std::int64_t bpp = kTextureBpp);

// Writes the pixels to `folder`/`name` atomically (the folder is created if missing): a reader sees
// either the old file or the whole new one.
void WriteTextureFile(const std::string& folder, std::string_view name, const TexturePixels& pixels);

}  // namespace sw
