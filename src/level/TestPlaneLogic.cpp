/*
 * Puts the last plane into the test scene when it starts, hands it straight to the launch points,
 * and only then announces it, so listeners find the launch points already set. The button's click
 * leads back through LevelExit.
 */
#include "level/TestPlaneLogic.h"

#include "flight/LastPlaneTracker.h"
#include "level/LevelExit.h"
#include "level/ShootLaunchControl.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(TestPlaneLogic)

void TestPlaneLogic::Reflect(FieldVisitor& v) {
  v("spawnPoint", spawnPoint);
  v("returnButton", returnButton);
}

void TestPlaneLogic::Start() {
  const SceneObject* spawn = spawnPoint.Get();
  // Without a spawn point the plane appears at this object's own position.
  const Vec3 at = spawn ? spawn->GetTransform().Position() : GetTransform().Position();
  SceneObject* root = LastPlaneTracker::Instance().LoadLastPlane(Vec2(at), false);
  // The test plane is not the active plane: the launch point is told which plane to throw.
  if (root)
    for (ShootLaunchControl* launch : GetScene()->FindComponents<ShootLaunchControl>())
      launch->planeToLaunch = root->GetHandle();
  // Raised even when no plane was loaded, so listeners must accept null.
  EventAggregator::Instance().TestPlaneCreatedEvent.Invoke(root);
  if (Button* button = returnButton.Get()) Listen(button->onClick, [this] { LoadWorkshopLevel(); });
}

void TestPlaneLogic::LoadWorkshopLevel() {
  LevelExit::ReturnToWorkshop();
}

}  // namespace sw
