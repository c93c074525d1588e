/*
 * Computes 16-bit samples in memory and wraps them in an AudioClip. Each generator first gets its
 * frame count from FramesFor, which throws AudioError on a bad length or rate before any samples
 * are allocated; Tone and Noise then turn their values into samples through ToPcm.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sw::synth {
namespace {

// Rounds to the nearest frame, so 0.5 s at 22050 Hz gives 11025. Limiting the length to an hour
// also bounds the allocation; NaN and infinity fail the isfinite test.
std::size_t FramesFor(const std::string& name, float seconds, int sampleRate) {
  if (!std::isfinite(seconds) || seconds < 0 || seconds > 3600)
    throw AudioError("Sound '" + name + "': cannot make a clip of " + std::to_string(seconds) + " seconds");
  if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate)
    throw AudioError("Sound '" + name + "': sample rate " + std::to_string(sampleRate) + " Hz is outside " +
                     std::to_string(AudioClip::kMinSampleRate) + ".." +
                     std::to_string(AudioClip::kMaxSampleRate) + " Hz");
  return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
}

// Scaling by 32767 keeps both ends in range and symmetric: 1 gives 32767 and -1 gives -32767.
// Larger values are clipped, not wrapped.
std::int16_t ToPcm(double value) {
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

}  // namespace

std::shared_ptr<AudioClip> Tone(std::string name, float frequency, float seconds, float amplitude,
                                int sampleRate, int channels) {
  const std::size_t frames = FramesFor(name, seconds, sampleRate);
  // A channel count below 1 is sized as one here, so the cast cannot yield a huge number;
  // AudioClip still receives the count as given.
  const std::size_t perFrame = channels > 0 ? static_cast<std::size_t>(channels) : 1;
  std::vector<std::int16_t> samples(frames * perFrame);
  const double step = 2 * std::numbers::pi * frequency / sampleRate;
  for (std::size_t i = 0; i < frames; ++i) {
    // The phase comes from the frame index rather than a running sum, so rounding errors do not
    // build up. At 22050 Hz a 441 Hz tone repeats every 50 frames.
    const std::int16_t s = ToPcm(amplitude * std::sin(step * static_cast<double>(i)));
    for (std::size_t c = 0; c < perFrame; ++c) samples[i * perFrame + c] = s;
  }
  return std::make_shared<AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float amplitude, std::uint32_t seed,
                                 int sampleRate) {
  const std::size_t frames = FramesFor(name, seconds, sampleRate);
  std::vector<std::int16_t> samples(frames);
  // xorshift32: tiny, and the same everywhere (the standard distributions are not).
  std::uint32_t state = seed != 0 ? seed : 0x9E3779B9u;
  // A zero state would stay zero through all three shifts, which is why a zero seed is replaced
  // above.
  for (auto& s : samples) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const double unit = static_cast<double>(state) / 4294967295.0 * 2 - 1;  // -1..1
    s = ToPcm(amplitude * unit);
  }
  return std::make_shared<AudioClip>(std::move(name), 1, sampleRate, std::move(samples));
}

std::shared_ptr<AudioClip> Silence(std::string name, float seconds, int sampleRate) {
  const std::size_t frames = FramesFor(name, seconds, sampleRate);
  return std::make_shared<AudioClip>(std::move(name), 1, sampleRate, std::vector<std::int16_t>(frames));
}

}  // namespace sw::synth
