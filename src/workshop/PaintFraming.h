#pragma once
// Frames the plane beside the paint panel. Entering the painting mode, the workshop camera moves
// (through its offset) so that the whole plane shows in the part of the screen the panel leaves
// free — on a 4:3 tablet as on a wide phone — at most `fill` of that part's width and height;
// leaving the mode puts the camera's offset back. The framing is worked out in the first frame the
// panel is laid out, and again when the screen changes size while painting.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "shared/TouchMode.h"

namespace sw {

class RectTransform;
class SceneObject;

class PaintFraming : public Component {
 public:
  SW_COMPONENT(PaintFraming)

  ObjectRef<RectTransform> panel;  // the paint panel the plane keeps clear of
  float fill = 0.85f;              // share of the free part of the screen the plane may take

  void Reflect(FieldVisitor& v) override {
    v("panel", panel);
    v("fill", fill);
  }
  void Start() override;
  void LateUpdate() override;
  void OnTouchModeChanged(TouchMode mode, SceneObject* part);

  bool Framing() const { return painting_; }

 private:
  bool FrameThePlane();

  bool painting_ = false;
  bool pending_ = false;  // the framing waits for the panel's layout
  Vec3 savedOffset_{0};   // the camera's offset before painting
  Vec2 framedScreen_{0};  // the screen size the framing was made for
};

}  // namespace sw
