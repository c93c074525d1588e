/*
 * Finds one sound source, then hooks a listener that plays it onto the buttons around this object,
 * once at start.
 */
#include "ui/ButtonClickFX.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace sw {

SW_REGISTER_COMPONENT(ButtonClickFX)

void ButtonClickFX::AddClickSoundToButtons() {
  AudioSource* source = audioSource.Get() ? audioSource.Get() : GetComponent<AudioSource>();
  if (!source) {
    Log::Error("ButtonClickFX on '" + ObjectRefPath(&Object()) + "': no sound source to play");
    return;
  }
  // The listeners hold a handle instead of the raw pointer: if the source is destroyed before a
  // button, Get() gives null and the click is merely silent.
  Handle<AudioSource> sound(source);
  SceneObject& top = Object().Parent() ? *Object().Parent() : Object();
  for (Button* button : top.GetComponentsInChildren<Button>(true))
    Listen(button->onClick, [sound] {
      if (AudioSource* s = sound.Get()) s->Play();
    });
}

}  // namespace sw
