// Decoding sounds from WAV and Ogg Vorbis bytes, writing WAV, and the clips made in code.
#include <gtest/gtest.h>

#include <cstring>

#include "AudioTestSupport.h"
#include "platform/audio/ClipSynth.h"

namespace sw {
namespace {

using test::LoadDataClip;
using test::Peak;
using test::ZeroCrossingFrequency;

// Hands over the whole sample buffer, with both channels interleaved when the clip is stereo; a
// caller picks one channel through `first` and `stride`. The explicit span matters: the measuring
// templates deduce their sample type from a std::span and would not accept a vector. It is a view,
// so the clip must outlive it.
std::span<const std::int16_t> Channel(const AudioClip& clip) {
  return clip.Samples();
}

// ---- WAV ----

struct WavCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* label;
  int channels;
  int sampleRate;
  float seconds;
};

class WavRoundTrip : public ::testing::TestWithParam<WavCase> {};

// 16-bit PCM loses nothing, so the samples are compared exactly and not within a tolerance.
TEST_P(WavRoundTrip, ReadsBackWhatWasWritten) {
  const WavCase c = GetParam();
  auto original = synth::Tone("Tone", 440, c.seconds, 0.5f, c.sampleRate, c.channels);
  auto decoded = AudioClip::FromWav("Copy", original->ToWav());
  EXPECT_EQ(decoded->Name(), "Copy");
  EXPECT_EQ(decoded->Channels(), c.channels);
  EXPECT_EQ(decoded->SampleRate(), c.sampleRate);
  EXPECT_EQ(decoded->FrameCount(), original->FrameCount());
  // A clip holds whole frames, so its length can miss the request by a part of one: 0.25 s at
  // 22050 Hz would be 5512.5 frames.
  EXPECT_NEAR(decoded->Length(), c.seconds, 1.0 / c.sampleRate);
  EXPECT_EQ(decoded->Samples(), original->Samples());
}

// The Empty case checks that a data chunk of no samples still reads back as a clip, unlike a file
// without a data chunk, which is refused further down.
INSTANTIATE_TEST_SUITE_P(Formats, WavRoundTrip,
                         ::testing::Values(WavCase{"Mono22k", 1, 22050, 0.25f},
                                           WavCase{"Stereo44k", 2, 44100, 0.1f},
                                           WavCase{"Mono8k", 1, 8000, 0.0125f},
                                           WavCase{"Empty", 1, 22050, 0.0f}),
                         [](const auto& tc) { return std::string(tc.param.label); });

// A WAV as other programs write it: a list chunk of odd size (padded) before the format, and a
// trailing chunk after the samples.
std::vector<std::uint8_t> WavWithExtraChunks(const AudioClip& clip) {
  std::vector<std::uint8_t> plain = clip.ToWav();
  // The first 12 bytes are the RIFF tag, the size and the WAVE tag; chunks start right after them.
  std::vector<std::uint8_t> out(plain.begin(), plain.begin() + 12);
  // The size field says 3 although 4 bytes follow, since RIFF pads odd chunks to an even length. A
  // reader that skips just 3 would look for the next chunk one byte early.
  const char list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // 3 bytes + 1 pad byte
  out.insert(out.end(), list, list + sizeof(list));
  out.insert(out.end(), plain.begin() + 12, plain.end());
  const char tail[] = {'c', 'u', 'e', ' ', 4, 0, 0, 0, 1, 2, 3, 4};
  out.insert(out.end(), tail, tail + sizeof(tail));
  // The RIFF size counts what follows its own 8-byte start. The two added chunks make the file 24
  // bytes longer, so the size copied from the plain file no longer fits. memcpy uses the host's
  // byte order, which has to be little-endian to match RIFF.
  const std::uint32_t riffSize = static_cast<std::uint32_t>(out.size() - 8);
  std::memcpy(out.data() + 4, &riffSize, 4);
  return out;
}

TEST(WavDecode, SkipsChunksItDoesNotKnow) {
  auto original = synth::Tone("Tone", 300, 0.05f, 0.5f, 22050, 2);
  auto decoded = AudioClip::FromWav("Other", WavWithExtraChunks(*original));
  EXPECT_EQ(decoded->Channels(), 2);
  EXPECT_EQ(decoded->Samples(), original->Samples());
}

// Bytes of a valid mono 16-bit file with one format field changed.
std::vector<std::uint8_t> PatchedWav(std::size_t offset, std::uint16_t value) {
  auto bytes = synth::Tone("Tone", 440, 0.01f)->ToWav();
  // WAV fields are little-endian, low byte first: 8 is stored as 8, 0.
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  return bytes;
}

struct BadWav {
  const char* label;
  std::vector<std::uint8_t> bytes;
  const char* problem;  // part of the message
};

TEST(WavDecode, RefusesWhatItCannotPlayAndSaysWhy) {
  auto good = synth::Tone("Tone", 440, 0.01f)->ToWav();
  // The data chunk still announces its full size, but the last 10 bytes are gone.
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 10);
  // 36 bytes cover the RIFF header (12) and the format chunk (24), so the file ends just where the
  // data chunk would begin.
  std::vector<std::uint8_t> noData(good.begin(), good.begin() + 36);
  // Keeps the RIFF header and leaves out bytes 12 to 35, the format chunk, so the samples come
  // before anything says how to read them.
  std::vector<std::uint8_t> dataFirst(good.begin(), good.begin() + 12);
  dataFirst.insert(dataFirst.end(), good.begin() + 36, good.end());
  // The patched offsets are those of the plain 44-byte header: 20 is the sample format (3 means
  // float), 22 the channel count and 34 the bits per sample.
  const std::vector<BadWav> cases = {
      {"empty", {}, "no RIFF/WAVE header"},
      {"text", std::vector<std::uint8_t>(20, 'x'), "no RIFF/WAVE header"},
      {"float samples", PatchedWav(20, 3), "not plain PCM"},
      {"8-bit samples", PatchedWav(34, 8), "8-bit samples"},
      {"three channels", PatchedWav(22, 3), "3 channels"},
      {"cut short", truncated, "cut short"},
      {"no samples", noData, "no data chunk"},
      {"data before format", dataFirst, "before its format"},
  };
  for (const BadWav& c : cases) {
    SCOPED_TRACE(c.label);
    // An exception of another type is not caught here and fails the test, so a refusal has to
    // arrive as AudioError with both the sound's name and the reason.
    try {
      AudioClip::FromWav("Broken", c.bytes);
      ADD_FAILURE() << "decoded";
    } catch (const AudioError& e) {
      EXPECT_NE(std::string(e.what()).find("Sound 'Broken'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

// ---- Ogg Vorbis ----

TEST(OggDecode, MonoToneKeepsLengthPitchAndLevel) {
  auto clip = LoadDataClip("Tone440.ogg");  // 0.5 s of 440 Hz at half scale, 44.1 kHz
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->SampleRate(), 44100);
  EXPECT_NEAR(clip->Length(), 0.5, 0.002);
  // Half a second holds 220 periods, so one crossing more or less shifts the result by 2 Hz.
  // Vorbis is lossy, hence tolerances here where the WAV tests compare exactly.
  EXPECT_NEAR(ZeroCrossingFrequency(Channel(*clip), clip->SampleRate()), 440, 5);
  EXPECT_NEAR(Peak(*clip), 0.5, 0.03);
}

TEST(OggDecode, StereoChannelsStayApartAndInterleaved) {
  auto clip = LoadDataClip("StereoTones.ogg");  // 0.25 s: 440 Hz left at 0.5, 660 Hz right at 0.25
  ASSERT_EQ(clip->Channels(), 2);
  EXPECT_NEAR(clip->Length(), 0.25, 0.002);
  EXPECT_EQ(clip->Samples().size(), clip->FrameCount() * 2);
  const auto samples = Channel(*clip);
  // Over 0.25 s each crossing counts for 4 Hz, so 8 Hz allows for two of them. Different pitches
  // left and right show up swapped or mixed channels.
  EXPECT_NEAR(ZeroCrossingFrequency(samples, clip->SampleRate(), 0, 2), 440, 8);
  EXPECT_NEAR(ZeroCrossingFrequency(samples, clip->SampleRate(), 1, 2), 660, 8);
  const double left = test::Rms(samples, 0, 2, 32767), right = test::Rms(samples, 1, 2, 32767);
  EXPECT_NEAR(left / right, 2.0, 0.1);
}

TEST(OggDecode, RefusesDamagedData) {
  auto bytes = fs::ReadBytes(test::AudioDataFile("Tone440.ogg"));
  // Ends inside the first Ogg page, before the stream has described itself completely.
  std::vector<std::uint8_t> headerOnly(bytes.begin(), bytes.begin() + 40);
  std::vector<std::uint8_t> scrambled = bytes;
  // Starting at byte 30 leaves the OggS signature whole, so the damage is met in decoding and not
  // at the first look. XOR with a non-zero value changes every byte it touches.
  for (std::size_t i = 30; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
  for (const auto& broken : {headerOnly, scrambled, std::vector<std::uint8_t>{'O', 'g', 'g', 'S'}}) {
    try {
      AudioClip::FromOgg("Broken", broken);
      ADD_FAILURE() << "decoded " << broken.size() << " bytes";
    } catch (const AudioError& e) {
      EXPECT_NE(std::string(e.what()).find("Sound 'Broken'"), std::string::npos) << e.what();
    }
  }
  // FromOgg does not turn to another decoder when handed a valid WAV; only FromBytes chooses by
  // signature.
  EXPECT_THROW(AudioClip::FromOgg("Wav", synth::Tone("T", 440, 0.01f)->ToWav()), AudioError);
}

// ---- by signature ----

TEST(ClipFromBytes, PicksTheDecoderByTheFileSignature) {
  EXPECT_EQ(AudioClip::FromBytes("A", fs::ReadBytes(test::AudioDataFile("Tone440.ogg")))->SampleRate(),
            44100);
  EXPECT_EQ(AudioClip::FromBytes("B", synth::Tone("T", 440, 0.01f, 0.5f, 8000)->ToWav())->SampleRate(), 8000);
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
  EXPECT_THROW(AudioClip::FromBytes("C", png), AudioError);
  EXPECT_THROW(AudioClip::FromBytes("D", {}), AudioError);
}

// ---- clips made in code ----

TEST(ClipMaking, RefusesShapesOpenAlCannotPlay) {
  // Each clip here breaks one rule: 9 samples are three whole frames of three channels, so only
  // the channel count is wrong, while in the stereo clip 9 samples leave half a frame over.
  EXPECT_THROW(AudioClip("Three", 3, 22050, std::vector<std::int16_t>(9)), AudioError);
  EXPECT_THROW(AudioClip("Slow", 1, 10, std::vector<std::int16_t>(9)), AudioError);
  EXPECT_THROW(AudioClip("Ragged", 2, 22050, std::vector<std::int16_t>(9)), AudioError);
  EXPECT_THROW(synth::Tone("Long", 440, -1), AudioError);
  EXPECT_THROW(synth::Noise("Rate", 1, 0.5f, 1, -44100), AudioError);
}

TEST(ClipMaking, ToneHasItsFrequencyLevelAndLength) {
  auto tone = synth::Tone("A", 1000, 0.2f, 0.25f, 44100);
  EXPECT_EQ(tone->FrameCount(), 8820u);
  // In 0.2 s one crossing is worth 5 Hz. A tone that starts at zero has no rise to count there,
  // and 6 Hz leaves room for that.
  EXPECT_NEAR(ZeroCrossingFrequency(Channel(*tone), 44100), 1000, 6);
  EXPECT_NEAR(Peak(*tone), 0.25, 0.001);
  // The RMS of a sine is its peak divided by the square root of 2, here about 0.177.
  EXPECT_NEAR(test::Rms(Channel(*tone), 0, 1, 32767), 0.25 / std::sqrt(2.0), 0.002);
}

TEST(ClipMaking, NoiseIsRepeatableBySeed) {
  auto a = synth::Noise("N", 0.05f, 0.5f, 7), b = synth::Noise("N", 0.05f, 0.5f, 7);
  auto c = synth::Noise("N", 0.05f, 0.5f, 8);
  EXPECT_EQ(a->Samples(), b->Samples());
  EXPECT_NE(a->Samples(), c->Samples());
  // The margin covers rounding to 16 bits, where one step is about 0.00003 of full scale.
  EXPECT_LE(Peak(*a), 0.5 + 1e-4);
  EXPECT_GT(test::Rms(Channel(*a), 0, 1, 32767), 0.2);  // uniform noise: 0.5 / sqrt(3)
  EXPECT_EQ(Peak(*synth::Silence("S", 0.1f)), 0);
}

}  // namespace
}  // namespace sw
