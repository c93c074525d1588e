// What a played source really sounds like: the loopback device mixes into memory, and the samples
// are measured. Skipped when OpenAL has no loopback support.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"

namespace sw {
namespace {

constexpr int kRate = 44100;            // Hz, the loopback's mixing rate
// About 93 ms at 44.1 kHz. Raise it if a change takes longer to settle, or the old level leaks
// into the measurement.
constexpr std::size_t kSettle = 4096;   // frames rendered after a change before measuring
// About 186 ms, or 186 periods of the 1 kHz tone. One crossing then counts for roughly 5.4 Hz,
// which the 10 Hz tolerance below allows for.
constexpr std::size_t kMeasure = 8192;  // frames measured

class LoopbackTest : public test::AudioSceneTest {
 protected:
  // The base SetUp must come first: it closes the device and clears the registry, which would undo
  // the loopback and the clip set up here. GTEST_SKIP returns from SetUp and the test body is then
  // not run.
  void SetUp() override {
    test::AudioSceneTest::SetUp();
    if (!AudioDevice::OpenLoopback(kRate)) GTEST_SKIP() << "no OpenAL loopback device";
    AudioClipRegistry::Add(synth::Tone("A1k", 1000, 2.0f, 0.5f, kRate));
  }
  AudioSource* MakeSource(const char* clip = "A1k") {
    auto* source = TheScene().CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(clip);
    // Looping keeps the tone sounding through any number of measurements. One takes 12288 frames,
    // about 0.28 s, so seven in a row nearly use up the 2 s clip.
    source->SetLoop(true);
    return source;
  }
  // Renders past the volume ramps OpenAL applies to changes, then measures both channels.
  struct Level {
    double left, right;
    std::vector<float> samples;
  };
  Level Measure() {
    // The loopback mixes only when asked, so these calls are what moves playback on. The first
    // block is thrown away.
    AudioDevice::Render(kSettle);
    Level level;
    // The result is interleaved stereo, two floats a frame: left at even indexes, right at odd
    // ones.
    level.samples = AudioDevice::Render(kMeasure);
    const std::span<const float> s(level.samples);
    level.left = test::Rms(s, 0, 2);
    level.right = test::Rms(s, 1, 2);
    return level;
  }
};

TEST_F(LoopbackTest, NothingPlayingIsSilence) {
  EXPECT_EQ(AudioDevice::CurrentMode(), AudioDevice::Mode::Loopback);
  EXPECT_EQ(AudioDevice::SampleRate(), kRate);
  const Level level = Measure();
  EXPECT_EQ(level.samples.size(), kMeasure * 2);
  EXPECT_LT(level.left + level.right, 1e-6);
}

TEST_F(LoopbackTest, APlayedToneComesOutInTheMiddleAtItsPitch) {
  MakeSource()->Play();
  const Level level = Measure();
  EXPECT_GT(level.left, 0.1);  // a 0.5 tone has an RMS of 0.35, shared by the two speakers
  EXPECT_NEAR(level.left / level.right, 1, 0.02);
  EXPECT_NEAR(test::ZeroCrossingFrequency(std::span<const float>(level.samples), kRate, 0, 2), 1000, 10);
}

TEST_F(LoopbackTest, SourceAndMasterVolumesScaleTheOutput) {
  AudioSource* source = MakeSource();
  source->Play();
  // Later levels are divided by this one, so the test need not know how OpenAL shares a mono tone
  // between the speakers.
  const double full = Measure().left;
  ASSERT_GT(full, 0.1);
  struct Case {
    float source, master;
    double ratio;
  };
  // The two volumes multiply, 0.5 by 0.5 giving 0.25, and a source volume of 3 sounds no louder
  // than 1. Both are set anew in each case, so none inherits from the one before.
  for (const Case& c : {Case{0.5f, 1, 0.5}, Case{1, 0.25f, 0.25}, Case{0.5f, 0.5f, 0.25}, Case{0, 1, 0},
                        Case{1, 0, 0}, Case{3, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << ", master " << c.master);
    source->SetVolume(c.source);
    AudioListener::SetVolume(c.master);
    EXPECT_NEAR(Measure().left / full, c.ratio, 0.02);
  }
}

TEST_F(LoopbackTest, PitchSpeedsTheToneUp) {
  AudioSource* source = MakeSource();
  source->SetPitch(2);
  source->Play();
  const Level level = Measure();
  EXPECT_NEAR(test::ZeroCrossingFrequency(std::span<const float>(level.samples), kRate, 0, 2), 2000, 20);
}

TEST_F(LoopbackTest, StoppingPausingAndDestroyingSilenceIt) {
  AudioSource* source = MakeSource();
  source->Play();
  ASSERT_GT(Measure().left, 0.1);
  source->Pause();
  EXPECT_LT(Measure().left, 1e-4);
  source->UnPause();
  EXPECT_GT(Measure().left, 0.1);
  source->Stop();
  EXPECT_LT(Measure().left, 1e-4);

  source->Play();
  ASSERT_GT(Measure().left, 0.1);
  TheScene().Destroy(&source->Object());
  // The destruction is measured after a frame has run; `source` must not be used from here on.
  Frames(1);
  EXPECT_LT(Measure().left, 1e-4);
  EXPECT_EQ(AudioDevice::LiveSourceCount(), 0u);
}

TEST_F(LoopbackTest, AOneShotEndsOnItsOwn) {
  AudioClipRegistry::Add(synth::Tone("Short", 1000, 0.05f, 0.5f, kRate));
  AudioSource* source = MakeSource("Short");
  source->SetLoop(false);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // The clip lasts 2205 frames and 4410 are rendered, well past its end. IsPlaying notices without
  // an engine frame in between.
  AudioDevice::Render(kRate / 10);  // 0.1 s
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_LT(Measure().left, 1e-4);
}

TEST_F(LoopbackTest, ASpatialSourceIsHeardFromItsSide) {
  AudioSource* source = MakeSource();
  source->SetSpatial(true);
  source->GetTransform().SetPosition(Vec3(5, 0, 0));  // along the listener's right axis
  source->Play();
  // Each move of the source is followed by a frame before measuring; the listener's pose further
  // down is set without one.
  Frames(1);
  const Level right = Measure();
  EXPECT_GT(right.right, 2 * right.left);

  source->GetTransform().SetPosition(Vec3(-5, 0, 0));
  Frames(1);
  const Level left = Measure();
  EXPECT_GT(left.left, 2 * left.right);

  // Turning the listener round swaps the sides.
  AudioListener::SetPose(Vec3(0), Vec3(-1, 0, 0), Vec3(0, 1, 0));
  // The source is still at x = -5, but the listener's right now points along -x, so it is heard on
  // the right.
  const Level turned = Measure();
  EXPECT_GT(turned.right, 2 * turned.left);

  // Farther away is quieter.
  source->GetTransform().SetPosition(Vec3(-40, 0, 0));
  // From 5 to 40 units away on the same side, so the right channel is compared with the right
  // channel.
  Frames(1);
  EXPECT_LT(Measure().right, 0.5 * turned.right);
}

}  // namespace
}  // namespace sw
