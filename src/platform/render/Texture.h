#pragma once
// A texture: 8-bit RGBA pixels kept on the CPU, where game code reads and paints them, and
// copied to the GPU lazily, on the first draw after a change.
//
// Pixel (x, y) starts at byte 4 × (y × width + x) of Data(); row y = 0 is the row at texture
// coordinate v = 0 (the bottom of the picture), x = 0 the column at u = 0. This is also the
// layout of the game's raw texture files. PNG files store the top row first, so reading and
// writing PNGs turns the rows over.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace sw {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
  static Color32 FromColor(const Color& c);
  Color ToColor() const;
};

enum class FilterMode {
  Point,     // nearest pixel: crisp, for pixel art and painting previews
  Bilinear,  // blend of the four nearest pixels
};

enum class WrapMode {
  Repeat,  // coordinates outside [0, 1] tile the texture
  Clamp,   // coordinates outside [0, 1] take the edge pixels
};

class Texture {
 public:
  // A width × height texture filled with `fill`. Sizes from 1 to 16384; throws RenderError.
  Texture(int width, int height, Color32 fill = {0, 0, 0, 0}, std::string name = "");
  ~Texture();
  // Copies the pixels and settings; the GPU copy is not shared.
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;

  // From raw RGBA bytes (the game's texture files): exactly width × height × 4 bytes, else
  // RenderError naming `name`.
  static Texture FromRaw(std::span<const std::uint8_t> rgba, int width, int height, std::string name);
  // PNG (or any format stb_image reads), converted to RGBA. Throws RenderError naming the file.
  static Texture LoadPng(const std::string& path);
  static Texture LoadPngFromBytes(std::span<const std::uint8_t> bytes, std::string name);

  // The picture as PNG bytes, top row first.
  std::vector<std::uint8_t> EncodePng() const;
  // Writes the PNG file; throws RenderError (with the path) when it cannot be written.
  void SavePng(const std::string& path) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  FilterMode Filter() const { return filter_; }
  void SetFilter(FilterMode f);
  WrapMode Wrap() const { return wrap_; }
  void SetWrap(WrapMode w);
  // Mipmaps are made on upload (ground tiles seen at a glancing angle).
  bool Mipmaps() const { return mipmaps_; }
  void SetMipmaps(bool on);

  // ---- pixels ----
  // Coordinates outside the texture are clamped to the edge when reading; writing outside does
  // nothing.
  Color32 GetPixel32(int x, int y) const;
  void SetPixel32(int x, int y, Color32 c);
  Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
  void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::FromColor(c)); }
  // Every pixel as float colours, row by row from y = 0; and back (exactly width × height).
  std::vector<Color> GetPixels() const;
  void SetPixels(std::span<const Color> colors);
  void Fill(Color32 c);
  // The colour at texture coordinate (u, v), blended as Filter() says, edges as Wrap() says.
  Color Sample(float u, float v) const;

  // Raw RGBA bytes, width × height × 4. Writing through the mutable view marks the GPU copy stale.
  std::span<const std::uint8_t> Data() const { return pixels_; }
  std::span<std::uint8_t> MutableData();
  // The same bytes without marking anything changed: the caller marks what it wrote with
  // ApplyRegion (or Apply) before the next draw.
  std::span<std::uint8_t> PixelsForRegionEdit() { return pixels_; }

  // A new texture of the given size showing the whole picture stretched, each pixel sampled at
  // its centre with this texture's filter (clamped at the edges).
  Texture Resampled(int width, int height) const;
  // Stretches this texture to the new size in place.
  void Resample(int width, int height);
  // New size, every pixel `fill` (the old picture is dropped).
  void Reinitialize(int width, int height, Color32 fill = {0, 0, 0, 0});

  // Marks the pixels changed, so the next draw uploads them (SetPixel already does).
  void Apply() {
    ++version_;
    dirtyValid_ = false;
  }
  // Marks only the block x … x + w − 1, y … y + h − 1 changed (clipped to the texture): the next
  // draw uploads just the rectangle around every block marked since the last upload, unless a
  // whole-texture change came in between. A brush stroke uploads a few hundred bytes this way.
  void ApplyRegion(int x, int y, int w, int h);
  std::uint64_t Version() const { return version_; }

  // The GL texture with the current pixels, uploading first if needed. Needs a current context.
  unsigned GlName() const;

 private:
  void CheckSize(int width, int height) const;
  void ReleaseGpu() noexcept;

  int width_ = 0;
  int height_ = 0;
  std::string name_;
  std::vector<std::uint8_t> pixels_;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Repeat;
  bool mipmaps_ = false;
  std::uint64_t version_ = 1;
  // GPU copy: name, the context generation it belongs to, the pixel version it holds.
  mutable unsigned glName_ = 0;
  mutable std::uint64_t glGeneration_ = 0;
  mutable std::uint64_t glVersion_ = 0;
  mutable int glWidth_ = 0, glHeight_ = 0;
  // The rectangle changed since the GPU copy was made (valid only while every change since then
  // was marked by ApplyRegion).
  mutable bool dirtyValid_ = false;
  mutable int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;  // x1, y1 exclusive
};

}  // namespace sw
