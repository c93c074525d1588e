#pragma once
// A button that opens a scene: the Button on the same object loads `sceneName` when pressed, with
// the game's time scale back at 1 (a scene never starts frozen). With disableIfMissing the button
// is made non-interactable before the first frame when no scene of that name can be loaded, so a
// menu never offers a screen that is not there.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class LoadSceneButton : public Component {
 public:
  SW_COMPONENT(LoadSceneButton)

  std::string sceneName;
  bool disableIfMissing = true;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // Asks for the scene (at the end of this frame); false when it cannot be loaded.
  bool LoadScene();
};

}  // namespace sw
