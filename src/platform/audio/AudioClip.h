#pragma once
// A sound held in memory: 16-bit PCM samples, mono or stereo, decoded once from an Ogg Vorbis or
// WAV file (or made in code) and shared by every source that plays it.
//
// Clips are shared through std::shared_ptr; a source keeps its clip alive while it holds it. The
// OpenAL buffer is made on the first play and remade if the device changes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioError.h"

namespace sw {

class AudioClip {
 public:
  static constexpr int kMinSampleRate = 1000;    // Hz
  static constexpr int kMaxSampleRate = 384000;  // Hz

  // `samples` are interleaved (left, right, ...) when `channels` is 2. Throws AudioError, naming
  // the clip, for a channel count other than 1 or 2, a sample rate outside the limits above, or a
  // sample count that is not a whole number of frames.
  AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Decoders. `name` is used in error messages and becomes the clip's name. Each throws
  // AudioError naming the clip when the bytes are not a sound it can play.
  // WAV: uncompressed 16-bit PCM, mono or stereo.
  static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const std::uint8_t> bytes);
  // Ogg Vorbis, mono or stereo.
  static std::shared_ptr<AudioClip> FromOgg(std::string name, std::span<const std::uint8_t> bytes);
  // Either of the two, told apart by the file's signature ("RIFF" or "OggS").
  static std::shared_ptr<AudioClip> FromBytes(std::string name, std::span<const std::uint8_t> bytes);

  // The clip as a 16-bit PCM WAV file (FromWav reads it back sample for sample).
  std::vector<std::uint8_t> ToWav() const;

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }  // Hz, typically 22050 or 44100
  // Samples per channel.
  std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Duration at normal pitch, in seconds.
  float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_); }
  const std::vector<std::int16_t>& Samples() const { return samples_; }

  // Inside the audio module: this clip's OpenAL buffer on the current device, uploaded on first
  // use; 0 when the game runs silent or the clip is empty.
  unsigned AlBuffer() const;

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  std::vector<std::int16_t> samples_;
  mutable unsigned buffer_ = 0;
  mutable std::uint32_t bufferGeneration_ = 0;
};

}  // namespace sw
