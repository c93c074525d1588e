#pragma once
// What a part shows and sounds when it is repaired, damaged, hits something or breaks off.
//
// From before its first frame until it is destroyed it listens to its part (partToMonitor, or the
// nearest PlanePart on its object or above):
//   repaired   repair particles at this effect object, repair sounds;
//   damaged    damage particles (sparks) at the impact point, damage sounds;
//   collided   collision particles at the contact point every time; collision sounds at most
//              once every 1.5 s;
//   destroyed  (the first time only) destruction sounds at once; 1.5 s later destruction
//              particles at this effect object, which is taken off the part so that it outlives
//              it (and is removed itself 3 s after that), and the part's object is removed.
// Playing a sound gives it pitch 1, or a random pitch in [0.8, 1.2] with randomPitch. Playing
// particles moves each system to the point and starts it.
//
// The effect object is best a child of the part ("FX") carrying the particle systems and sound
// sources as its own children, so that they go on after the part is removed.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class AudioSource;
class ParticleSystem;
class PlanePart;

class PlanePartFX : public Component {
 public:
  SW_COMPONENT(PlanePartFX)

  static constexpr float kCollisionSoundCooldown = 1.5f;  // seconds between collision sounds
  static constexpr float kDestroyDelay = 1.5f;            // seconds from breaking to removal
  static constexpr float kEffectLinger = 3;               // seconds the effect object outlives it
  static constexpr const char* kDestroyInvoke = "DestroyPart";

  bool randomPitch = true;
  std::vector<ObjectRef<ParticleSystem>> repairParticleSystems;
  std::vector<ObjectRef<ParticleSystem>> damageParticleSystems;
  std::vector<ObjectRef<ParticleSystem>> collisionParticleSystems;
  std::vector<ObjectRef<ParticleSystem>> destroyedParticleSystems;
  std::vector<ObjectRef<AudioSource>> repairAudios;
  std::vector<ObjectRef<AudioSource>> damageAudios;
  std::vector<ObjectRef<AudioSource>> collisionAudios;
  std::vector<ObjectRef<AudioSource>> destroyedAudios;
  ObjectRef<PlanePart> partToMonitor;  // none: the nearest on this object or above

  // Code state.
  double collisionSoundCooldownStamp = 0;  // game time from which a collision may sound again
  bool isDestroying = false;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void OnRepair(float amount);
  void OnDamaged(float durabilityLoss, Vec3 impactPosition);
  void OnCollided(Vec3 position);
  void OnPartDestroyed();

  // The part listened to (none before Start or once it is gone).
  PlanePart* MonitoredPart() const { return part_.Get(); }

 private:
  static void PlayParticleSystems(const std::vector<ObjectRef<ParticleSystem>>& systems, Vec3 fromPosition);
  void PlayAudios(const std::vector<ObjectRef<AudioSource>>& sources) const;
  void DestroyPart();

  Handle<PlanePart> part_;
};

}  // namespace sw
