/*
 * Turns a click on the Button of its own object into a scene change through LevelExit.
 */
#include "level/LevelExitButton.h"

#include "level/LevelExit.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace sw {

SW_REGISTER_COMPONENT(LevelExitButton)

void LevelExitButton::Start() {
  if (Button* button = Object().GetComponent<Button>()) Listen(button->onClick, [this] { OnClick(); });
}

void LevelExitButton::OnClick() {
  // A restart loads the active scene by name and leaves LastWorld as it was.
  if (restartLevel)
    LevelExit::LoadLevel(LevelExit::LevelName());
  else
    LevelExit::ReturnToWorkshop();
}

}  // namespace sw
