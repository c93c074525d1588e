/*
 * Fades a part's looping sounds in and out with its acceleration. Start finds the component that
 * measures the part, then claims clip names in a process-wide register and keeps only the sources
 * whose claim succeeded. Each FixedUpdate hands the measurements to Step, which moves volume and
 * pitch towards their targets. OnDestroy releases the claims, so another component that starts
 * later can take those clips.
 */
#include "presentation/AccelerationControlledAudio.h"

#include <algorithm>
#include <cmath>

#include "flight/ActivePlaneManager.h"
#include "plane/PartAcceleration.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "presentation/EffectMath.h"

namespace sw {

SW_REGISTER_COMPONENT(AccelerationControlledAudio)

void AccelerationControlledAudio::Reflect(FieldVisitor& v) {
  v("audioSources", audioSources);
  v("startPitch", startPitch);
  v("randomPitch", randomPitch);
  v("accelerationThreshold", accelerationThreshold);
  v("maxVolume", maxVolume);
}

AccelerationControlledAudio::Register& AccelerationControlledAudio::RegisteredAudioClips() {
  static Register registered;
  return registered;
}

bool AccelerationControlledAudio::IsClipRegistered(const std::string& clip) {
  const Register& r = RegisteredAudioClips();
  const auto it = r.find(clip);
  // A holder that is gone without saying so (a test's scene torn down by hand) frees its names.
  return it != r.end() && it->second.Get() != nullptr;
}

bool AccelerationControlledAudio::TryRegisterClip(const std::string& clip) {
  if (IsClipRegistered(clip)) return false;
  // Assignment rather than insert, so that an entry left by a dead holder is overwritten.
  RegisteredAudioClips()[clip] = Handle<AccelerationControlledAudio>(this);
  return true;
}

void AccelerationControlledAudio::TryUnregisterClip(const std::string& clip) {
  Register& r = RegisteredAudioClips();
  const auto it = r.find(clip);
  if (it == r.end()) return;
  const AccelerationControlledAudio* holder = it->second.Get();
  // A name held by another live component stays, or its clip could be claimed twice.
  if (holder == this || holder == nullptr) r.erase(it);
}

template <class F>
void AccelerationControlledAudio::AudiosDo(F&& action) {
  for (Kept& kept : sources_)
    if (AudioSource* s = kept.source.Get()) action(*s);
}

AudioSource* AccelerationControlledAudio::SourceAt(std::size_t i) const {
  return i < sources_.size() ? sources_[i].source.Get() : nullptr;
}

void AccelerationControlledAudio::CheckForDuplicates() {
  sources_.clear();
  for (const ObjectRef<AudioSource>& ref : audioSources) {
    AudioSource* s = ref.Get();
    if (!s) continue;
    // Silenced before the claim is tried, so a source that gets dropped is left at volume 0 too.
    s->SetVolume(0);
    if (s->ClipName().empty() || !TryRegisterClip(s->ClipName())) continue;
    sources_.push_back({Handle<AudioSource>(s), s->ClipName()});
  }
  if (sources_.empty()) GetScene()->Destroy(this);
}

void AccelerationControlledAudio::Start() {
  PartAcceleration* found = nullptr;
  // The nearest one wins, beginning with this object itself.
  for (SceneObject* o = &Object(); o && !found; o = o->Parent()) found = o->GetComponent<PartAcceleration>();
  // Wings carry no PartAcceleration of their own; the sound's object measures itself then.
  if (!found) found = Object().AddComponent<PartAcceleration>();
  partAcceleration = Handle<PartAcceleration>(found);
  // Comes last, since it may ask the scene to destroy this component.
  CheckForDuplicates();
}

void AccelerationControlledAudio::OnDestroy() {
  // Uses the name stored at claim time, which still matches the register if the source has gone or
  // changed its clip since.
  for (const Kept& kept : sources_) TryUnregisterClip(kept.clip);
  sources_.clear();
}

void AccelerationControlledAudio::FixedUpdate() {
  const PartAcceleration* part = partAcceleration.Get();
  if (!part) return;
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  Step(manager && manager->IsSimulatingPhysics(), part->Acceleration, part->Velocity, Time::DeltaTime());
}

void AccelerationControlledAudio::Step(bool flying, Vec3 accelerationVector, Vec3 velocity, float seconds) {
  const float acceleration = glm::length(accelerationVector);
  if (flying && acceleration >= accelerationThreshold && velocity.x >= kMinForwardSpeed) {
    // A threshold of 0 or less would divide by zero or turn the targets negative; 1 stands in for
    // it.
    const float threshold = accelerationThreshold > 0 ? accelerationThreshold : 1.0f;
    // With threshold 8 and maxVolume 0.5, an acceleration of 8 gives 0.1, and 40 or more gives the
    // full 0.5.
    const float targetVolume = std::clamp(acceleration / (threshold * 10), 0.0f, maxVolume);
    // Drawn once per step, so all sources share one target. With the default fields an
    // acceleration of 12 gives 1.5 ± 0.05, and the clamp holds it within 1..2.
    const float targetPitch =
        std::clamp(startPitch * acceleration / threshold + fx::RandomRange(-randomPitch, randomPitch),
                   startPitch, 2 * startPitch);
    AudiosDo([&](AudioSource& s) {
      if (!s.IsPlaying()) s.Play();
      s.SetVolume(fx::Lerp01(s.Volume(), targetVolume, seconds));
      s.SetPitch(fx::Lerp01(s.Pitch(), targetPitch, seconds));
    });
  } else {
    AudiosDo([&](AudioSource& s) {
      // Each step removes a share of what is left, so the volume nears 0 without landing on it;
      // hence the stop at kStopVolume.
      s.SetVolume(fx::Lerp01(s.Volume(), 0, seconds * 0.9f));
      if (s.IsPlaying() && s.Volume() <= kStopVolume) s.Stop();
    });
  }
}

}  // namespace sw
