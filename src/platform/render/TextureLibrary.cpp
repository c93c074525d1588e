/*
 * Finds textures by name and shares one object among those who ask for the same name. Get looks
 * through the registered textures, then the cache, and only then builds a built-in or loads a PNG,
 * which it puts in the cache. Registered textures live in their own map, so ClearCache leaves them
 * alone.
 */
#include "platform/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/Storage.h"
#include "platform/render/RenderError.h"

namespace sw {
namespace {
// Cell column plus cell row picks the tone: with cellSize 4, pixel (5, 1) gives 1 + 0, odd, so
// `b`. An even `cells` keeps the pattern unbroken when the texture repeats.
Texture Checker(int cells, int cellSize, Color32 a, Color32 b, std::string name) {
  Texture t(cells * cellSize, cells * cellSize, a, std::move(name));
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x)
      if (((x / cellSize) + (y / cellSize)) % 2) t.SetPixel32(x, y, b);
  return t;
}

Texture ParticleSpot() {
  constexpr int kSize = 32;  // pixels
  Texture t(kSize, kSize, {255, 255, 255, 0}, "Particle");
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres mapped to -1..1: x = 0 gives -0.96875, so the spot's radius is half the
      // picture.
      const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1 - r, 0.0f, 1.0f);
      // The curve is flat at both ends: 0.5 stays 0.5, 0 and 1 stay put. Colour is white even
      // where alpha is 0, so filtering brings no dark rim.
      t.SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));  // smooth falloff to the rim
    }
  t.SetWrap(WrapMode::Clamp);
  return t;
}

// Holds builders, not textures, so nothing is painted until Get asks. std::less<> lets a
// string_view be looked up without making a string.
const std::map<std::string, std::function<Texture()>, std::less<>>& BuiltIns() {
  static const std::map<std::string, std::function<Texture()>, std::less<>> builders = {
      {"White",
       [] {
         return Texture(1, 1, {255, 255, 255, 255}, "White");
       }},
      {"Checker",
       [] {
         return Checker(2, 4, {235, 235, 235, 255}, {170, 170, 170, 255}, "Checker");
       }},
      {"Particle", ParticleSpot},
      {"Ground",
       [] {
         Texture t = Checker(2, 16, {126, 170, 92, 255}, {112, 156, 82, 255}, "Ground");
         t.SetMipmaps(true);
         return t;
       }},
  };
  return builders;
}

struct TextureLibraryState {
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> registered;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
};
TextureLibraryState& GetTextureLibraryState() {
  static TextureLibraryState s;
  return s;
}

// "Grass" and "Grass.png" name the same file, but Get caches them as separate textures.
std::string PngName(std::string_view name) {
  std::string n(name);
  if (!n.ends_with(".png")) n += ".png";
  return n;
}
}  // namespace

std::shared_ptr<Texture> TextureLibrary::Get(std::string_view name) {
  auto& s = GetTextureLibraryState();
  // Comes first, so a registered texture hides a built-in, a file or a cached one of the same
  // name.
  if (auto it = s.registered.find(name); it != s.registered.end()) return it->second;
  if (auto it = s.cache.find(name); it != s.cache.end()) return it->second;
  std::shared_ptr<Texture> t;
  // Built-ins win over files: "Ground" is the painted tile, while "Ground.png" asks for the file.
  if (auto b = BuiltIns().find(name); b != BuiltIns().end()) {
    t = std::make_shared<Texture>(b->second());
  } else if (!name.empty() && fs::IsSafeRelativePath(name) && Resources::Exists("Textures", PngName(name))) {
    t = std::make_shared<Texture>(Texture::LoadPng(Resources::PathOf("Textures", PngName(name))));
  } else {
    throw RenderError("no texture named '" + std::string(name) +
                      "' (built in: White, Checker, Particle, Ground; files: " +
                      Resources::PathOf("Textures", PngName(name)) + ")");
  }
  // Reached only on success, so a failed name is tried again next time.
  s.cache.emplace(std::string(name), t);
  return t;
}

// Loads nothing, so Get can still throw for a PNG that exists but cannot be decoded.
bool TextureLibrary::Exists(std::string_view name) {
  auto& s = GetTextureLibraryState();
  return s.registered.count(name) || s.cache.count(name) || BuiltIns().count(name) ||
         (!name.empty() && fs::IsSafeRelativePath(name) && Resources::Exists("Textures", PngName(name)));
}

// Replaces an earlier entry; holders of the old pointer keep the old texture.
void TextureLibrary::Register(std::string name, std::shared_ptr<Texture> texture) {
  GetTextureLibraryState().registered[std::move(name)] = std::move(texture);
}

// Textures still held elsewhere live on, and the next Get makes a new object apart from them.
void TextureLibrary::ClearCache() {
  GetTextureLibraryState().cache.clear();
}

}  // namespace sw
