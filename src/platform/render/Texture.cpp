/*
 * Keeps a picture's RGBA bytes in pixels_ and brings a GL texture up to date with them when a draw
 * asks for it. Version numbers tie the two sides: changes raise version_, and GlName uploads when
 * glVersion_ differs from it. dirtyValid_ tells whether a rectangle is enough for that upload;
 * ApplyRegion starts or grows the rectangle, while whole-texture changes cancel it. The GL name
 * counts only within the context generation it was made in.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/Gl.h"
#include "platform/render/RenderError.h"

namespace sw {
namespace {
constexpr int kMaxSide = 16384;  // pixels; far above any texture the game paints or ships

// Rounds to the nearest step, so 0.5 gives 127.5 and then 128. Values outside 0..1 saturate.
std::uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// Needs n of at least 1. The remainder of a negative index is negative in C++, so n is added: i =
// -1 with n = 4 gives 3.
int WrapIndex(int i, int n, WrapMode mode) {
  if (mode == WrapMode::Clamp) return std::clamp(i, 0, n - 1);
  const int m = i % n;
  return m < 0 ? m + n : m;
}
}  // namespace

Color32 Color32::FromColor(const Color& c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color Color32::ToColor() const {
  constexpr float k = 1.0f / 255.0f;
  return {r * k, g * k, b * k, a * k};
}

// name_ is set before the size check, so that the error can name the texture.
Texture::Texture(int width, int height, Color32 fill, std::string name) : name_(std::move(name)) {
  Reinitialize(width, height, fill);
}

Texture::~Texture() {
  ReleaseGpu();
}

// version_ and the GL fields keep their defaults (1 and 0), so the copy makes its own GL texture
// on its first GlName.
Texture::Texture(const Texture& other)
    : width_(other.width_),
      height_(other.height_),
      name_(other.name_),
      pixels_(other.pixels_),
      filter_(other.filter_),
      wrap_(other.wrap_),
      mipmaps_(other.mipmaps_) {}

// This texture keeps its own GL name; the raised version makes the next GlName upload the new
// pixels into it.
Texture& Texture::operator=(const Texture& other) {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  name_ = other.name_;
  pixels_ = other.pixels_;
  filter_ = other.filter_;
  wrap_ = other.wrap_;
  mipmaps_ = other.mipmaps_;
  ++version_;
  dirtyValid_ = false;
  return *this;
}

// The GL name is taken over and zeroed in `other`, whose destructor would otherwise delete it.
// Versions and dirty rectangle move along, so an up-to-date GPU copy needs no new upload.
Texture::Texture(Texture&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      name_(std::move(other.name_)),
      pixels_(std::move(other.pixels_)),
      filter_(other.filter_),
      wrap_(other.wrap_),
      mipmaps_(other.mipmaps_),
      version_(other.version_),
      glName_(std::exchange(other.glName_, 0u)),
      glGeneration_(std::exchange(other.glGeneration_, 0u)),
      glVersion_(other.glVersion_),
      glWidth_(other.glWidth_),
      glHeight_(other.glHeight_),
      dirtyValid_(other.dirtyValid_),
      dirtyX0_(other.dirtyX0_),
      dirtyY0_(other.dirtyY0_),
      dirtyX1_(other.dirtyX1_),
      dirtyY1_(other.dirtyY1_) {}

// The old GL texture is released first, since its name is about to be overwritten. With glVersion_
// at 0 the next GlName uploads the whole picture.
Texture& Texture::operator=(Texture&& other) noexcept {
  if (this == &other) return *this;
  ReleaseGpu();
  width_ = other.width_;
  height_ = other.height_;
  name_ = std::move(other.name_);
  pixels_ = std::move(other.pixels_);
  filter_ = other.filter_;
  wrap_ = other.wrap_;
  mipmaps_ = other.mipmaps_;
  version_ = other.version_ + 1;
  glName_ = std::exchange(other.glName_, 0u);
  glGeneration_ = std::exchange(other.glGeneration_, 0u);
  glVersion_ = 0;
  glWidth_ = other.glWidth_;
  glHeight_ = other.glHeight_;
  dirtyValid_ = false;
  return *this;
}

void Texture::CheckSize(int width, int height) const {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw RenderError("Texture '" + name_ + "': size " + std::to_string(width) + "x" +
                      std::to_string(height) + " is out of range (1.." + std::to_string(kMaxSide) + " each)");
}

// The constructor checks the size first, so the product below is never formed from a negative
// side. It also takes `name`, which is why the error reads t.name_.
Texture Texture::FromRaw(std::span<const std::uint8_t> rgba, int width, int height, std::string name) {
  Texture t(width, height, {}, std::move(name));
  const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (rgba.size() != expected)
    throw RenderError("Texture '" + t.name_ + "': " + std::to_string(rgba.size()) + " bytes of pixels, but " +
                      std::to_string(width) + "x" + std::to_string(height) + " RGBA needs " +
                      std::to_string(expected));
  std::copy(rgba.begin(), rgba.end(), t.pixels_.begin());
  return t;
}

// Filter, wrap and mipmap settings reach GL only on GlName's upload path, so the version must rise
// although no pixel changed.
void Texture::SetFilter(FilterMode f) {
  filter_ = f;
  ++version_;
  dirtyValid_ = false;
}
void Texture::SetWrap(WrapMode w) {
  wrap_ = w;
  ++version_;
  dirtyValid_ = false;
}
void Texture::SetMipmaps(bool on) {
  mipmaps_ = on;
  ++version_;
  dirtyValid_ = false;
}

Color32 Texture::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Widened before multiplying to keep the index out of int. With width 4, pixel (1, 2) starts at
  // (2 × 4 + 1) × 4 = 36.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel32(int x, int y, Color32 c) {
  // Leaves before the version rises, so a miss causes no upload.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
  ++version_;
  dirtyValid_ = false;
}

std::vector<Color> Texture::GetPixels() const {
  std::vector<Color> out(static_cast<std::size_t>(width_) * height_);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint8_t* p = &pixels_[i * 4];
    out[i] = Color32{p[0], p[1], p[2], p[3]}.ToColor();
  }
  return out;
}

void Texture::SetPixels(std::span<const Color> colors) {
  const std::size_t n = static_cast<std::size_t>(width_) * height_;
  // Checked before the first write, so a wrong count leaves the picture as it was.
  if (colors.size() != n)
    throw RenderError("Texture '" + name_ + "': SetPixels got " + std::to_string(colors.size()) +
                      " colours for " + std::to_string(n) + " pixels");
  for (std::size_t i = 0; i < n; ++i) {
    const Color32 c = Color32::FromColor(colors[i]);
    pixels_[i * 4 + 0] = c.r;
    pixels_[i * 4 + 1] = c.g;
    pixels_[i * 4 + 2] = c.b;
    pixels_[i * 4 + 3] = c.a;
  }
  ++version_;
  dirtyValid_ = false;
}

void Texture::Fill(Color32 c) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i + 0] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }
  ++version_;
  dirtyValid_ = false;
}

// The change is counted at this call, not at each write. Writes through a span kept past the next
// upload need another call or Apply to reach the GPU.
std::span<std::uint8_t> Texture::MutableData() {
  ++version_;
  dirtyValid_ = false;
  return pixels_;
}

namespace {
// Filter and wrap are parameters so that Resampled can clamp whatever the texture's own mode is.
Color SampleWith(const Texture& t, float u, float v, FilterMode filter, WrapMode wrap) {
  const int w = t.Width(), h = t.Height();
  // Converting NaN or infinity to int is undefined, so those coordinates take pixel (0, 0).
  if (!std::isfinite(u) || !std::isfinite(v)) return t.GetPixel(0, 0);
  if (filter == FilterMode::Point) {
    // With w = 4, u = 1 gives index 4, which Repeat turns into 0 and Clamp into 3.
    const int x = WrapIndex(static_cast<int>(std::floor(u * w)), w, wrap);
    const int y = WrapIndex(static_cast<int>(std::floor(v * h)), h, wrap);
    return t.GetPixel(x, y);
  }
  // Pixel centres sit at (i + 0.5) / size; blend the four around (u, v).
  const float fx = u * w - 0.5f, fy = v * h - 0.5f;
  // floor, not a plain cast, keeps the weights in 0..1 left of the first centre. For u = 0 and w =
  // 4, fx is -0.5, so x0 is -1 and ax 0.5: Repeat blends pixels 3 and 0, Clamp uses pixel 0 twice.
  const float x0f = std::floor(fx), y0f = std::floor(fy);
  const float ax = fx - x0f, ay = fy - y0f;
  const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
  const int xa = WrapIndex(x0, w, wrap), xb = WrapIndex(x0 + 1, w, wrap);
  const int ya = WrapIndex(y0, h, wrap), yb = WrapIndex(y0 + 1, h, wrap);
  const Vec4 c00 = t.GetPixel(xa, ya).ToVec4(), c10 = t.GetPixel(xb, ya).ToVec4();
  const Vec4 c01 = t.GetPixel(xa, yb).ToVec4(), c11 = t.GetPixel(xb, yb).ToVec4();
  return Color::FromVec4(glm::mix(glm::mix(c00, c10, ax), glm::mix(c01, c11, ax), ay));
}
}  // namespace

Color Texture::Sample(float u, float v) const {
  return SampleWith(*this, u, v, filter_, wrap_);
}

Texture Texture::Resampled(int width, int height) const {
  Texture out(width, height, {}, name_);
  out.filter_ = filter_;
  out.wrap_ = wrap_;
  out.mipmaps_ = mipmaps_;
  for (int y = 0; y < height; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    for (int x = 0; x < width; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      // Clamp keeps opposite edges apart when enlarging. Going from 2 to 4 pixels, x = 0 gives u =
      // 0.125 and fx = -0.25, which under Repeat would mix in the far edge.
      const Color32 c = Color32::FromColor(SampleWith(*this, u, v, filter_, WrapMode::Clamp));
      // Written without raising the version: `out` is new and has no GPU copy yet.
      std::uint8_t* p = &out.pixels_[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return out;
}

void Texture::ApplyRegion(int x, int y, int w, int h) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // A negative size counts as 0. x = -3 with w = 10 is clipped to 0..7, end exclusive.
  const int x1 = std::min(x + std::max(w, 0), width_), y1 = std::min(y + std::max(h, 0), height_);
  if (x1 <= x0 || y1 <= y0) return;  // nothing inside the texture changed
  // Must be tested before version_ rises below, or the GPU copy would never count as current.
  const bool gpuCurrent =
      glName_ != 0 && glVersion_ == version_ && glWidth_ == width_ && glHeight_ == height_;
  // A current GPU copy lacks just this block, so a new rectangle starts. Otherwise a valid one
  // grows: columns 10..20 and 30..40 become 10..40. With neither, a whole upload is already due,
  // and a rectangle here would hide the earlier change.
  if (gpuCurrent) {
    dirtyValid_ = true;
    dirtyX0_ = x0, dirtyY0_ = y0, dirtyX1_ = x1, dirtyY1_ = y1;
  } else if (dirtyValid_) {
    dirtyX0_ = std::min(dirtyX0_, x0), dirtyY0_ = std::min(dirtyY0_, y0);
    dirtyX1_ = std::max(dirtyX1_, x1), dirtyY1_ = std::max(dirtyY1_, y1);
  }
  ++version_;
}

void Texture::Resample(int width, int height) {
  if (width == width_ && height == height_) return;
  // Built aside first, so a size out of range throws before this texture changes. Name and
  // settings stay.
  Texture next = Resampled(width, height);
  width_ = next.width_;
  height_ = next.height_;
  pixels_ = std::move(next.pixels_);
  ++version_;
  dirtyValid_ = false;
}

void Texture::Reinitialize(int width, int height, Color32 fill) {
  // Throws before anything is touched, so a refused size keeps the old picture.
  CheckSize(width, height);
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
  Fill(fill);
}

// ---- GPU copy ----

void Texture::ReleaseGpu() noexcept {
  // A name from an earlier context is only forgotten; in the present one the same number could
  // belong to another texture.
  if (glName_ && glGeneration_ == gl::Generation()) glDeleteTextures(1, &glName_);
  glName_ = 0;
  glGeneration_ = 0;
}

// Const for callers, though it updates the mutable GL fields. It binds the texture only when it
// uploads, so callers must bind the returned name themselves and expect the active unit's 2D
// binding to change.
unsigned Texture::GlName() const {
  if (!gl::HasContext()) throw RenderError("Texture '" + name_ + "': drawing needs an open window");
  if (glGeneration_ != gl::Generation()) {
    glName_ = 0;  // made in a context that has gone
    glVersion_ = 0;
  }
  if (!glName_) {
    glGenTextures(1, &glName_);
    glGeneration_ = gl::Generation();
    glVersion_ = 0;
    // Zero sizes match no texture, so the upload below allocates storage and ignores a rectangle
    // left from an earlier context.
    glWidth_ = glHeight_ = 0;
  }
  if (glVersion_ == version_) return glName_;
  glBindTexture(GL_TEXTURE_2D, glName_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (dirtyValid_ && glWidth_ == width_ && glHeight_ == height_) {
    // Only the rectangle brush strokes touched since the last upload.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
    // The row length set above makes GL step a full picture row between the rectangle's rows. With
    // width 8, a rectangle from (2, 1) starts at byte (8 + 2) × 4 = 40.
    const std::size_t first = (static_cast<std::size_t>(dirtyY0_) * width_ + dirtyX0_) * 4;
    glTexSubImage2D(GL_TEXTURE_2D, 0, dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_, dirtyY1_ - dirtyY0_, GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels_.data() + first);
    // Back to the default, or later uploads of other widths would read their rows at the wrong
    // step.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  } else if (glWidth_ == width_ && glHeight_ == height_) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glWidth_ = width_;
    glHeight_ = height_;
  }
  const GLint mag = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (mipmaps_) {
    // Needed after a partial upload too, since the smaller levels are made from the full-size one.
    glGenerateMipmap(GL_TEXTURE_2D);
    min = filter_ == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  }
  // GL's default minifying filter expects mipmaps; without this a texture that has none would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  const GLint wrap = wrap_ == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glVersion_ = version_;
  dirtyValid_ = false;
  gl::CheckError(("Texture '" + name_ + "' upload").c_str());
  return glName_;
}

}  // namespace sw
