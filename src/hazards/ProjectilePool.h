#pragma once
// Spent cannon shots kept for the next shot instead of destroyed and made again: a level full of
// cannons then fires without making objects. One pool per scene (scene.GetSystem<ProjectilePool>()),
// keyed by template path; its projectiles go with the scene.
//
// A pooled projectile that is spent (Projectile::KillMe) is switched off at the end of that frame
// and waits here; Take switches it on again, as good as new (its Projectile starts over in
// OnEnable). Projectiles made any other way (a plane's gun) are destroyed as before.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Scene.h"

namespace sw {

class ProjectilePool : public SceneSystem {
 public:
  explicit ProjectilePool(Scene& scene) : scene_(scene) {}

  // An active projectile of template `templatePath`: a spent one again, or a new copy of
  // `prototype` (which must be that template). Its placement is the caller's to set.
  SceneObject* Take(const std::string& templatePath, const SceneObject& prototype);
  // Switches `projectile` off and keeps it for the next Take of its template.
  void Return(SceneObject& projectile, const std::string& templatePath);
  std::size_t IdleCount(const std::string& templatePath) const;

 private:
  Scene& scene_;
  std::unordered_map<std::string, std::vector<Handle<SceneObject>>> idle_;
};

}  // namespace sw
