#pragma once
// A sound played from a scene object: one clip at a time, with its own volume, pitch and looping.
//
// Scene fields: "clip" (name in AudioClipRegistry), "volume" (0..1, default 1), "pitch" (playback
// speed, default 1; 2 is an octave up and twice as fast), "loop" (false), "playOnAwake" (false:
// start when the object becomes active), "spatial" (false: heard at full volume in the middle;
// true: placed at the object and fading with distance from the listener, mono clips only),
// "minDistance" / "maxDistance" (world units, spatial only: full volume up to minDistance, no
// further fading beyond maxDistance).
//
// Without a sound device (AudioDevice::Available() false) a source keeps the same state it would
// have while playing: it plays for the clip's length divided by its pitch, measured in unscaled
// game time, and loops forever when looping.
//
// A source stops when it is disabled or its object deactivated, and frees its OpenAL source when
// it is destroyed. Sound plays on in real time while the game's time scale is 0.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace sw {

class AudioSource : public Component {
 public:
  SW_COMPONENT(AudioSource)

  static constexpr float kMinPitch = 0.01f;  // playback speed factor
  static constexpr float kMaxPitch = 4.0f;

  AudioSource() = default;
  ~AudioSource() override;

  void Reflect(FieldVisitor& v) override;

  // ---- clip ----
  // Sets the clip by name (looked up in AudioClipRegistry when first needed; an unknown name
  // leaves the source without a clip, logged once). Stops the source.
  void SetClip(std::string_view name);
  // Sets a clip made in code (Add it to the registry too if copies of this object must find it
  // by name). nullptr clears the clip. Stops the source.
  void SetClip(std::shared_ptr<AudioClip> clip);
  // The clip, or nullptr when there is none or its name was not found.
  std::shared_ptr<AudioClip> Clip() const;
  const std::string& ClipName() const { return clipName_; }

  // ---- playback ----
  // Starts the clip from its beginning (or from the time set with SetPlaybackTime while stopped),
  // cutting off what was playing. Does nothing without a clip, or while the source is disabled or
  // its object inactive.
  void Play();
  void Stop();
  // Pause keeps the position; UnPause goes on from there. Play after Pause starts over.
  void Pause();
  void UnPause();
  bool IsPlaying() const;
  bool IsPaused() const;
  // Position in the clip in seconds; while stopped, where the next Play starts (normally 0).
  // Setting it while stopped picks that start; it is clamped to the clip.
  float PlaybackTime() const;
  void SetPlaybackTime(float seconds);

  // ---- settings ----
  // Volume 0..1 (values outside are clamped, NaN is 0), before the listener's master volume.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  // Pitch kMinPitch..kMaxPitch (clamped; NaN is 1).
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  bool Spatial() const { return spatial_; }
  void SetSpatial(bool spatial);
  float MinDistance() const { return minDistance_; }
  float MaxDistance() const { return maxDistance_; }
  // Distances in world units; minDistance at least 0.01, maxDistance at least minDistance.
  void SetDistances(float minDistance, float maxDistance);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  enum class State { Stopped, Playing, Paused };

  // The OpenAL source on the current device, made (with every setting applied) when first needed;
  // 0 when silent or none could be made.
  unsigned EnsureSource();
  // The source if it is still valid, without making one.
  unsigned LiveSource() const;
  void ApplySettings(unsigned source);
  void ApplyPosition(unsigned source);
  void ReleaseSource();
  // Stops the OpenAL source and takes the clip's buffer off it, so the clip may be let go.
  void DetachBuffer() const;
  // The playback clock used when no OpenAL source plays: the clip position in seconds.
  double ClockPosition() const;
  void SettleClock() const;  // turns a finished clock into Stopped
  void NormalizeFields();

  // Scene fields.
  std::string clipName_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool spatial_ = false;
  float minDistance_ = 1;    // world units
  float maxDistance_ = 500;  // world units

  mutable std::shared_ptr<AudioClip> clip_;
  mutable std::string resolvedName_;  // the name clip_ was looked up by
  mutable bool resolved_ = false;

  unsigned source_ = 0;
  std::uint32_t sourceGeneration_ = 0;
  mutable bool onAl_ = false;  // the OpenAL source carries the current playback

  mutable State state_ = State::Stopped;
  mutable double clockBase_ = 0;    // unscaled game time at which clockOffset_ held
  mutable double clockOffset_ = 0;  // clip seconds played by then
  float startAt_ = 0;               // where the next Play starts
};

}  // namespace sw
