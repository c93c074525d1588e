#pragma once
// A volume of wind that swings back and forth over a cycle. The zone's collider is made a
// trigger; every 0.2 s of fixed-step time (at the end of a physics step, from the zone's first
// step on, so a flight meets the same gusts however its frames fell) the wind is windSpeedOverTime(phase) ×
// maxWindMeterPerSecond along the zone's up axis, phase = time into the cycle ÷ cycleTimeSeconds, and every
// flying plane inside feels it as one of its wind sources (PlaneRootPhysics::SetWindSpeed). The zone's
// particle force field blows its particles with the wind and its sound rises in pitch with it.
// A plane that leaves gets this zone's wind taken away at once; other zones' winds stay.
//
// With the default curve the wind blows up the zone's axis for the first half of each 60 s
// cycle (peak 2 at a quarter) and against it for the second half.
#include <vector>

#include "flight/PlaneRootPhysics.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/render/ParticleSystem.h"
#include "shared/EventAggregator.h"

namespace sw {

class WindZone : public Component {
 public:
  SW_COMPONENT(WindZone)

  static constexpr float kTick = 0.2f;  // seconds between wind updates

  float maxWindMeterPerSecond = 2;  // peak wind, world units per second
  float fullVolumeWindSpeed = 10;   // wind at which the sound's pitch has risen by 0.5
  float cycleTimeSeconds = 60;      // length of one swing back and forth
  Curve windSpeedOverTime{{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}};
  ObjectRef<AudioSource> windSound;
  ObjectRef<ParticleForceField> particleForceField;  // none: the first one in the zone's subtree
  float startVolume = 1;
  float startPitch = 1;
  double resetTime = 0;  // game time at which the current cycle ends
  Vector3Event WindChangedEvent;
  Vec3 currentWind{0};

  void Reflect(FieldVisitor& v) override {
    v("maxWindMeterPerSecond", maxWindMeterPerSecond);
    v("fullVolumeWindSpeed", fullVolumeWindSpeed);
    v("cycleTimeSeconds", cycleTimeSeconds);
    v("windSpeedOverTime", windSpeedOverTime);
    v("windSound", windSound);
    v("particleForceField", particleForceField);
  }
  // A cycle time of 0 or less (the phase would divide by it) or a negative full-volume wind is
  // refused.
  void Validate() const override;
  void Start() override;
  void AfterFixedStep() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDestroy() override;

  // One update of the wind at game time `now` (the routine's body; tests drive it directly).
  void UpdateWind(double now);
  // Gives every plane in the list `wind` (x, y) from this zone; drops planes that are gone.
  void SetWindSpeedOnPlanes(std::vector<Handle<PlaneRootPhysics>>& planes, Vec3 wind);
  void SetWindSound(float percentage);
  void UpdateParticleForceField(ParticleForceField* field, Vec3 wind) const;

  // The flying planes inside the zone.
  const std::vector<Handle<PlaneRootPhysics>>& PlanesInTrigger() const { return planesInTrigger_; }

 private:
  bool blowing_ = false;  // the first update comes at the end of the zone's first step
  bool firstUpdatePending_ = false;
  double nextUpdate_ = 0;
  std::vector<Handle<PlaneRootPhysics>> planesInTrigger_;
  std::vector<int> collidersInside_;  // per plane: how many of its colliders are in the zone
};

}  // namespace sw
