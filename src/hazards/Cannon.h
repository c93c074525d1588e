#pragma once
// A cannon: fires a projectile from its fire point on a fixed rhythm. The fire routine checks
// every 0.2 s of fixed-step time (at the end of a physics step) whether fireDelay seconds have passed since
// the last shot, so with a delay of 2 the shots come every 2.0 to 2.2 s. Each shot plays the fire sounds and
// effects, the reload sounds 0.4 s later, and launches a projectile from projectileTemplate at the fire point
// along its forward (z) axis at projectileVelocity; spent shots are pooled and fired again (ProjectilePool).
// Turning to lead a target is the work of an AimAtPredictive on the cannon (or its barrel).
//
// Before its first shot a cannon gives itself away: its fire effects flash warningLead seconds
// ahead of the shot (at the fire routine's tick), with no projectile.
//
// The rhythm runs on the physics steps, so a paused level (time scale 0) holds its fire, and a
// flight fires on the same steps whether its frames ran one, none or several steps each (a
// replay shows the shots of the flight). A cannon that starts with its level takes its first
// check at the end of its first step.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/render/ParticleSystem.h"

namespace sw {

class Cannon : public Component {
 public:
  SW_COMPONENT(Cannon)

  static constexpr float kTick = 0.2f;         // seconds between the fire routine's checks
  static constexpr float kReloadDelay = 0.4f;  // seconds from a shot to its reload sounds

  float fireDelay = 2;            // seconds between shots; typical 1.5 to 4
  float projectileVelocity = 15;  // muzzle speed, world units per second
  bool loopFromStart = true;      // start firing when the level starts
  float warningLead = 0.6f;       // seconds the warning flash comes before the first shot; 0: none
  std::vector<ObjectRef<AudioSource>> fireAudios;
  std::vector<ObjectRef<AudioSource>> reloadAudios;
  std::vector<ObjectRef<ParticleSystem>> fireParticles;
  std::string projectileTemplate;    // e.g. "Templates/Projectiles/CannonBall"; "" fires nothing
  ObjectRef<SceneObject> firePoint;  // the muzzle: position, rotation, forward axis; none = itself

  void Reflect(FieldVisitor& v) override {
    v("fireDelay", fireDelay);
    v("projectileVelocity", projectileVelocity);
    v("loopFromStart", loopFromStart);
    v("warningLead", warningLead);
    v("fireAudios", fireAudios);
    v("reloadAudios", reloadAudios);
    v("fireParticles", fireParticles);
    v("projectileTemplate", projectileTemplate);
    v("firePoint", firePoint);
  }
  // A negative fire delay or warning lead is refused.
  void Validate() const override;
  void Start() override;
  void AfterFixedStep() override;
  void OnDisable() override;

  // (Re)starts the fire routine: the first shot comes about fireDelay from now.
  void StartContinuousFire();
  void StopFire();
  bool IsFiring() const;
  // One shot now. Returns the projectile, or nullptr without a projectile template.
  SceneObject* ShootOnce();
  void SetVelocity(float newVelocity) { projectileVelocity = newVelocity; }
  void PlayReloadAudios();

  int ShotCount() const { return shots_; }
  // Warning flashes so far (one per start of the fire routine, before its first shot).
  int WarningCount() const { return warnings_; }

 private:
  // One check of the fire routine at fixed time `now`; the next comes kTick later.
  void FireCheck(double now);
  void BeginFire(double now);
  void PlayFireEffects();
  bool firing_ = false;
  bool startPending_ = false;  // firing from the next step's end (set by Start)
  bool warned_ = false;
  double lastShot_ = 0;
  double nextCheck_ = 0;
  int shots_ = 0;
  int warnings_ = 0;
  // The projectile template, kept from the last shot (templates live as long as the program).
  const SceneObject* prototype_ = nullptr;
  std::string prototypePath_;
};

}  // namespace sw
