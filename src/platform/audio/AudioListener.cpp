#include "platform/audio/AudioListener.h"

#include <cmath>

#include "platform/audio/OpenAl.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace sw {
namespace {

struct ListenerState {
  float volume = 1;
  Vec3 position{0};
  Vec3 right{1, 0, 0};
  Vec3 up{0, 1, 0};
};

ListenerState& Listener() {
  static ListenerState state;
  return state;
}

}  // namespace

void AudioListener::SetVolume(float volume) {
  if (std::isnan(volume)) volume = 0;
  Listener().volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
  if (audio_detail::EnsureContext()) audio_detail::ApplyListener();
}

float AudioListener::Volume() {
  return Listener().volume;
}

void AudioListener::SetPose(const Vec3& position, const Vec3& right, const Vec3& up) {
  ListenerState& s = Listener();
  s.position = position;
  s.right = right;
  s.up = up;
  if (audio_detail::EnsureContext()) audio_detail::ApplyListener();
}

Vec3 AudioListener::Position() {
  return Listener().position;
}

void AudioListener::OnEnable() {
  LateUpdate();
}

void AudioListener::LateUpdate() {
  const Transform& t = GetTransform();
  SetPose(t.Position(), t.Right(), t.Up());
}

namespace audio_detail {

void ApplyListener() {
  const ListenerState& s = Listener();
  alListenerf(AL_GAIN, s.volume);
  alListener3f(AL_POSITION, s.position.x, s.position.y, s.position.z);
  // OpenAL takes the facing ("at") and up vectors and puts the right ear along at x up. Facing
  // up x right makes that our right axis, whichever way the camera's own convention looks.
  const Vec3 at = glm::cross(s.up, s.right);
  const ALfloat orientation[] = {at.x, at.y, at.z, s.up.x, s.up.y, s.up.z};
  alListenerfv(AL_ORIENTATION, orientation);
  alGetError();
}

}  // namespace audio_detail

SW_REGISTER_COMPONENT(AudioListener)

}  // namespace sw
