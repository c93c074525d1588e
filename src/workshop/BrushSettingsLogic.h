#pragma once
// One brush slider of the paint panel: it applies its value to the painter before the first frame
// and on every change.
//
//   Thickness  brush width = the value rounded to the nearest integer, halves to even
//   Weight     brush strength (clamped to 0 … 1)
//   Red, Green, Blue  that channel of the paint colour (alpha 1); the colour preview follows
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UiTypes.h"

namespace sw {

class Slider;
class TexturePainter;

enum class BrushSetting { Thickness = 0, Weight = 1, Red = 2, Green = 3, Blue = 4 };
template <>
struct EnumNames<BrushSetting> {
  static constexpr std::array<const char*, 5> kNames = {"Thickness", "Weight", "Red", "Green", "Blue"};
};

class BrushSettingsLogic : public Component {
 public:
  SW_COMPONENT(BrushSettingsLogic)

  ObjectRef<TexturePainter> texturePainer;
  BrushSetting brushSetting = BrushSetting::Thickness;
  ObjectRef<Slider> slider;  // none: the slider on this object

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void Apply(float value);
};

}  // namespace sw
