#pragma once
// Clips made in code: steady tones and noise, for tests and placeholder sounds.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace sw::synth {

constexpr int kDefaultSampleRate = 22050;  // Hz

// A sine tone of `frequency` Hz lasting `seconds`, peaking at `amplitude` (0..1 of full scale).
// Every channel carries the same tone. It starts at phase 0, so a whole number of periods loops
// without a click.
std::shared_ptr<AudioClip> Tone(std::string name, float frequency, float seconds, float amplitude = 0.5f,
                                int sampleRate = kDefaultSampleRate, int channels = 1);
// White noise of at most `amplitude`; the same seed gives the same samples on every machine.
std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float amplitude = 0.5f,
                                 std::uint32_t seed = 1, int sampleRate = kDefaultSampleRate);
// Digital silence.
std::shared_ptr<AudioClip> Silence(std::string name, float seconds, int sampleRate = kDefaultSampleRate);

}  // namespace sw::synth
