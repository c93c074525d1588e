/*
 * Plays music with two named routines on one AudioSource: the playlist routine steps through a
 * copy of the current theme's clips, and the theme routine fades the source out, ends that
 * playlist and launches a new one. Awake has to run first, since it supplies the source and the
 * volume that a fade puts back. The override component only hands its theme to the player, whose
 * own Start steps back when either routine is already running.
 */
#include "presentation/BackgroundMusicPlayer.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "presentation/EffectMath.h"

namespace sw {

SW_REGISTER_COMPONENT(BackgroundMusicPlayer)
SW_REGISTER_COMPONENT(BackgroundMusicOverride)

namespace {
constexpr float kShortestClipWait = 0.5f;  // seconds before trying the next clip of a silent one
// An enum read from a number can hold values with no name, so the range is checked on the integer:
// 0 and 7 pass, -1 and 8 do not.
bool KnownMusicType(MusicType type) {
  const int value = static_cast<int>(type);
  return value >= 0 && value < kMusicTypeCount;
}
}  // namespace

void BackgroundMusicPlayer::Reflect(FieldVisitor& v) {
  v("medievalClips", medievalClips);
  v("asianCalmClips", asianCalmClips);
  v("asianBattleClips", asianBattleClips);
  v("westernCalmClips", westernCalmClips);
  v("westernBattleClips", westernBattleClips);
  v("worldWarClips", worldWarClips);
  v("happyClips", happyClips);
  v("scaryClips", scaryClips);
  v("fadeOutSpeed", fadeOutSpeed);
}

void BackgroundMusicPlayer::Awake() {
  Service<BackgroundMusicPlayer>::Awake();
  AudioSource* source = GetComponent<AudioSource>();
  if (!source) source = Object().AddComponent<AudioSource>();
  // The playlist routine decides when the next clip starts, so the source must not repeat a clip
  // by itself.
  source->SetLoop(false);
  audioPlayer = Handle<AudioSource>(source);
  maxVolume = source->Volume();
}

void BackgroundMusicPlayer::Start() {
  // A theme asked for before this first frame has its own playlist coming.
  if (IsRoutineRunning(kThemeRoutine) || IsRoutineRunning(kPlaylistRoutine)) return;
  playingClips = ClipsOf(currentPlayingType);
  StartRoutine(kPlaylistRoutine, PlayBackgroundMusic());
}

// A value outside the enum ends at happyClips, just as Happy does. Without a default label, a
// compiler can warn when a new MusicType has no case.
const std::vector<std::string>& BackgroundMusicPlayer::ClipsOf(MusicType musicType) const {
  switch (musicType) {
    case MusicType::Medieval:
      return medievalClips;
    case MusicType::AsianCalm:
      return asianCalmClips;
    case MusicType::AsianBattle:
      return asianBattleClips;
    case MusicType::Western:
      return westernCalmClips;
    case MusicType::WesternBattle:
      return westernBattleClips;
    case MusicType::WorldWar:
      return worldWarClips;
    case MusicType::ScaryClips:
      return scaryClips;
    case MusicType::Happy:
      break;
  }
  return happyClips;
}

void BackgroundMusicPlayer::PlayMusic(MusicType musicType) {
  StopRoutine(kThemeRoutine);
  StartRoutine(kThemeRoutine, ChangeTheme(musicType));
}

Routine BackgroundMusicPlayer::ChangeTheme(MusicType musicType) {
  if (musicType == currentPlayingType) co_return;
  currentPlayingType = musicType;
  co_await FadeOutMusic();
  playingClips = ClipsOf(musicType);
  // The playlist runs under its own name, so it goes on after this routine ends and a later fade
  // can stop it.
  StartRoutine(kPlaylistRoutine, PlayBackgroundMusic());
}

Routine BackgroundMusicPlayer::FadeOutMusic() {
  AudioSource* source = audioPlayer.Get();
  while (source && source->IsPlaying() && source->Volume() > kSilentVolume) {
    // Each step removes a share of what is left. At 60 frames a second and speed 5 the share is
    // 5/60, so volume 1 falls to 0.917, then 0.840, and passes 0.01 after 53 frames, about 0.9 s.
    source->SetVolume(fx::Lerp01(source->Volume(), 0, Time::UnscaledDeltaTime() * fadeOutSpeed));
    co_await NextFrame();
    // The source may be destroyed during the wait, so the pointer is fetched again from the
    // handle.
    source = audioPlayer.Get();
  }
  // The playlist keeps running through the fade and is stopped first, so it cannot start another
  // clip. The volume returns only after Stop, or the old clip would be heard at full volume again.
  StopRoutine(kPlaylistRoutine);
  if (source) {
    source->Stop();
    source->SetVolume(maxVolume);
  }
}

Routine BackgroundMusicPlayer::PlayBackgroundMusic() {
  if (playingClips.empty()) {
    const auto type = static_cast<std::size_t>(currentPlayingType);
    // A negative type becomes a huge size_t, so this one comparison keeps both ends of the range
    // out of the array.
    if (type < warnedEmpty_.size() && !warnedEmpty_[type]) {
      warnedEmpty_[type] = true;
      Log::Warning("BackgroundMusicPlayer: music theme " + std::to_string(type) +
                   " has no clips; the scene plays no music");
    }
    co_return;
  }
  std::size_t index = static_cast<std::size_t>(fx::RandomIndex(static_cast<int>(playingClips.size())));
  for (;;) {
    AudioSource* source = audioPlayer.Get();
    if (!source || playingClips.empty()) co_return;
    if (index >= playingClips.size()) index = 0;
    source->SetClip(playingClips[index]);
    source->Play();
    const auto clip = source->Clip();
    // Pitch changes the playing speed: a 3 s clip at pitch 1.5 is over after 2 s. A missing clip
    // counts as 0 s and gets the shortest wait, which keeps the loop from spinning without a
    // pause.
    const float seconds = clip ? clip->Length() / source->Pitch() : 0.0f;
    co_await WaitRealSeconds(seconds > kShortestClipWait ? seconds : kShortestClipWait);
    index = (index + 1) % playingClips.size();
  }
}

void BackgroundMusicOverride::Validate() const {
  if (!KnownMusicType(musicToPlay))
    throw FieldError("musicToPlay", "unknown music theme " + std::to_string(static_cast<int>(musicToPlay)) +
                                        "; use 0 to 7 (Medieval ... ScaryClips)");
}

void BackgroundMusicOverride::Start() {
  if (!KnownMusicType(musicToPlay)) return;
  BackgroundMusicPlayer::Instance().PlayMusic(musicToPlay);
}

}  // namespace sw
