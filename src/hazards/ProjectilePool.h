#pragma once
// Spent cannon shots kept for the next shot instead of destroyed and made again: a level full of
// cannons then fires without making objects. One pool per scene (scene.GetSystem<ProjectilePool>()),
// keyed by template path; its projectiles go with the scene.
//
// A pooled projectile that is spent (Projectile::KillMe) is parked at the end of that frame: it
// stays active with its body registered in the physics world (switching it off and on would take
// the body out of the world and put it back at every shot), but still, asleep and far below the
// level, each in a place of its own so that parked shots never touch. Take brings it back as good
// as new (Projectile::Unpark). Projectiles made any other way (a plane's gun) are destroyed as
// before.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace sw {

class ProjectilePool : public SceneSystem {
 public:
  // Where parked shots wait: a row far below any level, kParkSpacing apart.
  static constexpr float kParkDepth = -20000;
  static constexpr float kParkSpacing = 4;

  explicit ProjectilePool(Scene& scene) : scene_(scene) {}

  // An active projectile of template `templatePath`: a parked one again, or a new copy of
  // `prototype` (which must be that template). Its placement is the caller's to set.
  SceneObject* Take(const std::string& templatePath, const SceneObject& prototype);
  // Parks `projectile` and keeps it for the next Take of its template.
  void Return(SceneObject& projectile, const std::string& templatePath);
  std::size_t IdleCount(const std::string& templatePath) const;
  // Projectiles this pool has made so far (each has its own parking place).
  int MadeCount() const { return made_; }

 private:
  Vec3 ParkingPlace(int slot) const;
  Scene& scene_;
  std::unordered_map<std::string, std::vector<Handle<SceneObject>>> idle_;
  std::unordered_map<const SceneObject*, int> slots_;  // each projectile's parking place
  int made_ = 0;
};

}  // namespace sw
