#pragma once
// A gun carried by a part template: after the plane is launched, a positive value of the part's
// control axis fires it, at most once per fireCooldown seconds while ammo lasts.
//
// Projectiles are created from projectileTemplate at the fire point; giving them their velocity
// (the plane root's body velocity plus the fire point's x axis × projectileVelocity) and the
// damage override needs rigid bodies and goes through PlaneLinks::launchProjectile.
// Every shot plays the fire sounds and fire particles (a muzzle flash); the reload sounds follow
// 0.1 s later.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "platform/render/ParticleSystem.h"

namespace sw {

class PlanePart;
class SceneObject;

class GunPart : public Component {
 public:
  SW_COMPONENT(GunPart)

  Handle<PlanePart> planePart;
  float fireCooldown = 0.5f;      // seconds between shots; typical 0.2 to 1
  float projectileVelocity = 20;  // muzzle speed, world units per second
  float overrideDamage = 0;       // damage given to the projectile when overrideDmg is set
  std::int32_t ammo = std::numeric_limits<std::int32_t>::max();  // shots left
  bool overrideDmg = false;  // give projectiles overrideDamage instead of their own damage
  std::vector<ObjectRef<AudioSource>> fireAudios;
  std::vector<ObjectRef<AudioSource>> reloadAudios;
  std::vector<ObjectRef<ParticleSystem>> fireParticles;
  std::string projectileTemplate;    // template path, e.g. "Templates/Projectiles/Bullet"; "" = none
  ObjectRef<SceneObject> firePoint;  // the muzzle: its position, rotation and x axis
  // Game time of the last shot, seconds. Kept in double like the game time: the cooldown then ends
  // on the same step however long the game has run (a float of the game time rounds the comparison
  // differently late in a session, and a replayed flight would fire on other steps).
  double lastShotTime = 0;
  Event<> FiredEvent;            // raised at every shot
  bool isPlaneLaunched = false;  // set by the first PlaneLaunchedEvent

  void Reflect(FieldVisitor& v) override {
    v("fireCooldown", fireCooldown);
    v("projectileVelocity", projectileVelocity);
    v("overrideDamage", overrideDamage);
    v("ammo", ammo);
    v("overrideDmg", overrideDmg);
    v("fireAudios", fireAudios);
    v("reloadAudios", reloadAudios);
    v("fireParticles", fireParticles);
    v("projectileTemplate", projectileTemplate);
    v("firePoint", firePoint);
  }
  void Start() override;
  void FixedUpdate() override;

  // Fires when the cooldown has passed and ammo is left.
  void AttemptFire();
  // One shot: FiredEvent, the fire sounds and particles, the reload call 0.1 s later, a projectile from
  // projectileTemplate at the fire point handed to PlaneLinks::launchProjectile. Returns the projectile, or
  // nullptr when the gun has no projectile template.
  SceneObject* Fire();
  // Plays the reload sounds.
  void PlayReloadAudios();
  // Number of reload calls so far (the reload sounds' trigger; read by tests).
  int ReloadCount() const { return reloadCount_; }

 private:
  int reloadCount_ = 0;
};

}  // namespace sw
