/*
 * Owns the single OpenAL device and context, and tracks the sources and buffers created on it.
 * Sound calls reach it through EnsureContext, which opens the default device only while the mode
 * is Closed. Opening, closing and going silent all raise a generation number. Holders of an id
 * keep the number it was made under, and the free functions ignore ids from another generation.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/alext.h>

#include <unordered_set>

#include "platform/audio/OpenAl.h"
#include "platform/core/Log.h"

namespace sw {
namespace {

// Device and context are set together and cleared together; the modes Default and Loopback are
// entered only once both exist.
struct DeviceState {
  AudioDevice::Mode mode = AudioDevice::Mode::Closed;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Starts at 1 so that it differs from the 0 a clip holds before its first upload.
  std::uint32_t generation = 1;
  int sampleRate = 0;
  std::unordered_set<ALuint> sources;
  std::unordered_set<ALuint> buffers;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  bool warnedSilent = false;
};

// Never destroyed: clips and sources in static memory may free their names after main returns,
// and must find this state still there (their generation then tells them it is gone).
DeviceState& State() {
  static DeviceState* state = new DeviceState;
  return *state;
}

// Works in any mode: with nothing open it just resets the fields and raises the generation.
void CloseNow() {
  DeviceState& s = State();
  if (s.context) {
    // The al calls below act on the current context, so this one must be current before its
    // objects are deleted.
    alcMakeContextCurrent(s.context);
    // Sources first: a buffer still queued on a source cannot be deleted.
    for (ALuint source : s.sources) {
      alSourceStop(source);
      alDeleteSources(1, &source);
    }
    for (ALuint buffer : s.buffers) alDeleteBuffers(1, &buffer);
    alGetError();
    // The order matters: a context should not be current when it is destroyed, and a device cannot
    // be closed while it still has a context.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
  }
  if (s.device) alcCloseDevice(s.device);
  s.sources.clear();
  s.buffers.clear();
  s.device = nullptr;
  s.context = nullptr;
  s.sampleRate = 0;
  s.renderSamples = nullptr;
  s.mode = AudioDevice::Mode::Closed;
  // From here on, ids held by clips and sources count as gone, even if a later device hands out
  // the same numbers.
  ++s.generation;
}

// Closes the device when the program ends, so OpenAL does not complain about leftovers.
struct CloseAtExit {
  ~CloseAtExit() { CloseNow(); }
} closeAtExit;

// Takes over the device: on failure it is already closed, so the caller must not close it again.
// On success the caller still has to set the mode.
bool MakeCurrent(ALCdevice* device, const ALCint* attributes) {
  DeviceState& s = State();
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  s.device = device;
  s.context = context;
  ALCint rate = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  s.sampleRate = rate;
  ++s.generation;
  // The distance model and the listener belong to the context, so each new context needs them set
  // again.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alGetError();
  audio_detail::ApplyListener();
  return true;
}

// Leaving the mode at Silent rather than Closed keeps later sound calls from trying the device
// again each time. The warning is given once per run, even if the output is closed and fails
// again.
void GoSilent(const char* why) {
  DeviceState& s = State();
  s.mode = AudioDevice::Mode::Silent;
  ++s.generation;
  if (!s.warnedSilent) {
    s.warnedSilent = true;
    Log::Warning(std::string("Audio: ") + why + "; the game runs silent");
  }
}

void OpenDefault() {
  DeviceState& s = State();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return GoSilent("no sound device could be opened");
  if (!MakeCurrent(device, nullptr)) return GoSilent("the sound device refused a mixing context");
  s.mode = AudioDevice::Mode::Default;
}

}  // namespace

bool AudioDevice::Available() {
  return audio_detail::EnsureContext();
}

AudioDevice::Mode AudioDevice::CurrentMode() {
  return State().mode;
}

std::string AudioDevice::Name() {
  const DeviceState& s = State();
  if (!s.device) return {};
  const ALCchar* name = alcGetString(s.device, ALC_DEVICE_SPECIFIER);
  return name ? name : "";
}

int AudioDevice::SampleRate() {
  return State().sampleRate;
}

bool AudioDevice::OpenLoopback(int sampleRate) {
  CloseNow();
  DeviceState& s = State();
  // Set before the checks so that each early return below leaves the game silent; with Closed, the
  // next sound call would open the real device.
  s.mode = AudioDevice::Mode::Silent;
  ++s.generation;
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
  // These functions belong to an extension, so they are looked up by name at run time, and a null
  // result means there is no loopback.
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !isFormatSupported || !renderSamples) return false;
  ALCdevice* device = openLoopback(nullptr);
  if (!device) return false;
  if (isFormatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
    alcCloseDevice(device);
    return false;
  }
  // Pairs of key and value, ended by 0. Format and rate must match what was just checked and what
  // Render expects; HRTF is turned off because its filtering would change the left and right
  // samples.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  // On failure MakeCurrent has closed the device, and the mode is still Silent.
  if (!MakeCurrent(device, attributes)) return false;
  s.mode = AudioDevice::Mode::Loopback;
  s.renderSamples = renderSamples;
  return true;
}

void AudioDevice::OpenSilent() {
  CloseNow();
  State().mode = Mode::Silent;
  ++State().generation;
}

void AudioDevice::Close() {
  CloseNow();
}

std::vector<float> AudioDevice::Render(std::size_t frames) {
  DeviceState& s = State();
  if (s.mode != Mode::Loopback || !s.renderSamples) return {};
  std::vector<float> out(frames * 2);
  // OpenAL takes the count as an int: render long stretches in pieces.
  constexpr std::size_t kChunk = 1 << 16;
  // For 100000 frames the pieces are 65536 and 34464; the second is written from float 131072 on,
  // as a frame is two floats.
  for (std::size_t done = 0; done < frames; done += kChunk) {
    const std::size_t n = frames - done < kChunk ? frames - done : kChunk;
    s.renderSamples(s.device, out.data() + done * 2, static_cast<ALCsizei>(n));
  }
  return out;
}

std::size_t AudioDevice::LiveSourceCount() {
  return State().sources.size();
}
std::size_t AudioDevice::LiveBufferCount() {
  return State().buffers.size();
}

namespace audio_detail {

// Silent mode returns false without another attempt; only Close makes the default device be tried
// again.
bool EnsureContext() {
  DeviceState& s = State();
  if (s.mode == AudioDevice::Mode::Closed) OpenDefault();
  return s.context != nullptr;
}

std::uint32_t Generation() {
  return State().generation;
}

ALuint NewSource() {
  if (!EnsureContext()) return 0;
  // OpenAL keeps an error until it is read, so an old one is dropped here; otherwise HadError
  // would blame it on the call below.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (HadError() || source == 0) return 0;
  State().sources.insert(source);
  return source;
}

ALuint NewBuffer() {
  if (!EnsureContext()) return 0;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (HadError() || buffer == 0) return 0;
  State().buffers.insert(buffer);
  return buffer;
}

void FreeSource(ALuint source, std::uint32_t generation) {
  DeviceState& s = State();
  // An id from an earlier device may by now name somebody else's source, so a different generation
  // means there is nothing to free.
  if (source == 0 || generation != s.generation || !s.context) return;
  // An id no longer in the set has been freed already, which makes a second call harmless.
  if (s.sources.erase(source) == 0) return;
  alSourceStop(source);
  // Detaches the buffer, since OpenAL refuses to delete one that is still attached to a source.
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
  alGetError();
}

void FreeBuffer(ALuint buffer, std::uint32_t generation) {
  DeviceState& s = State();
  if (buffer == 0 || generation != s.generation || !s.context) return;
  // Same guard as for sources. The caller must have taken the buffer off its sources, because the
  // id is forgotten here even if OpenAL refuses the deletion.
  if (s.buffers.erase(buffer) == 0) return;
  alDeleteBuffers(1, &buffer);
  alGetError();
}

// Reading the error also clears it, so a second call in a row reports false.
bool HadError() {
  return alGetError() != AL_NO_ERROR;
}

}  // namespace audio_detail
}  // namespace sw
