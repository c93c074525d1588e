#pragma once
// Shows a piece of interface only in some scenes. On every scene load (the platform's SceneLoaded
// notification, from creation until destruction) `guiToActivate` is made active exactly when
// (the loaded scene's name is in sceneNames) == isActivatedForScene: with isActivatedForScene set
// it is shown only in the listed scenes, without it in every scene but those.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class Scene;

class GuiActivationByScene : public Component {
 public:
  SW_COMPONENT(GuiActivationByScene)

  bool isActivatedForScene = false;
  std::vector<std::string> sceneNames;
  ObjectRef<SceneObject> guiToActivate;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

  void OnSceneLoaded(Scene& scene);
};

}  // namespace sw
