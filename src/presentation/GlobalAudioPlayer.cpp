/*
 * Turns game events into sounds through a table with one clip name per kind. Start fills the table
 * before it subscribes, and the handlers then only choose a kind and leave the rest to Play.
 */
#include "presentation/GlobalAudioPlayer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(GlobalAudioPlayer)

void GlobalAudioPlayer::Validate() const {
  std::array<bool, kAudioClipTypeCount> seen{};
  for (std::size_t i = 0; i < audioClips.size(); ++i) {
    const int type = static_cast<int>(audioClips[i].audioClipType);
    const std::string member = "audioClips[" + std::to_string(i) + "].audioClipType";
    if (type < 0 || type >= kAudioClipTypeCount)
      throw FieldError(member, "unknown sound kind " + std::to_string(type) +
                                   "; use 0 (RewardSound), 1 (FailSound) or 2 (PaySound)");
    // The range check above must come first, because the kind is used as an index here. Kinds 0,
    // 2, 0 fail at entry 2, and the error names audioClips[2].
    if (seen[static_cast<std::size_t>(type)])
      throw FieldError(member,
                       "sound kind " + std::to_string(type) + " is listed twice; give each kind one clip");
    seen[static_cast<std::size_t>(type)] = true;
  }
}

void GlobalAudioPlayer::Start() {
  // Scene files are checked by Validate when they load; a list made in code keeps its first clip
  // of each kind.
  for (const AudioClipDictionary& entry : audioClips) {
    const int type = static_cast<int>(entry.audioClipType);
    if (type < 0 || type >= kAudioClipTypeCount) continue;
    std::string& slot = audioClipsDictionary[static_cast<std::size_t>(type)];
    // An entry with an empty clip name does not claim its slot, so a later entry of the same kind
    // can still fill it.
    if (slot.empty()) slot = entry.audioClip;
  }
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.LevelEndedEvent, &GlobalAudioPlayer::PlayLevelCompleteSound);
  Listen(bus.PlayerMoneyModifiedEvent, &GlobalAudioPlayer::OnMoneyModified);
  Listen(bus.PartSoldEvent, &GlobalAudioPlayer::OnPartSold);
}

void GlobalAudioPlayer::PlayLevelCompleteSound(bool wasCompleted) {
  Play(wasCompleted ? AudioClipType::RewardSound : AudioClipType::FailSound);
}

void GlobalAudioPlayer::PlayPaySound() {
  Play(AudioClipType::PaySound);
}

void GlobalAudioPlayer::OnMoneyModified(float amount) {
  // The sign does not matter: earning 50 and paying 50 sound the same.
  if (amount != 0) PlayPaySound();
}

void GlobalAudioPlayer::OnPartSold(SceneObject*) {
  PlayPaySound();
}

// The kind indexes the table directly, so callers must pass one of the named AudioClipType values.
void GlobalAudioPlayer::Play(AudioClipType type) {
  const std::string& clip = audioClipsDictionary[static_cast<std::size_t>(type)];
  if (clip.empty()) return;
  AudioSource* source = audioSource.Get() ? audioSource.Get() : GetComponent<AudioSource>();
  if (!source) return;
  // The clip is set only when the source holds another one; Play is called either way, so a
  // repeated signal is heard again.
  if (source->ClipName() != clip) source->SetClip(clip);
  source->Play();
}

}  // namespace sw
