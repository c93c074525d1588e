/*
 * Subscribes to scene loads on waking and, at each one, compares the scene's name with a list to
 * switch one interface object on or off.
 */
#include "ui/GuiActivationByScene.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace sw {

SW_REGISTER_COMPONENT(GuiActivationByScene)

void GuiActivationByScene::Reflect(FieldVisitor& v) {
  v("isActivatedForScene", isActivatedForScene);
  v("sceneNames", sceneNames);
  v("guiToActivate", guiToActivate);
}

void GuiActivationByScene::Awake() {
  Listen(Engine::Get().SceneLoaded, &GuiActivationByScene::OnSceneLoaded);
}

void GuiActivationByScene::OnSceneLoaded(Scene& scene) {
  const bool listed = std::find(sceneNames.begin(), sceneNames.end(), scene.Name()) != sceneNames.end();
  // With sceneNames holding only "Menu" and the flag false, loading "Menu" gives true == false and
  // hides the object; another scene gives false == false and shows it.
  if (SceneObject* gui = guiToActivate.Object()) gui->SetActive(listed == isActivatedForScene);
}

}  // namespace sw
