/*
 * Labels a button by comparing the active scene's name with the main menu's. Start finds the text,
 * subscribes to scene loads and sets the label once itself.
 */
#include "economy/WorkshopButtonText.h"

#include "economy/WorkshopUi.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "shared/GlobalNames.h"

namespace sw {

SW_REGISTER_COMPONENT(WorkshopButtonText)
SW_REGISTER_COMPONENT(SellPartsButtonLogic)

void WorkshopButtonText::Start() {
  if (!buttonText) buttonText.Set(WorkshopUi::FirstText(Object()));
  Listen(Engine::Get().SceneLoaded, [this](Scene& scene) { SetText("", scene.Name()); });
  SetText("", GetScene() ? GetScene()->Name() : "");
}

// The first argument plays no part in the label, so both callers pass an empty one.
void WorkshopButtonText::SetText(const std::string&, const std::string& next) {
  if (Text* t = buttonText.Get()) t->text = next == GlobalNames::MainMenuScene ? "Play" : "Workshop";
}

}  // namespace sw
