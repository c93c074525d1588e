#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/UiPainter.h"

namespace sw {

SW_REGISTER_COMPONENT(Image)

void Image::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v("sprite", sprite);
  v("type", type);
  v("border", border);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillAmount", fillAmount);
  v("preserveAspect", preserveAspect);
  v("cornerRadius", cornerRadius);
}

std::shared_ptr<Texture> Image::GetTexture() const {
  if (texture_) return texture_;
  if (sprite.empty()) return nullptr;
  try {
    return TextureLibrary::Get(sprite);
  } catch (const std::exception& e) {
    if (missing_ != sprite) {
      missing_ = sprite;
      Log::Warning("Image on '" + Object().Name() + "': " + e.what() + "; drawing a plain rectangle");
    }
    return nullptr;
  }
}

sw::Rect Image::DrawnRect(const sw::Rect& rect) const {
  sw::Rect r = rect;
  if (type == ImageType::Filled) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == 1) r.x += r.width * (1 - f);
      r.width *= f;
    } else {
      if (fillOrigin == 1) r.y += r.height * (1 - f);
      r.height *= f;
    }
  } else if (type == ImageType::Simple && preserveAspect) {
    if (auto t = GetTexture(); t && r.width > 0 && r.height > 0) {
      const float aspect = static_cast<float>(t->Width()) / static_cast<float>(t->Height());
      if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
      } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
      }
    }
  }
  return r;
}

void Image::Draw(UiPainter& painter, const DrawInfo& info) {
  const Color c = DrawColor(info.alpha);
  if (c.a <= 0) return;
  const sw::Rect r = DrawnRect(info.rect);
  if (r.width <= 0 || r.height <= 0) return;
  const auto texture = GetTexture();
  if (!texture) {
    painter.FillRect(r, c, cornerRadius * info.scale);
    return;
  }
  // The picture's top row is at v = 1 (textures keep row 0 at the bottom).
  if (type == ImageType::Sliced) {
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    // Corner sizes on screen, shrunk together when the rectangle is smaller than both corners.
    float l = border.x * info.scale, t = border.y * info.scale, rr = border.z * info.scale,
          b = border.w * info.scale;
    if (l + rr > r.width && l + rr > 0) {
      const float k = r.width / (l + rr);
      l *= k;
      rr *= k;
    }
    if (t + b > r.height && t + b > 0) {
      const float k = r.height / (t + b);
      t *= k;
      b *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    const float ys[4] = {r.y, r.y + t, r.y + r.height - b, r.y + r.height};
    const float us[4] = {0, border.x / tw, 1 - border.z / tw, 1};
    const float vs[4] = {1, 1 - border.y / th, border.w / th, 0};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const sw::Rect piece = sw::Rect::FromMinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
        if (piece.width > 0 && piece.height > 0)
          painter.DrawTexture(piece, *texture, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
      }
    return;
  }
  Vec2 uv0(0, 1), uv1(1, 0);
  if (type == ImageType::Filled) {
    const Vec2 n0 = info.rect.Normalized(r.Min()), n1 = info.rect.Normalized(r.Max());
    uv0 = {n0.x, 1 - n0.y};
    uv1 = {n1.x, 1 - n1.y};
  }
  painter.DrawTexture(r, *texture, uv0, uv1, c);
}

}  // namespace sw
