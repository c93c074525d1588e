#pragma once
// Keeps a widget over a point of the level: each frame its rectangle is put at the screen point
// of the target object (plus screenOffset, canvas units), and its first child is shown only while
// the target is active. The throw's speed read-out floats above the launch point this way.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class Camera;
class SceneObject;

class ScreenFollow : public Component {
 public:
  SW_COMPONENT(ScreenFollow)
  std::string targetPath;   // scene path of the object followed, e.g. "LaunchPoint/SpeedAnchor"
  Vec2 screenOffset{0, 0};  // canvas units, y down
  void Reflect(FieldVisitor& v) override {
    v("targetPath", targetPath);
    v("screenOffset", screenOffset);
  }
  void Start() override;
  void LateUpdate() override;

 private:
  Handle<SceneObject> target_;
  Handle<Camera> camera_;  // the main camera, looked up once
};

}  // namespace sw
