/*
 * Connects the plane model to flight by storing two local functions in the shared PlaneLinks,
 * after ActivePlaneManager has installed its own links. Those functions run later, when the links
 * are called, and work only on the gun, projectile or part passed in.
 */
#include "flight/FlightLinks.h"

#include "flight/ActivePlaneManager.h"
#include "flight/IProjectile.h"
#include "plane/GunPart.h"
#include "plane/PlaneLinks.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sw {

namespace {

void LaunchProjectile(GunPart& gun, SceneObject& projectile) {
  SceneObject& root = gun.GetTransform().Root().Object();
  const Rigidbody* rootBody = root.GetComponent<Rigidbody>();
  // A root without a body counts as standing still, so the shot gets muzzle speed alone.
  const Vec3 rootVelocity = rootBody ? rootBody->Velocity() : Vec3(0);
  const SceneObject* muzzle = gun.firePoint.Object();
  const Vec3 muzzleAxis = (muzzle ? muzzle->GetTransform() : gun.GetTransform()).Right();
  for (IProjectile* carrier : projectile.GetComponentsInChildren<IProjectile>(true)) {
    carrier->SetShooter(&root);
    if (gun.overrideDmg) carrier->SetProjectileDamage(gun.overrideDamage);
  }
  if (Rigidbody* body = projectile.GetComponentInChildren<Rigidbody>(true))
    body->SetVelocity(rootVelocity + muzzleAxis * gun.projectileVelocity);
}

void ScaleBoxColliders(SceneObject& part, Vec3 ratio) {
  for (BoxCollider* box : part.GetComponents<BoxCollider>()) {
    // The centre keeps the ratio's sign while the size is made positive: an x ratio of -2 turns
    // centre 0.5 into -1 and size 1 into 2.
    box->SetCenter(box->Center() * ratio);
    box->SetSize(glm::abs(box->Size() * ratio));
  }
}

}  // namespace

void InstallFlightLinks() {
  ActivePlaneManager::InstallPlaneLinks();
  PlaneLinks& links = PlaneLinks::Get();
  links.launchProjectile = LaunchProjectile;
  links.scaleBoxColliders = ScaleBoxColliders;
}

}  // namespace sw
