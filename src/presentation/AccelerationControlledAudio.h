#pragma once
// Wind and strain sounds on a plane part while the flying plane speeds up.
//
// One rule holds across every part of every plane in the process: a clip never plays from two
// parts at once. Before its first frame the component sets each of its sources to volume 0 and
// claims each source's clip by name in a register shared by all instances; a source whose clip
// is already claimed (by any component, this one included) is dropped from the list, and a
// component left with no sources removes itself. When it is destroyed (with its scene too) it
// gives back the names it holds; a component that lost a name does not take it back later.
//
// Every physics step, with a the part's acceleration and v its velocity (PartAcceleration on the
// part or above it), while the active plane flies, |a| ≥ accelerationThreshold and v.x ≥ 2:
//   every source plays; volume → lerp(volume, clamp(|a| ÷ (10 × threshold), 0, maxVolume), dt);
//   pitch → lerp(pitch, clamp(startPitch × |a| ÷ threshold + random(±randomPitch),
//                             startPitch, 2 × startPitch), dt)
// otherwise volume → lerp(volume, 0, 0.9 dt) and a playing source at 0.000005 or less stops.
// A plane flying backwards (v.x below 2) never sounds, however hard it accelerates.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class AudioSource;
class PartAcceleration;

class AccelerationControlledAudio : public Component {
 public:
  SW_COMPONENT(AccelerationControlledAudio)

  static constexpr float kMinForwardSpeed = 2;     // world units per second along +x
  static constexpr float kStopVolume = 0.000005f;  // a fading source stops at or below this

  std::vector<ObjectRef<AudioSource>> audioSources;  // each should loop
  float startPitch = 1;
  float randomPitch = 0.05f;
  float accelerationThreshold = 8;  // world units per second²
  float maxVolume = 0.5f;
  Handle<PartAcceleration> partAcceleration;  // code state

  using Register = std::map<std::string, Handle<AccelerationControlledAudio>, std::less<>>;
  // Clip name → the component playing it, for the whole process.
  static Register& RegisteredAudioClips();

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // One step of `seconds` with the part's `acceleration` and `velocity`; `flying` says whether
  // the active plane simulates physics (FixedUpdate's body).
  void Step(bool flying, Vec3 acceleration, Vec3 velocity, float seconds);
  // The sources kept after the duplicates went.
  std::size_t SourceCount() const { return sources_.size(); }
  AudioSource* SourceAt(std::size_t i) const;

 private:
  void CheckForDuplicates();
  static bool IsClipRegistered(const std::string& clip);
  bool TryRegisterClip(const std::string& clip);
  void TryUnregisterClip(const std::string& clip);
  template <class F>
  void AudiosDo(F&& action);

  struct Kept {
    Handle<AudioSource> source;
    std::string clip;  // the name it claimed
  };
  std::vector<Kept> sources_;
};

}  // namespace sw
