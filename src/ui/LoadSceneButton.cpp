/*
 * Start disables the button when its scene cannot be loaded and binds the press to LoadScene,
 * which other code can also call directly.
 */
#include "ui/LoadSceneButton.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"

namespace sw {

SW_REGISTER_COMPONENT(LoadSceneButton)

void LoadSceneButton::Reflect(FieldVisitor& v) {
  v("sceneName", sceneName);
  v("disableIfMissing", disableIfMissing);
}

void LoadSceneButton::Start() {
  Button* button = GetComponent<Button>();
  if (!button) {
    Log::Error("LoadSceneButton on '" + ObjectRefPath(&Object()) + "': the object has no Button");
    return;
  }
  if (disableIfMissing && !Engine::Get().CanLoadScene(sceneName)) button->interactable = false;
  // Bound even when the button was just disabled, so making it interactable later needs no further
  // wiring.
  Listen(button->onClick, [this] { LoadScene(); });
}

bool LoadSceneButton::LoadScene() {
  Time::SetTimeScale(1);
  return Engine::Get().LoadScene(sceneName);
}

}  // namespace sw
