#pragma once
// A thruster's motor sound, following its throttle p (ThrustPart::currentThrustPercentage, 0..1).
//
// Every frame, with dt the frame time:
//   p ≠ 0: the sound starts if it is not playing;
//          pitch  → lerp(pitch, minPitch + p × (maxPitch − minPitch) + random(±randomPitch), 2 dt)
//          volume → lerp(volume, p × maxVolume, 2 dt)
//   p = 0: volume → lerp(volume, 0, 3 dt); a playing sound at volume 0.05 or less stops.
// The volume starts at 0, so a motor fades in rather than clicking on. The sound source (by
// default the one on the thruster's object) should loop.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class AudioSource;
class ThrustPart;

class ThrustAudioController : public Component {
 public:
  SW_COMPONENT(ThrustAudioController)

  static constexpr float kStopVolume = 0.05f;  // a fading motor stops at or below this

  ObjectRef<AudioSource> audioSource;  // none: the source on this object
  float maxPitch = 1.6f;               // playback speed at full throttle
  float minPitch = 0.8f;               // at the smallest throttle
  float randomPitch = 0.05f;           // ± wobble of the target pitch every frame
  float maxVolume = 0.6f;              // 0..1 at full throttle
  Handle<ThrustPart> thrustPart;       // code state: the ThrustPart on this object

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // One frame of `seconds` at throttle `p` (Update's body).
  void Step(float p, float seconds);

 private:
  AudioSource* Source();
  Handle<AudioSource> source_;
};

}  // namespace sw
