/*
 * Stages a short flight: Start loads and launches a plane and notes the game time, Update fires
 * the damage and the break once each when their delays have passed, and LateUpdate places the
 * camera. All of them depend on the handle to the plane's root. If loading throws or yields
 * nothing, the handle stays empty and the later calls do nothing.
 */
#include "presentation/EffectsShowcase.h"

#include <exception>

#include "flight/ActivePlaneManager.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualAxes.h"
#include "platform/render/Camera.h"

namespace sw {

SW_REGISTER_COMPONENT(EffectsShowcase)

void EffectsShowcase::Start() {
  const Vec3 at = GetTransform().Position();
  SceneObject* root = nullptr;
  try {
    root = PlaneTreePersistence::Instance().LoadPremadePlane(premadePlane, Vec2(at), true);
  } catch (const std::exception& e) {
    Log::Error("EffectsShowcase: the premade plane '" + premadePlane + "' could not be loaded: " + e.what());
    return;
  }
  if (!root) return;
  root_ = Handle<SceneObject>(root);
  ActivePlaneManager::Instance().SimulatePhysics(true, launchVelocity, root, true);
  if (!throttleAxis.empty()) VirtualAxes::Set(throttleAxis, 1);
  launchedAt_ = Time::GameTime();
}

// Searches the plane anew on each call, so the break does not rely on a pointer kept from the
// damage step. Returns null when the plane is gone or no part matches.
SceneObject* EffectsShowcase::PartToBreak() const {
  SceneObject* root = root_.Get();
  if (!root) return nullptr;
  SceneObject* found = nullptr;
  root->VisitSubtree([&](SceneObject& o) {
    if (const PlanePart* part = o.GetComponent<PlanePart>(); part && part->data.TemplateName == breakTemplate)
      found = &o;
    return !found;
  });
  return found;
}

void EffectsShowcase::Update() {
  if (!root_.Get()) return;
  const double since = Time::GameTime() - launchedAt_;
  if (!damaged_ && damageAt >= 0 && since >= damageAt) {
    // Set before the search, so a plane without a matching part is tried once and not on each
    // frame.
    damaged_ = true;
    if (SceneObject* part = PartToBreak())
      part->GetComponent<PlanePart>()->DoDamage(20, part->GetTransform().Position());
  }
  if (!broken_ && breakAt >= 0 && since >= breakAt) {
    broken_ = true;
    if (SceneObject* part = PartToBreak()) part->GetComponent<PlanePart>()->DestroyPart();
  }
}

void EffectsShowcase::LateUpdate() {
  const SceneObject* root = root_.Get();
  Camera* camera = Camera::Main();
  if (!root || !camera) return;
  // The offset is not turned with the plane: a root at (10, 5, 0) puts the camera at (8.8, 5.5,
  // -6) by default, whatever way the plane points.
  camera->GetTransform().SetPosition(root->GetTransform().Position() + cameraOffset);
}

}  // namespace sw
