/*
 * Turns PNG bytes in memory into RGBA pixels with stb_image, checking size and header before the
 * costly decode and reporting each failure as an IoError.
 */
#include "plane/BuiltInTexture.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/Storage.h"
#include "shared/TextureFile.h"

namespace sw {

TexturePixels DecodeBuiltInTexture(std::span<const std::uint8_t> png, std::string_view name) {
  // stb takes the length as an int, so a larger size would be cut short by the casts below.
  if (png.size() > static_cast<std::size_t>(INT_MAX))
    throw IoError(std::string(name), "the picture is too large to be a texture");
  int width = 0;
  int height = 0;
  int channels = 0;
  // Refuse oversized pictures from their header, before any pixel is decoded.
  if (!stbi_info_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels))
    throw IoError(std::string(name),
                  std::string("is not a picture that can be read: ") + stbi_failure_reason());
  const std::size_t bytes = TextureFileByteCount(name, width, height);
  // The final 4 forces four bytes per pixel whatever the picture holds: 64 by 32 gives 8192 bytes.
  // The unique_ptr frees stb's buffer even if the copy below throws.
  std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4),
      stbi_image_free);
  if (!decoded) throw IoError(std::string(name), std::string("cannot be decoded: ") + stbi_failure_reason());
  TexturePixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.rgba.assign(decoded.get(), decoded.get() + bytes);
  return pixels;
}

}  // namespace sw
