/*
 * Fades and pitches a thruster's sound by its throttle. Start looks for the thrust part and
 * silences the source; Update repeats the search until a part turns up, then hands throttle and
 * frame time to Step.
 */
#include "presentation/ThrustAudioController.h"

#include "plane/ThrustPart.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "presentation/EffectMath.h"
#include "presentation/ThrusterEffects.h"

namespace sw {

SW_REGISTER_COMPONENT(ThrustAudioController)

void ThrustAudioController::Reflect(FieldVisitor& v) {
  v("audioSource", audioSource);
  v("maxPitch", maxPitch);
  v("minPitch", minPitch);
  v("randomPitch", randomPitch);
  v("maxVolume", maxVolume);
}

AudioSource* ThrustAudioController::Source() {
  if (AudioSource* s = source_.Get()) return s;
  // The scene-set source wins over the one on this object; when neither exists the handle stays
  // empty and the next call looks again.
  AudioSource* s = audioSource.Get() ? audioSource.Get() : GetComponent<AudioSource>();
  source_ = Handle<AudioSource>(s);
  return s;
}

void ThrustAudioController::Start() {
  thrustPart = Handle<ThrustPart>(FindThrustPartAbove(Object()));
  if (AudioSource* s = Source()) s->SetVolume(0);
}

void ThrustAudioController::Update() {
  // The kind component arrives from the plane file, possibly after this one started.
  if (!thrustPart.Get()) {
    thrustPart = Handle<ThrustPart>(FindThrustPartAbove(Object()));
    if (!thrustPart.Get()) return;
  }
  Step(thrustPart.Get()->currentThrustPercentage, Time::DeltaTime());
}

void ThrustAudioController::Step(float p, float seconds) {
  AudioSource* s = Source();
  if (!s) return;
  if (p != 0) {
    if (!s->IsPlaying()) s->Play();
    // At p = 0.5 with the default pitches the target is 0.8 + 0.5 × 0.8 = 1.2, give or take 0.05.
    const float targetPitch =
        minPitch + p * (maxPitch - minPitch) + fx::RandomRange(-randomPitch, randomPitch);
    s->SetPitch(fx::Lerp01(s->Pitch(), targetPitch, 2 * seconds));
    s->SetVolume(fx::Lerp01(s->Volume(), p * maxVolume, 2 * seconds));
  } else {
    s->SetVolume(fx::Lerp01(s->Volume(), 0, 3 * seconds));
    // The fade takes a share of the remaining volume each frame, 6% at 0.02 s, so it nears 0
    // without reaching it; the threshold ends it.
    if (s->IsPlaying() && s->Volume() <= kStopVolume) s->Stop();
  }
}

}  // namespace sw
