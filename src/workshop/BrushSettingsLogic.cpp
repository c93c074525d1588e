/*
 * Passes one slider's value to the painter property that brushSetting selects; Start subscribes to
 * the slider and applies its current value through the same Apply that later changes use.
 */
#include "workshop/BrushSettingsLogic.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Slider.h"
#include "workshop/TexturePainter.h"

namespace sw {

SW_REGISTER_COMPONENT(BrushSettingsLogic)

void BrushSettingsLogic::Reflect(FieldVisitor& v) {
  v("texturePainer", texturePainer);
  v("brushSetting", brushSetting);
  v("slider", slider);
}

void BrushSettingsLogic::Start() {
  if (!slider) slider.Set(GetComponent<Slider>());
  Slider* s = slider.Get();
  if (!s) return;
  Listen(s->onValueChanged, [this](float value) { Apply(value); });
  Apply(s->value);
}

void BrushSettingsLogic::Apply(float value) {
  TexturePainter* painter = texturePainer.Get();
  // NaN and infinity stop here, since converting them to int below would be undefined.
  if (!painter || !std::isfinite(value)) return;
  switch (brushSetting) {
    case BrushSetting::Thickness:
      // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
      painter->SetBrushWidth(static_cast<int>(std::nearbyint(value)));
      break;
    case BrushSetting::Weight:
      painter->SetBrushWeight(value);
      break;
    case BrushSetting::Red:
      painter->SetRed(value);
      break;
    case BrushSetting::Green:
      painter->SetGreen(value);
      break;
    case BrushSetting::Blue:
      painter->SetBlue(value);
      break;
  }
}

}  // namespace sw
