#pragma once
// A button of a level's interface that leads back to the workshop (through LevelExit, like every
// other way back), or, with restartLevel, plays the running level again.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class LevelExitButton : public Component {
 public:
  SW_COMPONENT(LevelExitButton)
  bool restartLevel = false;
  void Reflect(FieldVisitor& v) override { v("restartLevel", restartLevel); }
  void Start() override;
  void OnClick();
};

}  // namespace sw
