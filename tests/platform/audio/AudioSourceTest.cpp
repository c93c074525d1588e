// Sources on a device that mixes nothing: OpenAL's null output, and no device at all (silent).
// Either way a source must keep its state, never crash, and free what it holds.
#include <gtest/gtest.h>

#include <limits>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"

namespace sw {
namespace {

enum class Output { NullDriver, Silent };

// Each TEST_P runs once for each Output. Play state must be the same in both, while the device
// counts differ: a silent source holds no device source, so those expectations branch on Silent().
class AudioSourceTest : public test::AudioSceneTest, public ::testing::WithParamInterface<Output> {
 protected:
  // The base set-up must run first, since what it leaves open decides the branch. A skip made here
  // also keeps the test body from running.
  void SetUp() override {
    test::AudioSceneTest::SetUp();
    if (GetParam() == Output::Silent) {
      AudioDevice::OpenSilent();
    } else if (!AudioDevice::Available()) {
      GTEST_SKIP() << "OpenAL could not open its null output";
    }
    // Registered by name, so that SetClip("Hum") and SetClip("Blip") can find them: one second and
    // half a second long.
    AudioClipRegistry::Add(synth::Tone("Hum", 220, 1.0f));
    AudioClipRegistry::Add(synth::Tone("Blip", 880, 0.5f));
  }
  // Loops unless told otherwise, so a source does not end by itself while a test runs frames. The
  // scene owns the object, and the returned pointer is good only until that object or component is
  // destroyed.
  AudioSource* MakeSource(const char* clip, bool loop = true) {
    auto* source = TheScene().CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(loop);
    return source;
  }
  bool Silent() const { return GetParam() == Output::Silent; }
};

TEST_P(AudioSourceTest, PlaysPausesResumesAndStops) {
  EXPECT_EQ(AudioDevice::Available(), !Silent());
  AudioSource* source = MakeSource("Hum");
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FALSE(source->IsPaused());

  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(AudioDevice::LiveSourceCount(), Silent() ? 0u : 1u);
  Frames(3);
  EXPECT_TRUE(source->IsPlaying());

  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(source->IsPaused());
  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FALSE(source->IsPaused());

  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FALSE(source->IsPaused());
  // Stop drops the position as well as the pause, which is why the UnPause that follows has
  // nothing to resume.
  EXPECT_EQ(source->PlaybackTime(), 0);

  source->UnPause();  // nothing to resume
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  source->Play();  // starting again while playing restarts, still one source
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(AudioDevice::LiveSourceCount(), Silent() ? 0u : 1u);
}

TEST_P(AudioSourceTest, ChangingTheClipStopsIt) {
  AudioSource* source = MakeSource("Hum");
  source->Play();
  // A new clip ends playback and does not start by itself; Play has to be called again.
  source->SetClip("Blip");
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->ClipName(), "Blip");
  EXPECT_EQ(source->Clip()->Length(), 0.5f);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());

  // A clip handed over directly needs no entry in the registry; its name comes from the clip.
  auto made = synth::Noise("Made", 0.3f);
  source->SetClip(made);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Clip(), made);
  EXPECT_EQ(source->ClipName(), "Made");
  // The typed null selects the overload that takes a clip, where a bare nullptr could also convert
  // to a name. Play without a clip must then do nothing.
  source->SetClip(std::shared_ptr<AudioClip>());
  EXPECT_EQ(source->Clip(), nullptr);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioSourceTest, AnUnknownClipPlaysNothingAndIsReportedOnce) {
  // Keeps the expected report out of the test output; echoing is switched back on once the capture
  // ends.
  Log::SetEchoToStderr(false);
  Log::StartCapture();
  AudioSource* source = MakeSource("NoSuchSound");
  source->Play();
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Clip(), nullptr);
  const std::string log = Log::StopCapture();
  Log::SetEchoToStderr(true);
  const auto first = log.find("Sound 'NoSuchSound'");
  EXPECT_NE(first, std::string::npos) << log;
  // Searches from one past the first match, so a second report from the second Play would be
  // found.
  EXPECT_EQ(log.find("Sound 'NoSuchSound'", first + 1), std::string::npos) << log;
}

TEST_P(AudioSourceTest, AnInactiveSourceDoesNotPlayAndDeactivatingStopsIt) {
  AudioSource* source = MakeSource("Hum");
  source->Play();
  source->Object().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());

  Log::SetEchoToStderr(false);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());

  // The object is made active again first, so that the disabled component is the only thing left
  // to prevent playing.
  source->Object().SetActive(true);
  source->SetEnabled(false);
  source->Play();
  Log::SetEchoToStderr(true);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
  auto* object = TheScene().CreateObject("Wind");
  // Switched off before the source is added, so the clip and the play-on-awake flag are in place
  // by the time the object first becomes active.
  object->SetActive(false);
  auto* source = object->AddComponent<AudioSource>();
  source->SetClip("Hum");
  source->SetLoop(true);
  source->SetPlayOnAwake(true);
  EXPECT_FALSE(source->IsPlaying());
  object->SetActive(true);
  EXPECT_TRUE(source->IsPlaying());
  // Becoming active starts the sound each time, not only the first.
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_TRUE(source->IsPlaying());

  auto* quiet = MakeSource("Hum");  // the default: wait to be told
  EXPECT_FALSE(quiet->PlayOnAwake());
  EXPECT_FALSE(quiet->IsPlaying());
}

TEST_P(AudioSourceTest, DestroyingAPlayingSourcesObjectStopsItAndFreesItsSource) {
  AudioSource* kept = MakeSource("Hum");
  kept->Play();
  AudioSource* doomed = MakeSource("Blip");
  doomed->Play();
  // Hangs below the doomed object, so destroying the parent has to stop and free this source too.
  auto* child = TheScene().CreateObject("Child", &doomed->GetTransform())->AddComponent<AudioSource>();
  child->SetClip("Hum");
  child->Play();
  const std::size_t before = AudioDevice::LiveSourceCount();
  EXPECT_EQ(before, Silent() ? 0u : 3u);

  // Handles can be asked whether their target still exists; the raw pointers must not be used
  // after the destruction.
  Handle<AudioSource> handle(doomed), childHandle(child);
  TheScene().Destroy(&doomed->Object());
  Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childHandle);
  // Three sources less the parent's and the child's leave the kept one.
  EXPECT_EQ(AudioDevice::LiveSourceCount(), Silent() ? 0u : 1u);
  EXPECT_TRUE(kept->IsPlaying());

  // Destroying only the component does the same.
  TheScene().Destroy(kept);
  Frames(1);
  EXPECT_EQ(AudioDevice::LiveSourceCount(), 0u);

  // A scene unloaded with sources still playing frees them all.
  MakeSource("Hum")->Play();
  MakeSource("Blip")->Play();
  Engine::Get().ResetScene("Next");
  EXPECT_EQ(AudioDevice::LiveSourceCount(), 0u);
}

TEST_P(AudioSourceTest, SourcesSurviveTheDeviceClosingUnderThem) {
  AudioSource* source = MakeSource("Hum");
  source->Play();
  // Closing takes the device's sources and buffers away while the component still believes it is
  // playing. The calls below must cope with that.
  AudioDevice::Close();
  EXPECT_EQ(AudioDevice::LiveSourceCount(), 0u);
  EXPECT_EQ(AudioDevice::LiveBufferCount(), 0u);
  // Without this the later Play would open the default device, and the silent case would no longer
  // be silent.
  if (Silent()) AudioDevice::OpenSilent();
  source->Stop();
  source->SetVolume(0.5f);
  source->Play();  // reopens the default device, or plays silently
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(AudioDevice::LiveSourceCount(), Silent() ? 0u : 1u);
  EXPECT_EQ(AudioDevice::LiveBufferCount(), Silent() ? 0u : 1u);
}

TEST_P(AudioSourceTest, VolumeAndPitchAreClamped) {
  AudioSource* source = MakeSource("Hum");
  source->Play();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    // One given value goes to both setters. Volume is held to 0..1 and pitch to
    // kMinPitch..kMaxPitch, so 10 becomes 1 and kMaxPitch. NaN has no nearest limit: it turns
    // volume to 0 and pitch to the normal 1.
    float given, volume, pitch;
  };
  for (const Case& c : {Case{0.25f, 0.25f, 0.25f}, Case{-1, 0, AudioSource::kMinPitch}, Case{2, 1, 2},
                        Case{0, 0, AudioSource::kMinPitch}, Case{10, 1, AudioSource::kMaxPitch},
                        Case{nan, 0, 1}, Case{inf, 1, AudioSource::kMaxPitch}}) {
    SCOPED_TRACE(c.given);
    source->SetVolume(c.given);
    source->SetPitch(c.given);
    EXPECT_EQ(source->Volume(), c.volume);
    EXPECT_EQ(source->Pitch(), c.pitch);
  }
  EXPECT_TRUE(source->IsPlaying());
}

TEST_P(AudioSourceTest, ListenerVolumeIsClampedAndKeptAcrossDevices) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (auto [given, kept] : {std::pair{0.3f, 0.3f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {nan, 0.0f}, {1.0f, 1.0f}}) {
    AudioListener::SetVolume(given);
    EXPECT_EQ(AudioListener::Volume(), kept) << given;
  }
  // The listener volume is kept apart from the device, so closing the device must not reset it.
  AudioListener::SetVolume(0.4f);
  AudioDevice::Close();
  EXPECT_EQ(AudioListener::Volume(), 0.4f);
}

TEST_P(AudioSourceTest, SceneFileFieldsAreReadAndClamped) {
  // Four numbers are out of range on purpose: volume 3 becomes 1, pitch 0 becomes kMinPitch,
  // minDistance -2 must end above 0, and maxDistance 0 must be raised to at least minDistance.
  const Json object = Json::parse(R"({"name": "Engine", "components": [{"type": "AudioSource",
      "clip": "Hum", "volume": 3, "pitch": 0, "loop": true, "playOnAwake": true, "spatial": true,
      "minDistance": -2, "maxDistance": 0}]})");
  // Joining the scene makes the object active, and playOnAwake then starts the source without a
  // call of Play.
  SceneObject* engine = TheScene().Adopt(BuildObjectTree(object, "test"));
  auto* source = engine->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->ClipName(), "Hum");
  EXPECT_EQ(source->Volume(), 1);
  EXPECT_EQ(source->Pitch(), AudioSource::kMinPitch);
  EXPECT_TRUE(source->Loop());
  EXPECT_TRUE(source->Spatial());
  EXPECT_GT(source->MinDistance(), 0);
  EXPECT_GE(source->MaxDistance(), source->MinDistance());
  EXPECT_TRUE(source->IsPlaying());  // played on awake

  // A copy finds its clip by name and starts on its own.
  SceneObject* copy = TheScene().Instantiate(*engine);
  EXPECT_TRUE(copy->GetComponent<AudioSource>()->IsPlaying());
  // Both sources share one clip object; the sound data is not duplicated.
  EXPECT_EQ(copy->GetComponent<AudioSource>()->Clip(), source->Clip());
}

// A scene run out of sight beside the running one (a ghost's copy of a level) is heard by no one:
// its sources keep the state and clock of a playing source but hold no device source.
TEST_P(AudioSourceTest, ASourceInABackgroundSceneKeepsItsClockAndMakesNoSound) {
  // Set before Play, so the source never takes a device source in the first place.
  TheScene().SetBackground(true);
  AudioSource* source = MakeSource("Blip", false);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(AudioDevice::LiveSourceCount(), 0u);
  // 40 frames of 0.02 s are 0.8 s, so the one-shot has ended by its own clock.
  Frames(40);  // past the half-second clip
  EXPECT_FALSE(source->IsPlaying());
  // Back in the foreground, the next Play takes a device source again if there is a device.
  TheScene().SetBackground(false);
  source->Play();
  EXPECT_EQ(AudioDevice::LiveSourceCount(), Silent() ? 0u : 1u);
}

// The last argument names the two runs after their output instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Outputs, AudioSourceTest, ::testing::Values(Output::NullDriver, Output::Silent),
                         [](const auto& tc) { return tc.param == Output::Silent ? "Silent" : "NullDriver"; });

// ---- the clock a silent source keeps ----

class SilentClockTest : public test::AudioSceneTest {
 protected:
  // With no device the position advances by frame time alone, so the tests can work out exact
  // positions from frame counts.
  void SetUp() override {
    test::AudioSceneTest::SetUp();
    AudioDevice::OpenSilent();
    source = TheScene().CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(synth::Tone("Half", 440, 0.5f));  // 0.5 s; each frame is 0.02 s
  }
  AudioSource* source = nullptr;
};

TEST_F(SilentClockTest, AOneShotEndsAfterItsLengthOverItsPitch) {
  struct Case {
    float pitch;
    int stillPlayingAfter, stoppedAfter;  // frames
  };
  // The clip lasts 0.5 / pitch / 0.02 frames: 25, 12.5 and 50. Where that is a whole number, the
  // frame it falls on is left untested, because rounding may put the end on either side of it.
  for (const Case& c : {Case{1, 24, 26}, Case{2, 12, 13}, Case{0.5f, 49, 51}}) {
    SCOPED_TRACE(c.pitch);
    source->SetPitch(c.pitch);
    source->Play();
    Frames(c.stillPlayingAfter);
    EXPECT_TRUE(source->IsPlaying());
    // Position is counted in clip time, so pitch scales it: 12 frames at pitch 2 give 12 × 0.02 ×
    // 2 = 0.48 s.
    EXPECT_NEAR(source->PlaybackTime(), c.stillPlayingAfter * 0.02f * c.pitch, 1e-3);
    Frames(c.stoppedAfter - c.stillPlayingAfter);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlaybackTime(), 0);
  }
}

TEST_F(SilentClockTest, ALoopGoesRoundForever) {
  source->SetLoop(true);
  source->Play();
  Frames(60);  // 1.2 s: twice round and 0.2 s into the third
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->PlaybackTime(), 0.2, 1e-3);
  source->SetLoop(false);  // finishes the round it is in
  // From 0.2 s the round has 0.3 s left, which is 15 frames: still playing after 14, finished
  // after 16.
  Frames(14);
  EXPECT_TRUE(source->IsPlaying());
  Frames(2);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentClockTest, PausingHoldsThePositionAndPitchChangesOnlyWhatFollows) {
  source->Play();
  Frames(10);  // 0.2 s
  source->Pause();
  // One second of frames, twice the length of the clip, so a clock that ran on during the pause
  // could not go unnoticed.
  Frames(50);
  EXPECT_NEAR(source->PlaybackTime(), 0.2, 1e-3);
  source->UnPause();
  source->SetPitch(2);
  // 0.2 s from before plus 5 × 0.02 × 2 = 0.2 s gives 0.4 s. The part already played is not
  // rescaled by the new pitch.
  Frames(5);  // 0.1 s at double speed
  EXPECT_NEAR(source->PlaybackTime(), 0.4, 1e-3);
  source->Pause();
  source->Play();  // starts over rather than resuming
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->PlaybackTime(), 0, 1e-6);
}

TEST_F(SilentClockTest, SoundIgnoresTheGameTimeScale) {
  Time::SetTimeScale(0);  // a dialog freezes the game, not its sound
  source->Play();
  Frames(10);
  EXPECT_NEAR(source->PlaybackTime(), 0.2, 1e-3);
  // The time scale is shared by the whole program, so it is set back for whatever runs next.
  Time::SetTimeScale(1);
}

TEST_F(SilentClockTest, ThePlaybackTimeCanBeSetAndIsClampedToTheClip) {
  source->SetPlaybackTime(0.3f);  // while stopped: where the next Play starts
  EXPECT_NEAR(source->PlaybackTime(), 0.3, 1e-6);
  source->Play();
  Frames(5);
  EXPECT_NEAR(source->PlaybackTime(), 0.4, 1e-3);
  source->SetPlaybackTime(0.1f);
  EXPECT_NEAR(source->PlaybackTime(), 0.1, 1e-3);
  // A negative time is taken as the start of the clip. A time past its 0.5 s ends this source,
  // which does not loop.
  source->SetPlaybackTime(-4);
  EXPECT_NEAR(source->PlaybackTime(), 0, 1e-3);
  source->SetPlaybackTime(9);
  EXPECT_FALSE(source->IsPlaying());  // put past the end: finished
}

}  // namespace
}  // namespace sw
