#pragma once
// Slides a panel between its resting place (back) and an offset place (out), and back on its own
// when the active plane changes or a part is added (each if asked).
//
// Two states: back (resting, or moving back; the initial state) and out (moving out, or resting
// out). Each frame of a slide, x and y approach their target by (target − current) × t with
// t = frame time × slideSpeed, clamped to 0..1; the slide ends once both are within 0.1 of the
// target (without snapping onto it). Starting one slide stops the other, so at most one runs. The
// slides run on game time: behind a dialog that freezes the game they wait.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"

namespace sw {

class RectTransform;
class SceneObject;
struct PlanePresentationData;

class PanelSlide : public Component {
 public:
  SW_COMPONENT(PanelSlide)

  Vec2 deltaMovement{0, 0};  // canvas units from the resting place to the out place; typical 400
  float slideSpeed = 8;      // approach rate per second; 8 covers most of the way in 0.3 s
  bool slideBackWhenActivePlaneChanged = false;
  bool disableSlidingOutIfSimulatingPlane = false;
  bool slideBackOnPartAdded = true;
  Vec2 startPosition{0, 0};  // the resting anchored position, taken before the first frame
  bool isSlidingBackOrAtBackPosition = true;
  ObjectRef<RectTransform> panelToSlide;  // none: the RectTransform of this object

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // Out if back (unless the active plane flies and that is refused), back if out.
  void ToggleSlide();
  // Back, unless already back or on the way.
  void StartSlidingBack();

  void OnPlaneChanged(SceneObject* root, PlanePresentationData* data, bool isPlaneNew);
  void OnPartAdded(SceneObject* part);

  static constexpr const char* kSlideOut = "SlideOut";
  static constexpr const char* kSlideBack = "SlideBack";

 private:
  RectTransform* Panel() const;
  Routine SlideOut();
  Routine SlideBack();
  Routine SlideTo(Vec2 target);
};

}  // namespace sw
