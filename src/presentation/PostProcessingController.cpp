/*
 * Writes the focus range of the shared depth-of-field settings from how far the camera is from the
 * plane. Start looks up the profile's effect, copies its radius and the player's preference once,
 * sets a first focus and leaves later updates to a timed routine. dofSetting ties the two ends of
 * the component's life together: it stays at -1 when Start found no effect, and OnDestroy then
 * leaves the shared settings alone.
 */
#include "presentation/PostProcessingController.h"

#include <cmath>

#include "flight/ActivePlaneManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessing.h"

namespace sw {

SW_REGISTER_COMPONENT(PostProcessingController)

namespace {
// Negative because z / forward z is negative for a camera looking toward the z = 0 plane. At z =
// -8 with forward z 0.8 the quotient is -10 and the focus distance 12.5.
constexpr float kUnfocusedFactor = -1.25f;  // focus distance per unit of camera z along its view

int FindDepthOfField(const PostProcessProfile& profile) {
  for (std::size_t i = 0; i < profile.effects.size(); ++i)
    if (profile.effects[i].type == "DepthOfField") return static_cast<int>(i);
  return -1;
}
}  // namespace

void PostProcessingController::Validate() const {
  const int index = FindDepthOfField(volumeProfile);
  if (index < 0)
    throw FieldError("volumeProfile.effects",
                     "the post-processing profile has no \"DepthOfField\" effect to focus; add "
                     "{\"type\": \"DepthOfField\"} to its effects");
  const PostProcessEffect& effect = volumeProfile.effects[static_cast<std::size_t>(index)];
  if (effect.mode != "Gaussian")
    throw FieldError("volumeProfile.effects[" + std::to_string(index) + "].mode",
                     "depth-of-field mode \"" + effect.mode + "\" is not known; use \"Gaussian\"");
}

bool PostProcessingController::Enabled() {
  return PreferenceStore::Instance().GetInt(kPreference, 1) != 0;
}

void PostProcessingController::Start() {
  dofSetting = FindDepthOfField(volumeProfile);
  if (dofSetting < 0) {
    Log::Error("PostProcessingController on '" + ObjectRefPath(&Object()) +
               "': its profile has no DepthOfField effect; nothing to focus");
    return;
  }
  DepthOfFieldSettings& dof = PostProcessing::DepthOfField();
  dof.enabled = Enabled();
  dof.maxRadius = volumeProfile.effects[static_cast<std::size_t>(dofSetting)].maxRadius;
  // The routine waits before its first update, so without this call the range would keep its
  // earlier values for the first kInterval seconds.
  UpdateFocus();
  StartRoutine(kRoutine, DepthOfFieldRoutine());
}

void PostProcessingController::OnDestroy() {
  StopRoutine(kRoutine);
  if (dofSetting >= 0) PostProcessing::DepthOfField().enabled = false;
}

Routine PostProcessingController::DepthOfFieldRoutine() {
  for (;;) {
    co_await WaitSeconds(kInterval);
    UpdateFocus();
  }
}

float PostProcessingController::FocusDistance(const Camera* camera) {
  if (!camera) return 0;
  const Transform& t = camera->GetTransform();
  if (const ActivePlaneManager* manager = ActivePlaneManager::Existing())
    if (const SceneObject* root = manager->activePlaneTreeRoot.Get())
      return glm::length(root->GetTransform().Position() - t.Position());
  const float forwardZ = t.Forward().z;
  // A view almost parallel to the z = 0 plane would divide by nearly zero; it gets distance 0
  // instead.
  if (std::fabs(forwardZ) < 1e-6f) return 0;
  return t.Position().z / forwardZ * kUnfocusedFactor;
}

void PostProcessingController::UpdateFocus() {
  Camera* camera = camera_.Get();
  // A camera that still exists but is switched off is replaced too.
  if (!camera || !camera->IsActiveAndEnabled()) {
    camera = Camera::Main();
    camera_ = camera;
  }
  const float d = FocusDistance(camera);
  DepthOfFieldSettings& dof = PostProcessing::DepthOfField();
  dof.gaussianStart = d + focusWidth;
  dof.gaussianEnd = d + maxBlurDistance;
}

}  // namespace sw
