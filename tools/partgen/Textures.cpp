#include "Textures.h"

#include <cmath>
#include <cstdint>

#include "Palette.h"

namespace sw::partgen {

namespace {

// A picture drawn row by row from the top (row 0 at the top of the PNG).
template <class Shade>
Texture Draw(const std::string& name, Shade shade) {
  Texture t(kPaintSide, kPaintSide, {255, 255, 255, 255}, name);
  for (int y = 0; y < kPaintSide; ++y)
    for (int x = 0; x < kPaintSide; ++x) t.SetPixel(x, kPaintSide - 1 - y, shade(x, y));
  return t;
}

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Smooth value noise from a fixed lattice: the same picture every run.
float Lattice(int x, int y, std::uint32_t seed) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}
float Noise(float x, float y, int period, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const auto at = [&](int i, int j) {
    return Lattice((i % period + period) % period, (j % period + period) % period, seed);
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

const Color kWhite{1, 1, 1, 1};

std::vector<PaintTexture> MakePaints() {
  using M = MaterialType;
  return {
      // What every part template wears until it is painted: white keeps the part's own colours.
      {"Plain", M::Paper, [] { return Draw("Plain", [](int, int) { return kWhite; }); }},
      // Paper: a ruled notebook page with its red margin; and graph paper.
      {"PaperRuled", M::Paper,
       [] {
         return Draw("PaperRuled", [](int x, int y) {
           if (x >= 36 && x < 39) return Hex(0xE06A6A);
           if (y % 16 == 15) return Hex(0x9DB7E3);
           return kWhite;
         });
       }},
      {"PaperGraph", M::Paper,
       [] {
         return Draw("PaperGraph", [](int x, int y) {
           if (x % 32 == 0 || y % 32 == 0) return Hex(0x8FC5A8);
           if (x % 8 == 0 || y % 8 == 0) return Hex(0xCFE6D9);
           return kWhite;
         });
       }},
      // Wood: streaky grain; and a chequered racing band across the middle.
      {"WoodGrain", M::Wood,
       [] {
         return Draw("WoodGrain", [](int x, int y) {
           const float fx = static_cast<float>(x) / 32.0f, fy = static_cast<float>(y) / 4.0f;
           const float warp = Noise(fx * 0.5f, fy * 0.5f, 4, 7u) * 3.0f;
           const float ring = 0.5f + 0.5f * std::sin((fy + warp) * 1.7f);
           return Mix(kWhite, Hex(0xC99A6B), 0.55f * ring * ring);
         });
       }},
      {"WoodRacing", M::Wood,
       [] {
         return Draw("WoodRacing", [](int x, int y) {
           if (y >= 96 && y < 160) return ((x / 32 + (y - 96) / 32) % 2 == 0) ? Hex(0x2B2B2B) : kWhite;
           if (y >= 88 && y < 92) return Hex(0xC8372D);
           if (y >= 164 && y < 168) return Hex(0xC8372D);
           return kWhite;
         });
       }},
      // Steel: a red cheat line with blue pinstripes; and blotchy grey camouflage.
      {"SteelStripe", M::Steel,
       [] {
         return Draw("SteelStripe", [](int x, int /*y*/) {
           // Down the sides of a round body (a quarter of the way round, and three quarters).
           const int side = std::min(std::abs(x - 64), std::abs(x - 192));
           if (side < 10) return Hex(0xD8443A);
           if (side >= 14 && side < 17) return Hex(0x3B78C4);
           return kWhite;
         });
       }},
      {"SteelCamo", M::Steel,
       [] {
         return Draw("SteelCamo", [](int x, int y) {
           const float n =
               Noise(static_cast<float>(x) / 32.0f, static_cast<float>(y) / 32.0f, 8, 21u) * 0.65f +
               Noise(static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f, 16, 5u) * 0.35f;
           if (n < 0.38f) return Hex(0x8A949E);
           if (n < 0.58f) return Hex(0xC4CBD2);
           return kWhite;
         });
       }},
      // SciFi: panel seams; and violet chevrons.
      {"SciFiPanels", M::SciFi,
       [] {
         return Draw("SciFiPanels", [](int x, int y) {
           const bool seam = x % 64 < 2 || y % 48 < 2 || (x % 64 == 32 && y % 48 > 24);
           const bool light = (x % 64 > 40 && x % 64 < 50 && y % 48 > 8 && y % 48 < 12);
           if (seam) return Hex(0x7A8296);
           if (light) return Hex(0xBFF8FF);
           return kWhite;
         });
       }},
      {"SciFiChevron", M::SciFi,
       [] {
         return Draw("SciFiChevron", [](int x, int y) {
           const int v = (y + std::abs(x % 64 - 32)) % 48;
           if (v < 10) return Hex(0xC9A8FF);
           if (v < 13) return Hex(0xA8F4FF);
           return kWhite;
         });
       }},
  };
}

}  // namespace

const std::vector<PaintTexture>& BuiltInPaints() {
  static const std::vector<PaintTexture> paints = MakePaints();
  return paints;
}

}  // namespace sw::partgen
