/*
 * Plays one clip through an OpenAL source, with a clock in unscaled game time beside it that takes
 * over whenever OpenAL does not carry the playback. Play resolves the clip, starts the clock and
 * then tries OpenAL; onAl_ records whether that worked, and the state and position queries read
 * the source or the clock accordingly. The source is made on first need and looked up through
 * LiveSource, which hides names left from an earlier device. Setters store their value before
 * pushing it to a live source, so a source made later picks it up from the fields.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClipRegistry.h"
#include "platform/audio/OpenAl.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace sw {
namespace {

// Sound runs in real time, so the silent clock follows unscaled game time.
double Now() {
  return sw::Time::UnscaledTime();
}

// NaN is tested first because std::clamp would hand it back unchanged.
float ClampVolume(float v) {
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
float ClampPitch(float p) {
  return std::isnan(p) ? 1.0f : std::clamp(p, AudioSource::kMinPitch, AudioSource::kMaxPitch);
}
constexpr float kMinDistance = 0.01f;  // world units

}  // namespace

AudioSource::~AudioSource() {
  ReleaseSource();
}

// The visitor gets the fields themselves, so values can change without passing the setters;
// NormalizeFields in Awake and the name comparison in Clip() catch up with that.
void AudioSource::Reflect(FieldVisitor& v) {
  v("clip", clipName_);
  v("volume", volume_);
  v("pitch", pitch_);
  v("loop", loop_);
  v("playOnAwake", playOnAwake_);
  v("spatial", spatial_);
  v("minDistance", minDistance_);
  v("maxDistance", maxDistance_);
}

// ---- clip ----

void AudioSource::SetClip(std::string_view name) {
  // The buffer must come off the source before clip_ is dropped: that may be the last reference to
  // the clip, and OpenAL refuses to delete a buffer still attached to a source.
  Stop();
  DetachBuffer();
  clipName_ = std::string(name);
  clip_.reset();
  resolved_ = false;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  Stop();
  DetachBuffer();
  clipName_ = clip ? clip->Name() : std::string();
  // Equal names with resolved_ set make Clip() return this object without asking the registry,
  // even when it is null.
  resolvedName_ = clipName_;
  clip_ = std::move(clip);
  resolved_ = true;
}

std::shared_ptr<AudioClip> AudioSource::Clip() const {
  if (!resolved_ || resolvedName_ != clipName_) {
    // The name was changed behind our back (a scene field): the old clip's buffer must come off.
    if (resolved_) {
      DetachBuffer();
      state_ = State::Stopped;
      onAl_ = false;
    }
    // A failed lookup is remembered too: clip_ stays null and the registry is not asked again
    // until the name changes or SetClip is called.
    clip_ = AudioClipRegistry::Find(clipName_);
    resolvedName_ = clipName_;
    resolved_ = true;
  }
  return clip_;
}

// ---- playback ----

void AudioSource::Play() {
  if (!IsActiveAndEnabled() || IsBeingDestroyed()) {
    Log::Warning("AudioSource with clip '" + clipName_ + "': cannot play while disabled or inactive");
    return;
  }
  std::shared_ptr<AudioClip> clip = Clip();
  // OpenAL rejects a new buffer on a playing or paused source, so the old playback ends first.
  // This also clears onAl_, which leaves the clock in charge if no buffer can be had below.
  Stop();
  if (!clip) return;
  const float start = std::clamp(startAt_, 0.0f, clip->Length());
  startAt_ = 0;
  state_ = State::Playing;
  clockBase_ = Now();
  clockOffset_ = start;
  if (const unsigned source = EnsureSource()) {
    const ALuint buffer = clip->AlBuffer();
    if (buffer == 0) return;  // could not upload: the clock plays it silently
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (start > 0) alSourcef(source, AL_SEC_OFFSET, start);
    alSourcePlay(source);
    // If OpenAL reported an error, the clock started above carries the playback alone.
    onAl_ = !audio_detail::HadError();
  }
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  clockOffset_ = 0;
  if (const unsigned source = LiveSource()) alSourceStop(source);
  onAl_ = false;
}

void AudioSource::Pause() {
  if (!IsPlaying()) return;
  // The position must be read while state_ is still Playing; once Paused, ClockPosition returns
  // only the old clockOffset_.
  clockOffset_ = PlaybackTime();
  state_ = State::Paused;
  if (const unsigned source = LiveSource(); source && onAl_) alSourcePause(source);
}

void AudioSource::UnPause() {
  if (!IsPaused()) return;
  state_ = State::Playing;
  // Restarting the clock from the offset saved by Pause leaves the paused time out.
  clockBase_ = Now();
  if (const unsigned source = LiveSource(); source && onAl_) alSourcePlay(source);
}

bool AudioSource::IsPlaying() const {
  if (const unsigned source = LiveSource(); source && onAl_) {
    ALint s = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &s);
    // OpenAL ends a clip by itself, so state_ learns of it only when someone asks here.
    if (s == AL_STOPPED || s == AL_INITIAL) state_ = State::Stopped;
    return s == AL_PLAYING;
  }
  SettleClock();
  return state_ == State::Playing;
}

bool AudioSource::IsPaused() const {
  if (const unsigned source = LiveSource(); source && onAl_) {
    ALint s = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &s);
    return s == AL_PAUSED;
  }
  return state_ == State::Paused;
}

float AudioSource::PlaybackTime() const {
  if (!IsPlaying() && !IsPaused()) return startAt_;
  if (const unsigned source = LiveSource(); source && onAl_) {
    ALfloat seconds = 0;
    alGetSourcef(source, AL_SEC_OFFSET, &seconds);
    return seconds;
  }
  const double length = clip_ ? clip_->Length() : 0.0;
  double position = ClockPosition();
  // A looping clock runs on past the end: 5 s into a 2 s clip is reported as 1 s.
  if (loop_ && length > 0) position = std::fmod(position, length);
  return static_cast<float>(std::min(position, length));
}

void AudioSource::SetPlaybackTime(float seconds) {
  // IsPlaying also brings state_ up to date for the test below. During playback clip_ is used
  // directly, since Clip() would cut the sound off if the name field had changed.
  std::shared_ptr<AudioClip> clip = IsPlaying() || IsPaused() ? clip_ : Clip();
  const float length = clip ? clip->Length() : 0.0f;
  const float t = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, length);
  if (state_ == State::Stopped) {
    startAt_ = t;
    return;
  }
  clockOffset_ = t;
  clockBase_ = Now();
  if (const unsigned source = LiveSource(); source && onAl_) alSourcef(source, AL_SEC_OFFSET, t);
}

double AudioSource::ClockPosition() const {
  switch (state_) {
    case State::Stopped:
      return 0;
    case State::Paused:
      return clockOffset_;
    case State::Playing:
      break;
  }
  // With an offset of 1 s, 2 s elapsed and pitch 1.5, the position is 4 s. The lower bound keeps
  // it from falling behind the offset.
  return clockOffset_ + std::max(0.0, Now() - clockBase_) * pitch_;
}

void AudioSource::SettleClock() const {
  if (state_ != State::Playing) return;
  const double length = clip_ ? clip_->Length() : 0.0;
  // A 3 s clip at pitch 2 ends after 1.5 s. Without a clip, or with an empty one, playback ends at
  // once even when looping.
  if (length <= 0 || (!loop_ && ClockPosition() >= length)) state_ = State::Stopped;
}

// ---- settings ----

void AudioSource::SetVolume(float volume) {
  volume_ = ClampVolume(volume);
  if (const unsigned source = LiveSource()) alSourcef(source, AL_GAIN, volume_);
}

void AudioSource::SetPitch(float pitch) {
  // Keep the silent clock's position: only what follows plays at the new speed.
  if (state_ == State::Playing) {
    // After 3 s at pitch 1, a change to 2 gives 5 s one second later; without the new base the
    // whole 4 s would be doubled to 8.
    clockOffset_ = ClockPosition();
    clockBase_ = Now();
  }
  pitch_ = ClampPitch(pitch);
  if (const unsigned source = LiveSource()) alSourcef(source, AL_PITCH, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  if (loop_ && !loop && state_ == State::Playing && clip_ && clip_->Length() > 0) {
    // Whole loops are taken off, so 5 s into a 2 s clip becomes 1 s and the last pass plays out.
    // Otherwise SettleClock would see a position beyond the end and stop at once.
    clockOffset_ = std::fmod(ClockPosition(), static_cast<double>(clip_->Length()));
    clockBase_ = Now();
  }
  loop_ = loop;
  if (const unsigned source = LiveSource()) alSourcei(source, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetSpatial(bool spatial) {
  spatial_ = spatial;
  if (const unsigned source = LiveSource()) ApplySettings(source);
}

void AudioSource::SetDistances(float minDistance, float maxDistance) {
  minDistance_ = minDistance;
  maxDistance_ = maxDistance;
  NormalizeFields();
  if (const unsigned source = LiveSource()) ApplySettings(source);
}

void AudioSource::NormalizeFields() {
  volume_ = ClampVolume(volume_);
  pitch_ = ClampPitch(pitch_);
  if (!(minDistance_ >= kMinDistance)) minDistance_ = kMinDistance;  // also NaN
  // This relies on minDistance_ being corrected already: distances 10 and 5 become 10 and 10.
  if (!(maxDistance_ >= minDistance_)) maxDistance_ = minDistance_;
}

// ---- lifecycle ----

void AudioSource::Awake() {
  NormalizeFields();
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::LateUpdate() {
  if (!spatial_) return;
  if (const unsigned source = LiveSource()) ApplyPosition(source);
}

void AudioSource::OnDestroy() {
  Stop();
  ReleaseSource();
}

// ---- OpenAL ----

unsigned AudioSource::LiveSource() const {
  // A name from another generation counts as no source, so callers skip their OpenAL calls and the
  // clock answers instead.
  return source_ != 0 && sourceGeneration_ == audio_detail::Generation() ? source_ : 0;
}

unsigned AudioSource::EnsureSource() {
  // A background scene is heard by no one: its sources keep their clocks, as without a device.
  if (const Scene* scene = GetScene(); scene && scene->IsBackground()) return 0;
  if (!audio_detail::EnsureContext()) return 0;
  if (const unsigned live = LiveSource()) return live;
  source_ = audio_detail::NewSource();
  sourceGeneration_ = audio_detail::Generation();
  onAl_ = false;
  if (source_ != 0) ApplySettings(source_);
  return source_;
}

void AudioSource::ApplySettings(unsigned source) {
  alSourcef(source, AL_GAIN, volume_);
  alSourcef(source, AL_PITCH, pitch_);
  alSourcei(source, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_REFERENCE_DISTANCE, minDistance_);
  alSourcef(source, AL_MAX_DISTANCE, maxDistance_);
  if (spatial_) {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1);
    ApplyPosition(source);
  } else {
    // Stuck to the listener with no fading: heard the same wherever the object is.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    alSource3f(source, AL_POSITION, 0, 0, 0);
  }
  // Clears the error flag, so that a setting refused here is not taken by Play for a failed start.
  audio_detail::HadError();
}

void AudioSource::ApplyPosition(unsigned source) {
  const Vec3 p = GetTransform().Position();
  alSource3f(source, AL_POSITION, p.x, p.y, p.z);
}

void AudioSource::DetachBuffer() const {
  if (const unsigned source = LiveSource()) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    audio_detail::HadError();
  }
}

void AudioSource::ReleaseSource() {
  // The stored generation goes along so that a name from a closed device is left alone. Zeroing
  // source_ afterwards lets OnDestroy and the destructor both call this.
  audio_detail::FreeSource(source_, sourceGeneration_);
  source_ = 0;
  onAl_ = false;
}

SW_REGISTER_COMPONENT(AudioSource)

}  // namespace sw
