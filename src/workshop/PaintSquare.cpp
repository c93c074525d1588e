#include "workshop/PaintSquare.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/render/Texture.h"

namespace sw {

namespace {

struct PaintBlock {
  int x = 0, y = 0, w = 0, h = 0;
};

// The start moved inside first, then the far edges cut: a square hanging off the left or bottom
// edge is shifted in whole, not cut.
PaintBlock ClipPaintBlock(const Texture& texture, int xPos, int yPos, int width, int height) {
  PaintBlock b;
  b.x = std::min(std::max(xPos, 0), texture.Width());
  b.y = std::min(std::max(yPos, 0), texture.Height());
  b.w = std::max(0, std::min(width, texture.Width() - b.x));
  b.h = std::max(0, std::min(height, texture.Height() - b.y));
  return b;
}

// One channel on the 0 … 1 scale: old × (1 − w) + paint × w.
float BlendChannel(float old, float paint, float w) {
  return old * (1 - w) + paint * w;
}

Color BlendPaint(const Color& old, const Color& paint, float w) {
  return {BlendChannel(old.r, paint.r, w), BlendChannel(old.g, paint.g, w), BlendChannel(old.b, paint.b, w),
          old.a};
}

// Color32::FromColor of one channel without the library call: 0 for nothing or NaN, 255 from 1
// up, else v × 255 rounded half away from zero. The fraction of a positive float under 2²³ is
// exact, so comparing it with one half rounds exactly as lround does.
inline std::uint8_t PaintByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  const float x = v * 255.0f;
  const int whole = static_cast<int>(x);
  return static_cast<std::uint8_t>(x - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

float ClampWeight(float weight) {
  if (!(weight > 0)) return 0;  // also NaN
  return std::min(weight, 1.0f);
}

}  // namespace

ModifiedPixels Utils::PaintSquare(Texture& texture, int xPos, int yPos, int width, int height,
                                  const Color& colorToPaint, float weight) {
  const float w = ClampWeight(weight);
  const PaintBlock b = ClipPaintBlock(texture, xPos, yPos, width, height);
  ModifiedPixels result{b.x, b.y, b.w, b.h, {}};
  if (b.w == 0 || b.h == 0) return result;
  result.OldColors.reserve(static_cast<std::size_t>(b.w) * b.h);
  std::uint8_t* pixels = texture.PixelsForRegionEdit().data();  // the block is marked below
  const auto stride = static_cast<std::size_t>(texture.Width());
  constexpr float k = 1.0f / 255.0f;  // as Color32::ToColor
  const float keep = 1 - w;
  for (int x = b.x; x < b.x + b.w; ++x) {
    std::uint8_t* p = pixels + (static_cast<std::size_t>(b.y) * stride + static_cast<std::size_t>(x)) * 4;
    for (int y = b.y; y < b.y + b.h; ++y, p += stride * 4) {
      const Color old{static_cast<float>(p[0]) * k, static_cast<float>(p[1]) * k,
                      static_cast<float>(p[2]) * k, static_cast<float>(p[3]) * k};
      result.OldColors.push_back(old);
      // The blend of BlendChannel, channel by channel; alpha stays.
      p[0] = PaintByte(old.r * keep + colorToPaint.r * w);
      p[1] = PaintByte(old.g * keep + colorToPaint.g * w);
      p[2] = PaintByte(old.b * keep + colorToPaint.b * w);
    }
  }
  texture.ApplyRegion(b.x, b.y, b.w, b.h);
  return result;
}

ModifiedPixels Utils::PaintSquareWholeTexture(Texture& texture, int xPos, int yPos, int width, int height,
                                              const Color& colorToPaint, float weight) {
  std::vector<Color> all = texture.GetPixels();
  const float w = ClampWeight(weight);
  const PaintBlock b = ClipPaintBlock(texture, xPos, yPos, width, height);
  ModifiedPixels result{b.x, b.y, b.w, b.h, {}};
  const auto stride = static_cast<std::size_t>(texture.Width());
  for (int x = b.x; x < b.x + b.w; ++x) {
    for (int y = b.y; y < b.y + b.h; ++y) {
      Color& c = all[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
      result.OldColors.push_back(c);
      c = BlendPaint(c, colorToPaint, w);
    }
  }
  texture.SetPixels(all);
  texture.Apply();
  return result;
}

}  // namespace sw
