#pragma once
// Keeps the depth-of-field blur focused on the plane.
//
// The post-processing profile lists the full-screen effects of the scene; it must hold a
// "DepthOfField" effect (the first one counts), or the scene does not load. Before its first
// frame the controller switches that effect on and then, every 0.1 s:
//   d = the distance from the main camera to the active plane's root; with no active plane,
//       camera z ÷ camera forward z × −1.25 (a camera at z = −10 looking along +z: 12.5);
//   blur start = d + focusWidth, blur end = d + maxBlurDistance (an end before the start blurs
//   everything beyond the start fully).
// When it is destroyed it stops and switches the effect off. The player's "DepthOfField"
// preference (1 on, 0 off; on until set) turns the blur off on slow devices.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Record.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "shared/GlobalNames.h"

namespace sw {

class Camera;

struct PostProcessEffect {
  std::string type;  // "DepthOfField"
  std::string mode = "Gaussian";
  float maxRadius = 4;  // blur radius in pixels of a 720-pixel-high picture
  SW_RECORD(type, mode, maxRadius)
};

struct PostProcessProfile {
  std::vector<PostProcessEffect> effects;
  SW_RECORD(effects)
};

class PostProcessingController : public Component {
 public:
  SW_COMPONENT(PostProcessingController)

  static constexpr float kInterval = 0.1f;  // seconds between focus updates
  static constexpr const char* kRoutine = "DepthOfFieldRoutine";

  PostProcessProfile volumeProfile{{PostProcessEffect{"DepthOfField"}}};
  float focusWidth = 0.7f;       // world units behind the plane that stay sharp
  float maxBlurDistance = 0.5f;  // world units behind the plane where the blur is full
  int dofSetting = -1;           // code state: index of the profile's depth-of-field effect
  static constexpr std::string_view kPreference = GlobalNames::DepthOfFieldPref;

  void Reflect(FieldVisitor& v) override {
    v("volumeProfile", volumeProfile);
    v("focusWidth", focusWidth);
    v("maxBlurDistance", maxBlurDistance);
  }
  // A profile without a "DepthOfField" effect, or with one of a mode other than "Gaussian", is
  // refused.
  void Validate() const override;
  void Start() override;
  void OnDestroy() override;

  // One focus update (the routine's body).
  void UpdateFocus();
  // The focus distance for `camera` (the rule above); 0 without a camera.
  static float FocusDistance(const Camera* camera);
  // The player's preference.
  static bool Enabled();

 private:
  Routine DepthOfFieldRoutine();

  // The camera the focus is taken from, found again only when it goes (finding it walks the
  // scene and allocates, which a steady frame must not).
  Handle<Camera> camera_;
};

}  // namespace sw
