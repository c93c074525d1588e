// WAV files: a RIFF container with a "fmt " chunk describing the samples and a "data" chunk
// holding them. We read and write uncompressed 16-bit little-endian PCM, mono or stereo; other
// chunks (lists, cue points) are skipped. Chunks are padded to an even size.
#include <cstring>

#include "platform/audio/AudioClip.h"

namespace sw {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Low byte first: 0x44 0xAC reads as 0xAC44, or 44100. There is no bounds check here or in U32 and
// Tag; callers must make sure the bytes exist.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Each byte is widened before shifting, so a top byte of 0x80 or more does not run into the sign
// bit of an int.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

// Walks the chunks in file order, checks the format when it meets "fmt ", and returns at the first
// "data" chunk without looking at what follows. Every problem is thrown as an AudioError naming
// the sound.
std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> bytes) {
  auto fail = [&](const std::string& problem) -> AudioError {
    return AudioError("Sound '" + name + "': " + problem);
  };
  if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE"))
    throw fail("not a WAV file (no RIFF/WAVE header)");

  bool haveFormat = false;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = U32(bytes, at + 4);
    const std::size_t body = at + 8;
    // Comparing with the bytes that remain, rather than adding size to an offset, cannot overflow;
    // the loop condition guarantees that body is within the file.
    if (size > bytes.size() - body)
      throw fail("WAV chunk '" + std::string(reinterpret_cast<const char*>(bytes.data() + at), 4) +
                 "' says " + std::to_string(size) + " bytes but only " + std::to_string(bytes.size() - body) +
                 " remain (the file is cut short)");
    if (Tag(bytes, at, "fmt ")) {
      // The fields read below reach up to byte 15 of the chunk body.
      if (size < 16) throw fail("WAV format chunk is too short");
      std::uint16_t format = U16(bytes, body);
      channels = U16(bytes, body + 2);
      sampleRate = U32(bytes, body + 4);
      const std::uint16_t bits = U16(bytes, body + 14);
      // The extensible form names the real format in the first two bytes of its sub-format GUID.
      if (format == kFormatExtensible && size >= 26) format = U16(bytes, body + 24);
      if (format != kFormatPcm)
        throw fail("WAV sample format " + std::to_string(format) +
                   " is not plain PCM; save it as 16-bit PCM");
      if (bits != 16)
        throw fail("WAV has " + std::to_string(bits) + "-bit samples; only 16-bit PCM is supported");
      if (channels != 1 && channels != 2)
        throw fail("WAV has " + std::to_string(channels) + " channels; only mono and stereo can be played");
      haveFormat = true;
    } else if (Tag(bytes, at, "data")) {
      // The channel count is needed to split the data into frames, and the format check has
      // limited it to 1 or 2, so the division below is never by zero.
      if (!haveFormat) throw fail("WAV data comes before its format chunk");
      const std::size_t frameBytes = 2u * channels;
      // An incomplete last frame is dropped: 10 bytes of stereo hold two 4-byte frames, giving 4
      // samples.
      std::vector<std::int16_t> samples((size / frameBytes) * channels);
      for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(U16(bytes, body + 2 * i));
      return std::make_shared<AudioClip>(std::move(name), channels, static_cast<int>(sampleRate),
                                         std::move(samples));
    }
    // Skips the padding byte after an odd size, so a 5-byte body advances by 6. If that passes the
    // end of the file, the loop ends.
    at = body + size + (size & 1u);
  }
  throw fail(haveFormat ? "WAV has no data chunk" : "WAV has no format chunk");
}

// Writes a fixed 44-byte header followed by the samples. Two bytes per sample keep the data chunk
// even, so it needs no padding.
std::vector<std::uint8_t> AudioClip::ToWav() const {
  const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
  const auto channels = static_cast<std::uint32_t>(channels_);
  const auto rate = static_cast<std::uint32_t>(sampleRate_);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 100 samples make 200 data bytes, a size of 236
  // and a file of 244.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * channels * 2);  // bytes per second
  Put16(out, channels * 2);         // bytes per frame
  Put16(out, 16);                   // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  // The cast keeps the two's complement bits, so -2 is stored as FE FF.
  for (std::int16_t s : samples_) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace sw
