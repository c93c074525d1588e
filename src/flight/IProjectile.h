#pragma once
// What a gun needs of the projectile it fires: the damage it deals (a gun may override it).
// Implemented by GunProjectile, and by any projectile component of the hazards.
namespace sw {

class IProjectile {
 public:
  virtual ~IProjectile() = default;
  virtual void SetProjectileDamage(float newDamage) = 0;
  virtual float ProjectileDamage() const = 0;
};

}  // namespace sw
