// Clips by name: loading from the resources folder "Sounds", caching, failures, clips added in
// code, and the built-in sounds the game ships.
#include <gtest/gtest.h>

#include <algorithm>

#include "AudioTestSupport.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"
#include "platform/core/TempFolder.h"

namespace sw {
namespace {

// A resources root of our own with a Sounds folder; the real root comes back afterwards.
class ClipRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot = Resources::Root();
    sounds = temp.File("resources/Sounds");
    fs::CreateDirectories(sounds);
    fs::WriteText(temp.File("resources/Secret.wav"), "outside the sounds folder");
    Resources::SetRoot(temp.File("resources"));
    AudioClipRegistry::Clear();
  }
  void TearDown() override {
    AudioClipRegistry::Clear();
    Resources::SetRoot(previousRoot);
  }
  void WriteWav(const std::string& file, int sampleRate) {
    fs::WriteBytesAtomic(sounds + "/" + file, synth::Tone("T", 440, 0.1f, 0.5f, sampleRate)->ToWav());
  }

  test::TempFolder temp;
  std::string sounds;
  std::string previousRoot;
};

TEST_F(ClipRegistryTest, FindsOggThenWavThenTheExactName) {
  fs::Copy(test::AudioDataFile("Tone440.ogg"), sounds + "/Both.ogg");  // 44.1 kHz
  WriteWav("Both.wav", 8000);
  WriteWav("WavOnly.wav", 11025);
  WriteWav("Exact.sound", 16000);

  EXPECT_EQ(AudioClipRegistry::Load("Both")->SampleRate(), 44100);
  EXPECT_EQ(AudioClipRegistry::Load("WavOnly")->SampleRate(), 11025);
  EXPECT_EQ(AudioClipRegistry::Load("Exact.sound")->SampleRate(), 16000);
  EXPECT_EQ(AudioClipRegistry::Load("Both.wav")->SampleRate(), 8000);
  EXPECT_EQ(AudioClipRegistry::Load("Both")->Name(), "Both");
  EXPECT_EQ(AudioClipRegistry::BuiltInNames(), (std::vector<std::string>{"Both", "WavOnly"}));
}

TEST_F(ClipRegistryTest, KeepsEachClipOnceUntilCleared) {
  WriteWav("Click.wav", 22050);
  auto first = AudioClipRegistry::Load("Click");
  EXPECT_TRUE(AudioClipRegistry::IsLoaded("Click"));
  fs::Delete(sounds + "/Click.wav");
  EXPECT_EQ(AudioClipRegistry::Load("Click"), first);  // the same clip, not read again
  EXPECT_EQ(AudioClipRegistry::Find("Click"), first);

  AudioClipRegistry::Clear();
  EXPECT_FALSE(AudioClipRegistry::IsLoaded("Click"));
  EXPECT_EQ(AudioClipRegistry::Find("Click"), nullptr);
  EXPECT_EQ(first->FrameCount(), 2205u);  // a holder keeps its clip after Clear
}

TEST_F(ClipRegistryTest, MissingDamagedAndRefusedNamesFailWithTheName) {
  fs::WriteText(sounds + "/Damaged.ogg", "OggS and then nothing useful");
  struct Case {
    const char* name;
    const char* problem;
  };
  for (const Case& c : {Case{"Missing", "no Missing.ogg or Missing.wav"}, Case{"Damaged", "Ogg Vorbis"},
                        Case{"../Secret", "'..'"}, Case{"", "no sound name"}}) {
    SCOPED_TRACE(c.name);
    try {
      AudioClipRegistry::Load(c.name);
      ADD_FAILURE() << "loaded";
    } catch (const AudioError& e) {
      EXPECT_NE(std::string(e.what()).find("Sound '" + std::string(c.name) + "'"), std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
    EXPECT_FALSE(AudioClipRegistry::IsLoaded(c.name));
  }
}

TEST_F(ClipRegistryTest, FindReportsAFailureOnceAndReturnsNothing) {
  Log::SetEchoToStderr(false);
  Log::StartCapture();
  EXPECT_EQ(AudioClipRegistry::Find("Missing"), nullptr);
  EXPECT_EQ(AudioClipRegistry::Find("Missing"), nullptr);
  EXPECT_EQ(AudioClipRegistry::Find(""), nullptr);
  const std::string log = Log::StopCapture();
  Log::SetEchoToStderr(true);
  std::size_t reports = 0;
  for (std::size_t at = log.find("Sound 'Missing'"); at != std::string::npos;
       at = log.find("Sound 'Missing'", at + 1))
    ++reports;
  EXPECT_EQ(reports, 1u) << log;
  EXPECT_EQ(log.find("Sound ''"), std::string::npos) << log;
}

TEST_F(ClipRegistryTest, ClipsAddedInCodeWinAndHealAnEarlierFailure) {
  EXPECT_THROW(AudioClipRegistry::Load("Beep"), AudioError);
  auto beep = synth::Tone("Beep", 880, 0.1f);
  AudioClipRegistry::Add(beep);
  EXPECT_EQ(AudioClipRegistry::Load("Beep"), beep);

  WriteWav("Click.wav", 22050);
  auto replacement = synth::Tone("Click", 1000, 0.02f);
  AudioClipRegistry::Add(replacement);
  EXPECT_EQ(AudioClipRegistry::Load("Click"), replacement);
  EXPECT_THROW(AudioClipRegistry::Add(nullptr), AudioError);
}

// ---- the sounds the game ships (resources/Sounds, made by tools/make-sounds) ----

struct BuiltIn {
  const char* name;
  float minSeconds, maxSeconds;
  bool loop;
};

const BuiltIn kBuiltIns[] = {
    {"Click", 0.02f, 0.2f, false},    {"Purchase", 0.3f, 1.5f, false}, {"Sell", 0.3f, 1.5f, false},
    {"Error", 0.1f, 0.8f, false},     {"Reward", 0.5f, 2.0f, false},   {"LevelWon", 1.0f, 3.0f, false},
    {"LevelLost", 1.0f, 3.0f, false}, {"Crash", 0.3f, 1.5f, false},    {"ThrustLoop", 1.0f, 4.0f, true},
    {"Wind", 2.0f, 8.0f, true},
};

TEST(BuiltInSounds, EveryGameSoundIsThereSmallAudibleAndUnclipped) {
  AudioClipRegistry::Clear();
  for (const BuiltIn& b : kBuiltIns) {
    SCOPED_TRACE(b.name);
    const std::string path = Resources::PathOf(AudioClipRegistry::kFolder, std::string(b.name) + ".ogg");
    ASSERT_TRUE(fs::Exists(path));
    EXPECT_LT(fs::ReadBytes(path).size(), 100u * 1024);
    auto clip = AudioClipRegistry::Load(b.name);
    EXPECT_EQ(clip->Channels(), 1);  // mono, so it can also be placed in space
    EXPECT_GE(clip->Length(), b.minSeconds);
    EXPECT_LE(clip->Length(), b.maxSeconds);
    EXPECT_GT(test::Peak(*clip), 0.2);
    EXPECT_LT(test::Peak(*clip), 0.95);
  }
  AudioClipRegistry::Clear();
}

// A loop must run from its last sample into its first as smoothly as it runs anywhere else, and a
// one-shot must end in silence rather than be cut off.
TEST(BuiltInSounds, LoopsJoinSmoothlyAndOneShotsFadeOut) {
  AudioClipRegistry::Clear();
  for (const BuiltIn& b : kBuiltIns) {
    SCOPED_TRACE(b.name);
    auto clip = AudioClipRegistry::Load(b.name);
    const auto& s = clip->Samples();
    ASSERT_GT(s.size(), 100u);
    if (b.loop) {
      // The jump from the last sample to the first is no bigger than 99 in 100 steps inside.
      std::vector<int> steps;
      for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
      EXPECT_LE(std::abs(s.front() - s.back()), steps[steps.size() * 99 / 100]);
    } else {
      EXPECT_LT(std::abs(s.back()), 0.01 * 32767);
    }
  }
  AudioClipRegistry::Clear();
}

}  // namespace
}  // namespace sw
