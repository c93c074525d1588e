/*
 * Recycles projectiles per template path. Take pops the most recently returned one that still
 * exists and unparks it, or instantiates the prototype when none is left; Return parks a spent one
 * and adds it to the idle list.
 */
#include "hazards/ProjectilePool.h"

#include "hazards/Projectile.h"
#include "platform/core/SceneObject.h"

namespace sw {

SceneObject* ProjectilePool::Take(const std::string& templatePath, const SceneObject& prototype) {
  if (auto it = idle_.find(templatePath); it != idle_.end()) {
    auto& list = it->second;
    while (!list.empty()) {
      SceneObject* projectile = list.back().Get();
      list.pop_back();
      if (!projectile || projectile->IsBeingDestroyed()) continue;  // gone meanwhile
      projectile->SetActive(true);  // a no-op unless something switched it off meanwhile
      if (Projectile* p = projectile->GetComponentInChildren<Projectile>(true)) p->Unpark();
      return projectile;
    }
  }
  SceneObject* projectile = scene_.Instantiate(prototype);
  projectile->SetActive(true);
  // The stored path is what makes KillMe return this shot here rather than destroy it.
  if (Projectile* p = projectile->GetComponentInChildren<Projectile>(true)) p->SetPool(templatePath);
  slots_.emplace(projectile, made_++);
  return projectile;
}

Vec3 ProjectilePool::ParkingPlace(int slot) const {
  // Slot 3, for example, waits at x = 12, y = -20000.
  return Vec3(kParkSpacing * static_cast<float>(slot), kParkDepth, 0);
}

void ProjectilePool::Return(SceneObject& projectile, const std::string& templatePath) {
  const auto slot = slots_.find(&projectile);
  const Vec3 place = ParkingPlace(slot == slots_.end() ? made_++ : slot->second);
  if (Projectile* p = projectile.GetComponentInChildren<Projectile>(true)) p->Park(place);
  idle_[templatePath].emplace_back(&projectile);
}

std::size_t ProjectilePool::IdleCount(const std::string& templatePath) const {
  const auto it = idle_.find(templatePath);
  // Handles of destroyed projectiles still count until Take discards them.
  return it == idle_.end() ? 0 : it->second.size();
}

}  // namespace sw
