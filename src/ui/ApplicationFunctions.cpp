/*
 * Carries out the quit and community-link requests of the menu buttons, which reach these methods
 * through the registered UI actions; quitting goes through the scene's dialog when there is one,
 * and the link must pass two checks before it is opened.
 */
#include "ui/ApplicationFunctions.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/SystemLinks.h"
#include "shared/ConfirmationDialog.h"
#include "shared/GlobalNames.h"
#include "shared/RemoteConfigValues.h"
#include "shared/UiActions.h"

namespace sw {

SW_REGISTER_COMPONENT(ApplicationFunctions)
SW_REGISTER_UI_ACTION(ApplicationFunctions, QuitGame)
SW_REGISTER_UI_ACTION(ApplicationFunctions, AskToQuitGame)
SW_REGISTER_UI_ACTION(ApplicationFunctions, OpenDiscordLink)

void ApplicationFunctions::QuitGame() {
  Engine::Get().Quit();
}

void ApplicationFunctions::AskToQuitGame() {
  ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  if (!dialog) {
    QuitGame();
    return;
  }
  // Yes runs the first callback, no the empty second one, so the game simply goes on. Neither
  // captures this component, so the answer does not depend on it still existing.
  dialog->ShowDialog(
      quitQuestion, [] { Engine::Get().Quit(); }, [] {});
}

void ApplicationFunctions::OpenDiscordLink() {
  const std::string link = RemoteConfigValues::GetString(GlobalNames::RemoteConfigDiscordLink);
  // This test comes before the address check so that an unset link stays silent instead of logging
  // a warning on each tap.
  if (link.empty()) return;
  if (!SystemLinks::IsWebAddress(link)) {
    Log::Warning("community link refused: the configuration's \"" +
                 std::string(GlobalNames::RemoteConfigDiscordLink) + "\" is '" + link +
                 "', not an http:// or https:// address");
    return;
  }
  SystemLinks::Open(link);
}

}  // namespace sw
