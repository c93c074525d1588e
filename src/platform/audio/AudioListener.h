#pragma once
// The ear of the game: the master volume, and where spatial sources are heard from.
//
// The volume is global (one listener per game) and kept across scenes and device changes; the
// settings screen and the camera set it from the "MasterVolume" preference. An AudioListener
// component on the camera moves the ear with it every frame; sources are heard from its right
// side when they lie along its transform's Right() axis. Without one the ear stays at the origin.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sw {

class AudioListener : public Component {
 public:
  SW_COMPONENT(AudioListener)

  // Master volume 0..1 (1 is full volume, 0 silence). Values outside are clamped; NaN is 0.
  static void SetVolume(float volume);
  static float Volume();

  // Places the ear by hand; `right` and `up` are its axes in world space (unit length).
  static void SetPose(const Vec3& position, const Vec3& right, const Vec3& up);
  static Vec3 Position();

  void OnEnable() override;
  void LateUpdate() override;
};

}  // namespace sw
