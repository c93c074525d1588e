#pragma once
// The short signal sounds of a scene: a won or failed level, money paid or earned, a part sold.
//
// Before its first frame the player copies its clip list into a table by kind, then listens on the
// event bus: LevelEndedEvent plays RewardSound when the level was won and FailSound when it was
// lost; PlayerMoneyModifiedEvent with an amount other than 0, and every PartSoldEvent, play
// PaySound. Playing sets the clip on the one sound source and starts it, cutting off the sound
// before. A kind with no clip plays nothing.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Record.h"
#include "platform/core/Reflect.h"

namespace sw {

class AudioSource;
class SceneObject;

enum class AudioClipType {
  RewardSound = 0,
  FailSound = 1,
  PaySound = 2,
};
inline constexpr int kAudioClipTypeCount = 3;

struct AudioClipDictionary {
  AudioClipType audioClipType = AudioClipType::RewardSound;
  std::string audioClip;  // clip name in resources/Sounds, e.g. "LevelWon"
  SW_RECORD(audioClipType, audioClip)
};

class GlobalAudioPlayer : public Component {
 public:
  SW_COMPONENT(GlobalAudioPlayer)

  ObjectRef<AudioSource> audioSource;  // none: the source on this object
  std::vector<AudioClipDictionary> audioClips;
  // Filled before the first frame: the clip name of each kind ("" = none).
  std::array<std::string, kAudioClipTypeCount> audioClipsDictionary{};

  void Reflect(FieldVisitor& v) override {
    v("audioSource", audioSource);
    v("audioClips", audioClips);
  }
  // A kind listed twice, or a kind outside AudioClipType, is refused.
  void Validate() const override;
  void Start() override;

  void PlayLevelCompleteSound(bool wasCompleted);
  void PlayPaySound();
  void Play(AudioClipType type);

 private:
  void OnMoneyModified(float amount);
  void OnPartSold(SceneObject* part);
};

}  // namespace sw
