// The sound as it comes out, measured: OpenAL Soft's loopback device mixes into memory (no sound
// card needed) and the samples are measured. The thruster's level and pitch rise with the
// throttle, a theme change fades the music out before the new clip starts, and a master volume of
// 0 is silence. Skipped when OpenAL has no loopback support.
#include <gtest/gtest.h>

#include <span>

#include "PresentationTestSupport.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/Preferences.h"
#include "platform/ui/Slider.h"
#include "presentation/BackgroundMusicPlayer.h"
#include "presentation/ThrustAudioController.h"
#include "shared/GlobalNames.h"
#include "ui/SettingsPanel.h"

namespace sw::test {
namespace {

constexpr int kRate = 44100;                // Hz
constexpr std::size_t kFrameSamples = 882;  // one 0.02 s frame at kRate
constexpr std::size_t kMeasure = 8192;      // frames measured for a steady level

class LoopbackMeasureTest : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    if (!AudioDevice::OpenLoopback(kRate)) GTEST_SKIP() << "no OpenAL loopback device";
    AudioClipRegistry::Add(synth::Tone("Low", 500, 4.0f, 0.5f, kRate));
    AudioClipRegistry::Add(synth::Tone("High", 1500, 4.0f, 0.5f, kRate));
    AudioListener::SetVolume(1);
  }
  void TearDown() override {
    AudioListener::SetVolume(1);
    AudioDevice::Close();
    PresentationFixture::TearDown();
  }
  // Runs one game frame and mixes the sound of it.
  std::vector<float> FrameOfSound() {
    RunFrames(1);
    return AudioDevice::Render(kFrameSamples);
  }
  struct Heard {
    double level;      // RMS of the left channel, full scale 1
    double frequency;  // Hz
  };
  static Heard Listen() {
    AudioDevice::Render(4096);  // past OpenAL's ramps
    const std::vector<float> s = AudioDevice::Render(kMeasure);
    const std::span<const float> samples(s);
    return {Rms(samples, 0, 2), ZeroCrossingFrequency(samples, kRate, 0, 2)};
  }
};

TEST_F(LoopbackMeasureTest, TheMotorGetsLouderAndHigherWithTheThrottle) {
  SceneObject* object = scene().CreateObject("Thruster");
  AudioSource* source = object->AddComponent<AudioSource>();
  source->SetClip("Low");
  source->SetLoop(true);
  auto* motor = object->AddComponent<ThrustAudioController>();
  motor->randomPitch = 0;
  RunFrames(1);
  EXPECT_LT(Listen().level, 1e-6) << "at throttle 0 it is silent";
  Heard last{0, 0};
  for (float p : {0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(p);
    for (int i = 0; i < 400; ++i) motor->Step(p, 0.02f);
    const Heard heard = Listen();
    const float pitch = motor->minPitch + p * (motor->maxPitch - motor->minPitch);
    EXPECT_NEAR(heard.frequency, 500 * pitch, 10);
    EXPECT_GT(heard.level, last.level * 1.3);
    EXPECT_GT(heard.frequency, last.frequency);
    last = heard;
  }
  for (int i = 0; i < 200; ++i) motor->Step(0, 0.02f);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_LT(Listen().level, 1e-6) << "switched off, it stops";
}

TEST_F(LoopbackMeasureTest, AThemeChangeFadesOutBeforeTheNewClipStarts) {
  BackgroundMusicPlayer& player = BackgroundMusicPlayer::Instance();
  player.happyClips = {"Low"};
  player.medievalClips = {"High"};
  for (int i = 0; i < 10; ++i) FrameOfSound();
  const Heard before = Listen();
  EXPECT_NEAR(before.frequency, 500, 10);
  ASSERT_GT(before.level, 0.1);

  player.PlayMusic(MusicType::Medieval);
  std::vector<double> levels;
  int newClipAt = -1;
  for (int frame = 0; frame < 120 && newClipAt < 0; ++frame) {
    const std::vector<float> s = FrameOfSound();
    const std::span<const float> samples(s);
    levels.push_back(Rms(samples, 0, 2));
    if (levels.back() > 0.05 && ZeroCrossingFrequency(samples, kRate, 0, 2) > 1000) newClipAt = frame;
  }
  ASSERT_GT(newClipAt, 20) << "the new clip came before the old one had faded";
  // The old clip falls steadily (OpenAL smooths each step over a few milliseconds) to near silence.
  EXPECT_LT(levels[10], levels[1] * 0.5);
  EXPECT_LT(levels[static_cast<std::size_t>(newClipAt) - 2], before.level * 0.05);
  const Heard after = Listen();
  EXPECT_NEAR(after.frequency, 1500, 15);
  EXPECT_NEAR(after.level, before.level, before.level * 0.1) << "the new theme starts at full volume";
}

TEST_F(LoopbackMeasureTest, AMasterVolumeOfZeroConfirmedInTheSettingsIsSilence) {
  AudioSource* source = Source("Low", nullptr, true);
  source->Play();
  ASSERT_GT(Listen().level, 0.1);

  SceneObject* panelObject = scene().CreateObject("Settings");
  auto* slider = scene().CreateObject("Volume", &panelObject->GetTransform())->AddComponent<Slider>();
  auto* panel = panelObject->AddComponent<SettingsPanel>();
  panel->soundVolumeSlider.Set(slider);
  RunFrames(1);
  slider->SetValueWithoutNotify(0);
  EXPECT_GT(Listen().level, 0.1) << "moving the slider alone changes nothing";
  panel->OnConfirmClick();
  EXPECT_FLOAT_EQ(PreferenceStore::Instance().GetFloat(GlobalNames::MasterVolume, 1), 0);
  EXPECT_LT(Listen().level, 1e-6);
}

}  // namespace
}  // namespace sw::test
