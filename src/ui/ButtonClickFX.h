#pragma once
// Gives every button of a menu a click sound. Before its first frame it takes the sound source
// (audioSource, or the one on its own object) and adds to every button below its parent object
// (inactive ones included; its own object when it has no parent) a click listener that plays the
// sound. Buttons created later are not covered. The listeners go when this component does.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class AudioSource;

class ButtonClickFX : public Component {
 public:
  SW_COMPONENT(ButtonClickFX)

  ObjectRef<AudioSource> audioSource;

  void Reflect(FieldVisitor& v) override { v("audioSource", audioSource); }
  void Start() override { AddClickSoundToButtons(); }

  void AddClickSoundToButtons();
};

}  // namespace sw
