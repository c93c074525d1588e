#pragma once
// The scene's music: endless shuffled clips of one theme, faded out and swapped for another theme
// when a scene asks (BackgroundMusicOverride).
//
// Before its first frame the player starts the playlist of its current theme (Happy unless a
// theme change came first): a random clip of the list, then the next one each time a clip has
// played to its end, wrapping round. PlayMusic(theme) does nothing for the theme already playing;
// for another it fades the volume out (volume = lerp(volume, 0, frame time × fadeOutSpeed) each
// frame until it is at most 0.01), stops the playlist, puts the volume back to where it was at
// the start and plays the new theme's list from a random clip. A theme with no clips plays
// nothing and says so once in the log.
//
// One per scene (Instance() makes an object "BackgroundMusicPlayer" with it when none is there);
// it plays through the AudioSource on its own object, adding one if the object has none. Fades and
// clip lengths run in unscaled time, so the music goes on behind a dialog that freezes the game.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/core/Service.h"

namespace sw {

class AudioSource;

enum class MusicType {
  Medieval = 0,
  AsianCalm = 1,
  AsianBattle = 2,
  Western = 3,
  WesternBattle = 4,
  WorldWar = 5,
  Happy = 6,
  ScaryClips = 7,
};
inline constexpr int kMusicTypeCount = 8;

class BackgroundMusicPlayer : public Service<BackgroundMusicPlayer> {
 public:
  SW_COMPONENT(BackgroundMusicPlayer)

  static constexpr const char* kPlaylistRoutine = "PlayBackgroundMusic";
  static constexpr const char* kThemeRoutine = "ChangeTheme";
  static constexpr float kSilentVolume = 0.01f;  // a fade ends at or below this volume

  // Clip names (resources/Sounds) of each theme; by default the game's own two clips a theme.
  std::vector<std::string> medievalClips{"Music/Medieval1", "Music/Medieval2"};
  std::vector<std::string> asianCalmClips{"Music/AsianCalm1", "Music/AsianCalm2"};
  std::vector<std::string> asianBattleClips{"Music/AsianBattle1", "Music/AsianBattle2"};
  std::vector<std::string> westernCalmClips{"Music/Western1", "Music/Western2"};
  std::vector<std::string> westernBattleClips{"Music/WesternBattle1", "Music/WesternBattle2"};
  std::vector<std::string> worldWarClips{"Music/WorldWar1", "Music/WorldWar2"};
  std::vector<std::string> happyClips{"Music/Happy1", "Music/Happy2"};
  std::vector<std::string> scaryClips{"Music/Scary1", "Music/Scary2"};
  float fadeOutSpeed = 5;  // per second; 5 fades to silence in about a second

  // Code state.
  std::vector<std::string> playingClips;  // the list now in use
  MusicType currentPlayingType = MusicType::Happy;
  Handle<AudioSource> audioPlayer;
  float maxVolume = 1;  // the source's volume when the player woke

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  // Starts the theme change to `musicType` (replacing one still fading).
  void PlayMusic(MusicType musicType);
  // The theme change itself; callers may start it on the player and wait for it.
  Routine ChangeTheme(MusicType musicType);
  // The clip list `musicType` selects.
  const std::vector<std::string>& ClipsOf(MusicType musicType) const;

 private:
  Routine PlayBackgroundMusic();
  Routine FadeOutMusic();
  std::array<bool, kMusicTypeCount> warnedEmpty_{};
};

// Asks the scene's music player, before the first frame, for this scene's theme.
class BackgroundMusicOverride : public Component {
 public:
  SW_COMPONENT(BackgroundMusicOverride)

  MusicType musicToPlay = MusicType::Happy;

  void Reflect(FieldVisitor& v) override { v("musicToPlay", musicToPlay); }
  void Validate() const override;
  void Start() override;
};

}  // namespace sw
