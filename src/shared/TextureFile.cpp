/*
 * Checks, reads and writes headerless texture pixels. Both ways in, from disk and from memory,
 * pass the name, the depth and the sides through the same checks, and the byte count computed from
 * the sides is what the data is measured against. Only then are the bytes moved into a
 * TexturePixels. Writing repeats the name and size checks before it touches the disk.
 */
#include "shared/TextureFile.h"

#include <filesystem>
#include <system_error>

namespace sw {

namespace {

// "Texture 'name'", how every message about a texture names it.
std::string TextureCalled(std::string_view name) {
  return "Texture '" + std::string(name) + "'";
}

// Turns the reason TextureNameProblem gives into an IoError. Callers run it before joining the
// name to a folder, so a refused name never becomes part of a path.
void CheckName(std::string_view name) {
  const std::string problem = TextureNameProblem(name);
  if (!problem.empty()) throw IoError(TextureCalled(name) + ": " + problem);
}

std::string SizeText(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + " × " + std::to_string(height);
}

// "<where>: holds N bytes, but a W × H texture needs M"; `where` is a path or a texture's name.
[[noreturn]] void ThrowWrongSize(const std::string& where, std::uintmax_t size, std::int64_t width,
                                 std::int64_t height, std::size_t expected) {
  throw IoError(where + ": holds " + std::to_string(size) + " bytes, but a " + SizeText(width, height) +
                " texture needs " + std::to_string(expected));
}

// Narrows the sides to 32 bits without a check of its own: callers must have passed them through
// TextureFileByteCount, which limits them to 4096, and have matched the byte count.
TexturePixels MakePixels(std::vector<std::uint8_t> bytes, std::int64_t width, std::int64_t height) {
  TexturePixels pixels;
  pixels.width = static_cast<std::int32_t>(width);
  pixels.height = static_cast<std::int32_t>(height);
  pixels.rgba = std::move(bytes);
  return pixels;
}

void CheckBpp(std::string_view name, std::int64_t bpp) {
  if (bpp != kTextureBpp) {
    throw IoError(TextureCalled(name) + ": " + std::to_string(bpp) +
                  " bits per pixel; texture files are always 32");
  }
}

}  // namespace

std::string TextureNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  // The search for ".." refuses it anywhere in the name, so "a..b" is turned down too.
  if (!fs::IsPlainFileName(name) || name.find("..") != std::string_view::npos) {
    return "the name must be a plain file name, without '/', '\\' or \"..\"";
  }
  if (name.front() == '.') return "the name must not start with '.'";
  for (const char c : name) {
    // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would count as
    // below 0x20 without the cast.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "the name holds a control character";
  }
  return {};
}

// Takes the sides as 64-bit values, so an oversized number from a file is compared as it stands
// and not cut down to one that fits. A 256 × 256 texture gives 262144 bytes.
std::size_t TextureFileByteCount(std::string_view name, std::int64_t width, std::int64_t height) {
  // Each side is bounded first, so the product (at most 4096 × 4096 × 4 = 64 MiB) cannot overflow.
  if (width < 1 || width > kMaxTextureSide || height < 1 || height > kMaxTextureSide) {
    throw IoError(TextureCalled(name) + ": size " + SizeText(width, height) +
                  " is outside 1..4096 pixels per side");
  }
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

TexturePixels ReadTextureFile(const std::string& folder, std::string_view name, std::int64_t width,
                              std::int64_t height, std::int64_t bpp) {
  CheckName(name);
  CheckBpp(name, bpp);
  const std::size_t expected = TextureFileByteCount(name, width, height);
  const std::string path = fs::Join(folder, name);

  // Ask the size first, so that a wrong (perhaps huge) file is refused without being read.
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // The error code keeps filesystem exceptions out, so callers get an IoError. A status that
  // cannot be obtained is reported as a missing file too.
  if (error || !std::filesystem::exists(status)) throw IoError(path, "no such texture file");
  if (!std::filesystem::is_regular_file(status)) throw IoError(path, "is not a texture file");
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw IoError(path, "cannot be read (" + error.message() + ")");
  if (size != expected) ThrowWrongSize("'" + path + "'", size, width, height, expected);
  std::vector<std::uint8_t> bytes = fs::ReadBytes(path);
  // The file may have changed between the two looks.
  if (bytes.size() != expected) ThrowWrongSize("'" + path + "'", bytes.size(), width, height, expected);
  return MakePixels(std::move(bytes), width, height);
}

TexturePixels TextureFromBytes(std::span<const std::uint8_t> bytes, std::string_view name, std::int64_t width,
                               std::int64_t height, std::int64_t bpp) {
  CheckName(name);
  CheckBpp(name, bpp);
  const std::size_t expected = TextureFileByteCount(name, width, height);
  // An exact match is required: extra bytes at the end are refused just as missing ones are.
  if (bytes.size() != expected) ThrowWrongSize(TextureCalled(name), bytes.size(), width, height, expected);
  return MakePixels({bytes.begin(), bytes.end()}, width, height);
}

void WriteTextureFile(const std::string& folder, std::string_view name, const TexturePixels& pixels) {
  CheckName(name);
  const std::size_t expected = TextureFileByteCount(name, pixels.width, pixels.height);
  // The sides and the pixel vector are separate public fields that can disagree, and the file
  // carries no size to reveal it later. Checking before the folder is created means refused pixels
  // leave nothing behind on disk.
  if (pixels.rgba.size() != expected) {
    throw IoError(TextureCalled(name) + ": has " + std::to_string(pixels.rgba.size()) +
                  " bytes of pixels, but a " + SizeText(pixels.width, pixels.height) + " texture needs " +
                  std::to_string(expected));
  }
  fs::CreateDirectories(folder);
  fs::WriteBytesAtomic(fs::Join(folder, name), pixels.rgba);
}

}  // namespace sw
