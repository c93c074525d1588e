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
      projectile->SetActive(true);
      return projectile;
    }
  }
  SceneObject* projectile = scene_.Instantiate(prototype);
  projectile->SetActive(true);
  for (Projectile* p : projectile->GetComponentsInChildren<Projectile>(true)) p->SetPool(templatePath);
  return projectile;
}

void ProjectilePool::Return(SceneObject& projectile, const std::string& templatePath) {
  projectile.SetActive(false);
  idle_[templatePath].emplace_back(&projectile);
}

std::size_t ProjectilePool::IdleCount(const std::string& templatePath) const {
  const auto it = idle_.find(templatePath);
  return it == idle_.end() ? 0 : it->second.size();
}

}  // namespace sw
