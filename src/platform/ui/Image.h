#pragma once
// A coloured rectangle, or a picture tinted by the colour.
//
// The picture is the texture set by code (SetTexture: a painted or rendered texture), else the
// texture named by `sprite` (TextureLibrary: resources/Textures/<name>.png and the built-in ones),
// else none (a plain rectangle). Types:
//   Simple  the whole picture stretched over the rectangle (preserveAspect keeps its shape);
//   Sliced  nine pieces: the corners keep their size (`border`, texture pixels = canvas units),
//           the edges and middle stretch; for panels and buttons of any size;
//   Filled  only fillAmount (0..1) of the rectangle, from the fillOrigin side (health bars).
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"

namespace sw {

class Texture;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };
template <>
struct EnumNames<ImageType> {
  static constexpr std::array<const char*, 3> kNames = {"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array<const char*, 2> kNames = {"Horizontal", "Vertical"};
};

class Image : public Graphic {
 public:
  SW_COMPONENT(Image)

  std::string sprite;  // texture name; "" for a plain rectangle
  ImageType type = ImageType::Simple;
  Vec4 border{0, 0, 0, 0};  // left, top, right, bottom, in texture pixels (Sliced)
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;    // 0 fills from the left (top), 1 from the right (bottom)
  float fillAmount = 1;  // 0..1 (Filled)
  bool preserveAspect = false;
  float cornerRadius = 0;  // canvas units; rounds the corners of a plain rectangle (no picture)

  void Reflect(FieldVisitor& v) override;

  // A texture made by code takes the place of the sprite.
  void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  // The picture shown, or nullptr (also when the sprite names no texture: that is logged once).
  std::shared_ptr<Texture> GetTexture() const;
  // The part of the rectangle that is drawn (Filled, preserveAspect), in screen pixels.
  sw::Rect DrawnRect(const sw::Rect& rect) const;

  void Draw(UiPainter& painter, const DrawInfo& info) override;

 private:
  std::shared_ptr<Texture> texture_;
  mutable std::string missing_;  // the sprite name already reported missing
};

}  // namespace sw
