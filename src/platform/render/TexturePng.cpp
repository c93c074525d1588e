// PNG reading and writing of textures through stb (its implementations live in libstb).
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <limits>

#include "platform/core/Storage.h"
#include "platform/render/RenderError.h"
#include "platform/render/Texture.h"

namespace sw {
namespace {
// Appending means the encoder may deliver its output in one piece or several.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

Texture Texture::LoadPngFromBytes(std::span<const std::uint8_t> bytes, std::string name) {
  // stb takes the length as an int, so larger inputs must stop before the cast below.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw RenderError("Image '" + name + "': empty or too large");
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
  // and is not used.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) throw RenderError("Image '" + name + "': cannot be read (" + stbi_failure_reason() + ")");
  // stb's buffer has no owner that frees it, and the Texture constructor throws for sides over its
  // limit, so both ways out free it.
  try {
    Texture t(w, h, {}, std::move(name));
    // The file's top row becomes the last row (v = 1).
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    auto pixels = t.MutableData();
    // With h = 3, file row 0 lands in row 2 and row 2 in row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&pixels[(h - 1 - y) * row], data + y * row, row);
    stbi_image_free(data);
    return t;
  } catch (...) {
    stbi_image_free(data);
    throw;
  }
}

Texture Texture::LoadPng(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = fs::ReadBytes(path);
  } catch (const IoError& e) {
    // Turned into RenderError so that callers have one type to catch.
    throw RenderError(std::string("Image ") + e.what());
  }
  std::string name = path;
  if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  // "a/Grass.png" becomes "Grass"; a name that starts with its only dot stays whole.
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
    name = name.substr(0, dot);
  // Loaded under the full path so that errors show it, then given the short name.
  Texture t = LoadPngFromBytes(bytes, path);
  t.SetName(name);
  return t;
}

std::vector<std::uint8_t> Texture::EncodePng() const {
  // The top of the picture (the last row) comes first in the file.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> flipped(pixels_.size());
  for (int y = 0; y < height_; ++y) std::memcpy(&flipped[(height_ - 1 - y) * row], &pixels_[y * row], row);
  std::vector<std::uint8_t> out;
  // `row` is the stride in bytes; the rows are packed without gaps.
  if (!stbi_write_png_to_func(&AppendBytes, &out, width_, height_, 4, flipped.data(), static_cast<int>(row)))
    throw RenderError("Texture '" + name_ + "': PNG encoding failed");
  return out;
}

void Texture::SavePng(const std::string& path) const {
  // Encoding comes first, so a failure there leaves the file untouched.
  const std::vector<std::uint8_t> bytes = EncodePng();
  try {
    fs::WriteBytesAtomic(path, bytes);
  } catch (const IoError& e) {
    throw RenderError(std::string("Screenshot or image ") + e.what());
  }
}

}  // namespace sw
