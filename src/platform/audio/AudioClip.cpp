/*
 * Holds checked PCM samples and hands out the OpenAL buffer made from them. FromBytes picks a
 * decoder by the first four bytes. AlBuffer uploads on demand and keeps the buffer id together
 * with the device generation it was made under, which tells whether the id still belongs to the
 * open device.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/OpenAl.h"

namespace sw {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
  if (channels_ != 1 && channels_ != 2)
    throw AudioError("Sound '" + name_ + "': " + std::to_string(channels_) +
                     " channels; only mono and stereo sounds can be played");
  if (sampleRate_ < kMinSampleRate || sampleRate_ > kMaxSampleRate)
    throw AudioError("Sound '" + name_ + "': sample rate " + std::to_string(sampleRate_) + " Hz is outside " +
                     std::to_string(kMinSampleRate) + ".." + std::to_string(kMaxSampleRate) + " Hz");
  // The channel check has to come first, as it rules out a division by zero here. Only stereo can
  // fail: 7 samples leave a remainder of 1.
  if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
    throw AudioError("Sound '" + name_ + "': " + std::to_string(samples_.size()) +
                     " samples do not make whole stereo frames");
}

AudioClip::~AudioClip() {
  audio_detail::FreeBuffer(buffer_, bufferGeneration_);
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::span<const std::uint8_t> bytes) {
  auto starts = [&](const char* tag) {
    return bytes.size() >= 4 && bytes[0] == tag[0] && bytes[1] == tag[1] && bytes[2] == tag[2] &&
           bytes[3] == tag[3];
  };
  if (starts("RIFF")) return FromWav(std::move(name), bytes);
  if (starts("OggS")) return FromOgg(std::move(name), bytes);
  throw AudioError("Sound '" + name + "': neither an Ogg Vorbis nor a WAV file (unknown signature)");
}

unsigned AudioClip::AlBuffer() const {
  // EnsureContext runs before the generation is read, because opening a device raises it.
  if (samples_.empty() || !audio_detail::EnsureContext()) return 0;
  const std::uint32_t generation = audio_detail::Generation();
  if (buffer_ != 0 && bufferGeneration_ == generation) return buffer_;
  buffer_ = audio_detail::NewBuffer();
  bufferGeneration_ = generation;
  if (buffer_ == 0) return 0;
  alBufferData(buffer_, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples_.data(),
               static_cast<ALsizei>(samples_.size() * sizeof(std::int16_t)), sampleRate_);
  // After a failed upload the id goes back to 0, so the next call tries again instead of returning
  // an unfilled buffer.
  if (audio_detail::HadError()) {
    audio_detail::FreeBuffer(buffer_, bufferGeneration_);
    buffer_ = 0;
  }
  return buffer_;
}

}  // namespace sw
