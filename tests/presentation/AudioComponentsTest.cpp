// The sound components: signal sounds on the bus's events, the music's themes and fades, the
// thruster's motor sound and the acceleration sounds with their one-clip-one-part register.
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "presentation/AccelerationControlledAudio.h"
#include "presentation/BackgroundMusicPlayer.h"
#include "presentation/GlobalAudioPlayer.h"
#include "presentation/ThrustAudioController.h"
#include "shared/EventAggregator.h"

namespace sw::test {
namespace {

// The tests raise events on the shared bus and look at the one source beside the player; source is
// null until Player() has run.
class GlobalAudioPlayerTest : public PresentationFixture {
 protected:
  // The source and the clip table are in place before the frame runs, so the player has started
  // and can hear the bus by the time it is returned.
  GlobalAudioPlayer* Player() {
    SceneObject* object = scene().CreateObject("Signals");
    source = object->AddComponent<AudioSource>();
    auto* player = object->AddComponent<GlobalAudioPlayer>();
    player->audioClips = {{AudioClipType::RewardSound, "Won"},
                          {AudioClipType::FailSound, "Lost"},
                          {AudioClipType::PaySound, "Pay"}};
    RunFrames(1);
    return player;
  }
  AudioSource* source = nullptr;
};

TEST_F(GlobalAudioPlayerTest, EachEventPlaysItsSound) {
  Player();
  EventAggregator& bus = EventAggregator::Instance();
  SceneObject* part = scene().CreateObject("Sold part");
  // The sign of a money change does not matter, −12.5 and 3 both play "Pay", but a change of 0 is
  // no payment and stays silent.
  const struct {
    const char* what;
    std::function<void()> raise;
    const char* clip;  // nullptr: nothing plays
  } cases[] = {
      {"level won", [&] { bus.LevelEndedEvent.Invoke(true); }, "Won"},
      {"level lost", [&] { bus.LevelEndedEvent.Invoke(false); }, "Lost"},
      {"money spent", [&] { bus.PlayerMoneyModifiedEvent.Invoke(-12.5f); }, "Pay"},
      {"money earned", [&] { bus.PlayerMoneyModifiedEvent.Invoke(3); }, "Pay"},
      {"no money at all", [&] { bus.PlayerMoneyModifiedEvent.Invoke(0); }, nullptr},
      {"part sold", [&] { bus.PartSoldEvent.Invoke(part); }, "Pay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a silent source without a clip. Otherwise "money earned" could pass on
    // the "Pay" left by "money spent", and the silent case would find the source still playing.
    source->Stop();
    // The typed empty pointer picks the overload that takes a clip, not the one that takes a name.
    source->SetClip(std::shared_ptr<AudioClip>());
    // No frame runs between the event and the checks, so the sound has to start inside Invoke.
    c.raise();
    if (c.clip) {
      EXPECT_TRUE(source->IsPlaying());
      EXPECT_EQ(source->ClipName(), c.clip);
    } else {
      EXPECT_FALSE(source->IsPlaying());
    }
  }
}

TEST_F(GlobalAudioPlayerTest, AKindListedTwiceIsRefusedByName) {
  // Validate looks only at the fields, so a player outside any scene will do.
  GlobalAudioPlayer player;
  player.audioClips = {{AudioClipType::PaySound, "Pay"}, {AudioClipType::PaySound, "Won"}};
  try {
    player.Validate();
    FAIL() << "a kind listed twice was taken";
  } catch (const FieldError& e) {
    // The first entry for a kind is accepted and the second is the one named, hence index 1.
    EXPECT_EQ(e.member, "audioClips[1].audioClipType");
  }
  // With the repeated entry gone the same player passes, so the repetition alone caused the error.
  player.audioClips.pop_back();
  EXPECT_NO_THROW(player.Validate());
}

class MusicTest : public PresentationFixture {
 protected:
  // The tests share the player's single instance and set its themes before the first frame, when
  // the music starts. One happy clip makes the first title certain, two medieval ones leave it
  // open, and the scary theme is empty on purpose.
  BackgroundMusicPlayer& Player() {
    BackgroundMusicPlayer& player = BackgroundMusicPlayer::Instance();
    player.happyClips = {"A"};
    player.medievalClips = {"B", "C"};
    player.scaryClips = {};
    return player;
  }
};

TEST_F(MusicTest, PlaysTheHappyThemeFromTheStart) {
  BackgroundMusicPlayer& player = Player();
  RunFrames(1);
  // The source is fetched only after a frame, once the player has one.
  AudioSource* source = player.audioPlayer.Get();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->ClipName(), "A");
  EXPECT_EQ(player.Object().Name(), "BackgroundMusicPlayer");
}

TEST_F(MusicTest, TheSameThemeChangesNothing) {
  BackgroundMusicPlayer& player = Player();
  RunFrames(5);
  AudioSource* source = player.audioPlayer.Get();
  player.PlayMusic(MusicType::Happy);
  // Checked before the next frame: the request must be dropped at once, not begin a fade that
  // happens to end on the same clip.
  EXPECT_FALSE(player.IsRoutineRunning(BackgroundMusicPlayer::kThemeRoutine)) << "no fade began";
  RunFrames(1);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->ClipName(), "A");
  EXPECT_FLOAT_EQ(source->Volume(), 1);
}

TEST_F(MusicTest, AnotherThemeFadesOutAtRateFiveThenStartsAtFullVolume) {
  BackgroundMusicPlayer& player = Player();
  RunFrames(2);
  AudioSource* source = player.audioPlayer.Get();
  player.PlayMusic(MusicType::Medieval);
  // The first fade step runs at once, with the last frame's time: 1 → 1 − 0.02 × 5.
  float expected = fx::Lerp01(1, 0, Time::UnscaledDeltaTime() * 5);
  EXPECT_NEAR(source->Volume(), expected, 1e-5f);
  int frames = 0;
  // The clip's name changes only when the fade is over, so it marks the end of the loop. The limit
  // of 200 turns a fade that never ends into a failed count instead of a hang.
  while (source->ClipName() == "A" && frames < 200) {
    EXPECT_LE(source->Volume(), expected + 1e-5f);  // only ever falling
    // The bound moves down to the volume just seen, so a rise between any two frames would fail.
    expected = source->Volume();
    RunFrames(1);
    ++frames;
  }
  // lerp by 0.1 a frame: 0.9^n ≤ 0.01 after 44 frames.
  EXPECT_NEAR(frames, 44, 2);
  // Either medieval clip may come first; the test does not depend on which.
  EXPECT_TRUE(source->ClipName() == "B" || source->ClipName() == "C");
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Volume(), 1);
  EXPECT_EQ(player.currentPlayingType, MusicType::Medieval);
}

TEST_F(MusicTest, ClipsFollowOneAnotherAndWrapRound) {
  BackgroundMusicPlayer& player = Player();
  player.happyClips = {"A", "B"};
  RunFrames(1);
  AudioSource* source = player.audioPlayer.Get();
  // The first title is read, not assumed, because the theme now has two clips.
  const std::string first = source->ClipName();
  // At 0.02 s a frame the clip lasts 100 frames; the few extra cover the change-over. The second
  // wait is again one clip long, and with two clips the next one must be the first again.
  RunFrames(103);  // the 2 s clip and a frame or two
  EXPECT_NE(source->ClipName(), first);
  RunFrames(102);
  EXPECT_EQ(source->ClipName(), first);
}

TEST_F(MusicTest, AThemeWithoutClipsPlaysNothingAndSaysSoOnce) {
  BackgroundMusicPlayer& player = Player();
  RunFrames(1);
  Log::StartCapture();
  player.PlayMusic(MusicType::ScaryClips);
  // 60 frames outlast the fade of about 44, so each request is carried out in full before the next
  // one replaces it.
  RunFrames(60);
  player.PlayMusic(MusicType::Happy);
  RunFrames(60);
  // Happy played in between, so this is a real change to the empty theme and not a repeated
  // request that is ignored. Even so it must not log a second warning.
  player.PlayMusic(MusicType::ScaryClips);
  RunFrames(60);
  const std::string log = Log::StopCapture();
  EXPECT_FALSE(player.audioPlayer.Get()->IsPlaying());
  std::size_t warnings = 0;
  // Counts each occurrence by searching again from one character past the last hit; a single find
  // could not tell one warning from two.
  for (std::size_t at = log.find("has no clips"); at != std::string::npos;
       at = log.find("has no clips", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u) << log;
}

TEST_F(MusicTest, ASceneOverrideAsksForItsTheme) {
  Player();
  auto* scary = scene().CreateObject("Theme")->AddComponent<BackgroundMusicOverride>();
  scary->musicToPlay = MusicType::Medieval;
  // Time for the override to start, for the happy clip to fade in about 44 frames and for the new
  // theme to begin.
  RunFrames(80);
  BackgroundMusicPlayer& player = BackgroundMusicPlayer::Instance();
  EXPECT_EQ(player.currentPlayingType, MusicType::Medieval);
  const std::string clip = player.audioPlayer.Get()->ClipName();
  EXPECT_TRUE(clip == "B" || clip == "C") << clip;
}

class ThrustAudioTest : public PresentationFixture {
 protected:
  ThrustAudioController* Motor() {
    SceneObject* object = scene().CreateObject("Thruster");
    source = object->AddComponent<AudioSource>();
    source->SetClip("Thrust");
    source->SetLoop(true);
    auto* motor = object->AddComponent<ThrustAudioController>();
    // Without the random share, the pitch can be worked out exactly from minPitch, maxPitch and
    // the throttle.
    motor->randomPitch = 0;
    RunFrames(1);
    return motor;
  }
  AudioSource* source = nullptr;
};

TEST_F(ThrustAudioTest, PitchAndVolumeRiseWithTheThrottle) {
  ThrustAudioController* motor = Motor();
  EXPECT_FLOAT_EQ(source->Volume(), 0);
  float lastPitch = 0, lastVolume = 0;
  // The throttles must rise, because each round is also compared with the pitch and volume of the
  // one before.
  for (float p : {0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(p);
    // Pitch and volume approach their targets gradually. 300 steps are 6 s, enough to settle
    // within 0.001: at throttle 0.5 the pitch ends midway between its limits and the volume at
    // half of maxVolume.
    for (int i = 0; i < 300; ++i) motor->Step(p, 0.02f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Pitch(), motor->minPitch + p * (motor->maxPitch - motor->minPitch), 1e-3f);
    EXPECT_NEAR(source->Volume(), p * motor->maxVolume, 1e-3f);
    EXPECT_GT(source->Pitch(), lastPitch);
    EXPECT_GT(source->Volume(), lastVolume);
    lastPitch = source->Pitch();
    lastVolume = source->Volume();
  }
}

TEST_F(ThrustAudioTest, SwitchedOffItFadesAndStopsAtFivePercent) {
  ThrustAudioController* motor = Motor();
  // Settles at full volume first, so that the number of fading steps below has a known starting
  // point.
  for (int i = 0; i < 300; ++i) motor->Step(1, 0.02f);
  int frames = 0;
  while (source->IsPlaying() && frames < 500) {
    // As long as the source plays, its volume is above the stop level; the step that reaches the
    // level must also stop it.
    EXPECT_GT(source->Volume(), ThrustAudioController::kStopVolume);
    motor->Step(0, 0.02f);
    ++frames;
  }
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_LE(source->Volume(), ThrustAudioController::kStopVolume);
  // 0.6 × 0.94^n ≤ 0.05 after 41 steps.
  EXPECT_NEAR(frames, 41, 1);
}

class AccelerationAudioTest : public PresentationFixture {
 protected:
  // The base class takes the scene down first, and only then can the register be expected empty.
  // The register is static and outlives each test, so an entry left behind could keep a clip from
  // the parts of the next one.
  void TearDown() override {
    PresentationFixture::TearDown();
    EXPECT_TRUE(AccelerationControlledAudio::RegisteredAudioClips().empty())
        << "a clip stayed registered after its scene went";
  }
  // A part object with an AccelerationControlledAudio over sources of these clips.
  AccelerationControlledAudio* Part(const std::string& name, std::initializer_list<const char*> clips) {
    SceneObject* object = scene().CreateObject(name);
    auto* audio = object->AddComponent<AccelerationControlledAudio>();
    audio->randomPitch = 0;
    for (const char* clip : clips) audio->audioSources.emplace_back(Source(clip, object, true));
    return audio;
  }
  // True only if the clip is registered and its handle leads to this very component; a clip held
  // by another part gives false.
  static bool Registered(const char* clip, const AccelerationControlledAudio* by) {
    const auto& r = AccelerationControlledAudio::RegisteredAudioClips();
    const auto it = r.find(clip);
    return it != r.end() && it->second.Get() == by;
  }
};

TEST_F(AccelerationAudioTest, OneClipNeverPlaysFromTwoParts) {
  AccelerationControlledAudio* first = Part("Left wing", {"Wind"});
  // The first part starts alone and holds "Wind" before the other two ask for it.
  RunFrames(1);
  AccelerationControlledAudio* second = Part("Right wing", {"Wind", "Strain"});
  AccelerationControlledAudio* third = Part("Tail", {"Wind", "Wind"});
  // The third component is expected to remove itself, after which the plain pointer must not be
  // used; the handle then gives null.
  Handle<AccelerationControlledAudio> thirdHandle(third);
  RunFrames(1);
  EXPECT_TRUE(Registered("Wind", first));
  EXPECT_TRUE(Registered("Strain", second));
  // Has to hold before SourceAt(0) is read on the next line.
  ASSERT_EQ(second->SourceCount(), 1u);  // its wind went; the strain stayed
  EXPECT_EQ(second->SourceAt(0)->ClipName(), "Strain");
  EXPECT_EQ(thirdHandle.Get(), nullptr) << "a part with only taken clips removes its sound";

  // Destroying the owner frees its clip, but the second part already gave up its wind source and
  // has nothing to play it with. Only a part that starts later, like the fourth, can register the
  // clip again.
  scene().Destroy(&first->Object());
  RunFrames(1);
  EXPECT_FALSE(AccelerationControlledAudio::RegisteredAudioClips().contains("Wind"));
  EXPECT_EQ(second->SourceCount(), 1u) << "the second does not take the wind back";
  AccelerationControlledAudio* fourth = Part("Nose", {"Wind"});
  RunFrames(1);
  EXPECT_TRUE(Registered("Wind", fourth));
}

TEST_F(AccelerationAudioTest, SoundsOnlyWhileFlyingForwardsAndAcceleratingHard) {
  AccelerationControlledAudio* wing = Part("Wing", {"Wind"});
  RunFrames(1);
  AudioSource* wind = wing->SourceAt(0);
  ASSERT_NE(wind, nullptr);
  const float t = wing->accelerationThreshold;
  // The acceleration counts by its size in any direction, so (0, t, 0) is enough, while the
  // velocity counts by its x alone. (1.9, 5, 0) is a speed of about 5.3 but only 1.9 forwards, and
  // stays silent.
  const struct {
    const char* what;
    bool flying;
    Vec3 a, v;
    bool sounds;
  } cases[] = {
      {"hard forwards", true, {2 * t, 0, 0}, {10, 0, 0}, true},
      {"at the threshold, at 2 forwards", true, {0, t, 0}, {2, 0, 0}, true},
      {"gently", true, {0.9f * t, 0, 0}, {10, 0, 0}, false},
      {"backwards however hard", true, {20 * t, 0, 0}, {-10, 0, 0}, false},
      {"slower than 2 forwards", true, {5 * t, 0, 0}, {1.9f, 5, 0}, false},
      {"not flying", false, {5 * t, 0, 0}, {10, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Silence and volume 0 before each case, so that a sound still fading from the last one is not
    // taken for a new one.
    wind->Stop();
    wind->SetVolume(0);
    for (int i = 0; i < 5; ++i) wing->Step(c.flying, c.a, c.v, 0.02f);
    EXPECT_EQ(wind->IsPlaying(), c.sounds);
    if (c.sounds) {
      EXPECT_GT(wind->Volume(), 0);
      EXPECT_GE(wind->Pitch(), wing->startPitch);
      EXPECT_LE(wind->Pitch(), 2 * wing->startPitch);
    }
  }
}

TEST_F(AccelerationAudioTest, AcceleratingHarderIsLouderAndHigherUpToTheLimits) {
  AccelerationControlledAudio* wing = Part("Wing", {"Wind"});
  RunFrames(1);
  AudioSource* wind = wing->SourceAt(0);
  const float t = wing->accelerationThreshold;
  // The volume target is a tenth of the acceleration in thresholds, up to maxVolume, and the pitch
  // is that same number times startPitch, up to double. At 3 thresholds the volume is 0.3, but the
  // pitch is already held at 2.
  const struct {
    float times;  // acceleration in thresholds
    float volume, pitch;
  } cases[] = {{1, 0.1f, 1}, {1.5f, 0.15f, 1.5f}, {3, 0.3f, 2}, {40, wing->maxVolume, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.times);
    // 40 s of steps let both values settle, whatever the case before left them at.
    for (int i = 0; i < 2000; ++i) wing->Step(true, Vec3(c.times * t, 0, 0), Vec3(10, 0, 0), 0.02f);
    EXPECT_NEAR(wind->Volume(), c.volume, 1e-3f);
    EXPECT_NEAR(wind->Pitch(), c.pitch * wing->startPitch, 1e-3f);
  }
  int steps = 0;
  // The wing still flies forwards fast enough, so it is the missing acceleration alone that fades
  // the sound out, starting from maxVolume.
  while (wind->IsPlaying() && steps < 5000) {
    wing->Step(true, Vec3(0), Vec3(10, 0, 0), 0.02f);
    ++steps;
  }
  EXPECT_FALSE(wind->IsPlaying());
  EXPECT_LE(wind->Volume(), AccelerationControlledAudio::kStopVolume);
}

}  // namespace
}  // namespace sw::test
