#pragma once
// What a gun needs of the projectile it fires: the damage it deals (a gun may override it) and
// the plane that fired it, which its shots never hurt. Implemented by the hazards' Projectile,
// the one projectile of the game (cannon balls and gun shots alike).
namespace sw {

class SceneObject;

class IProjectile {
 public:
  virtual ~IProjectile() = default;
  virtual void SetProjectileDamage(float newDamage) = 0;
  virtual float ProjectileDamage() const = 0;
  // The root of the plane or cannon that fired it; contacts with anything under it are ignored.
  virtual void SetShooter(SceneObject* shooterRoot) = 0;
};

}  // namespace sw
