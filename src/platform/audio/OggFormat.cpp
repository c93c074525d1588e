// Ogg Vorbis through stb_vorbis. Debian's libstb holds the decoder itself, so the header is read
// for its declarations only.
#include <cstdlib>
#include <limits>

#include "platform/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace sw {

// Decodes the whole file at once into a buffer that stb_vorbis allocates with malloc, then copies
// it into the clip's own vector. The buffer is ours to free, also before the throws below.
std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string name, std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || bytes[0] != 'O' || bytes[1] != 'g' || bytes[2] != 'g' || bytes[3] != 'S')
    throw AudioError("Sound '" + name + "': not an Ogg file (no OggS signature)");
  // The decoder takes the length as an int, so a larger size would not survive the cast.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw AudioError("Sound '" + name + "': Ogg file of " + std::to_string(bytes.size()) +
                     " bytes is too large");
  int channels = 0;
  int sampleRate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels,
                                              &sampleRate, &decoded);
  // A negative count reports failure; freeing a null pointer is harmless.
  if (frames < 0 || !decoded) {
    std::free(decoded);
    throw AudioError("Sound '" + name + "': damaged or unsupported Ogg Vorbis data");
  }
  if (channels != 1 && channels != 2) {
    std::free(decoded);
    throw AudioError("Sound '" + name + "': Ogg file has " + std::to_string(channels) +
                     " channels; only mono and stereo can be played");
  }
  // The count is per channel and the samples are interleaved, so 1000 stereo frames are 2000
  // values. Widening before multiplying avoids int overflow.
  std::vector<std::int16_t> samples(decoded, decoded + static_cast<std::size_t>(frames) * channels);
  std::free(decoded);
  return std::make_shared<AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

}  // namespace sw
