#include "ui/ApplicationFunctions.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "shared/ConfirmationDialog.h"
#include "shared/UiActions.h"

namespace sw {

SW_REGISTER_COMPONENT(ApplicationFunctions)
SW_REGISTER_UI_ACTION(ApplicationFunctions, QuitGame)
SW_REGISTER_UI_ACTION(ApplicationFunctions, AskToQuitGame)

void ApplicationFunctions::QuitGame() {
  Engine::Get().Quit();
}

void ApplicationFunctions::AskToQuitGame() {
  ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  if (!dialog) {
    QuitGame();
    return;
  }
  dialog->ShowDialog(
      quitQuestion, [] { Engine::Get().Quit(); }, [] {});
}

}  // namespace sw
