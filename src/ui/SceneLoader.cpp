/*
 * Loads funnel into LoadScene(), which turns a loader exception into a log entry, a dialog and a
 * false result, and resets the time scale only after success. The confirming path compares the
 * workshop bill with zero first, and the message path freezes game time until the player answers.
 */
#include "ui/SceneLoader.h"

#include <exception>

#include "economy/PlaneTreeCostTracker.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "shared/ConfirmationDialog.h"

namespace sw {

SW_REGISTER_COMPONENT(SceneLoader)

void SceneLoader::Reflect(FieldVisitor& v) {
  v("sceneName", sceneName);
  v("confirmUnpaidChanges", confirmUnpaidChanges);
}

void SceneLoader::Start() {
  Button* button = GetComponent<Button>();
  if (!button || sceneName.empty()) return;
  Listen(button->onClick, [this] {
    if (confirmUnpaidChanges)
      LoadSceneWithConfirmation(sceneName);
    else
      LoadScene(sceneName);
  });
}

bool SceneLoader::HasUnpaidChanges() {
  return PlaneTreeCostTracker::Instance().GetCurrentCost() != 0;
}

void SceneLoader::LoadSceneWithConfirmation(std::string_view sceneName) {
  if (!HasUnpaidChanges()) {
    LoadScene(sceneName);
    return;
  }
  ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  if (!dialog) return;  // no dialog to ask with: staying is the safe answer (the error is logged)
  // The callback owns a copy of the name, since the text behind the view may be gone by the time
  // the player answers.
  dialog->ShowDialog(
      kUnpaidQuestion, [name = std::string(sceneName)] { LoadScene(name); }, [] {});
}

bool SceneLoader::LoadScene(std::string_view sceneName) {
  try {
    Engine::Get().LoadSceneChecked(sceneName);
  } catch (const std::exception& e) {
    Log::Error(std::string("could not open ") + e.what());
    if (ConfirmationDialog* dialog = ConfirmationDialog::Instance())
      dialog->ShowDialog("'" + std::string(sceneName) + "' cannot be opened.\n" + e.what(), [] {});
    return false;
  }
  Time::SetTimeScale(1);  // a scene never starts frozen
  return true;
}

bool SceneLoader::ReloadCurrentScene() {
  return LoadScene(Engine::Get().ActiveScene().Name());
}

void SceneLoader::ReloadSceneWithDialog(std::string_view message) {
  Time::SetTimeScale(0);
  const std::string scene = Engine::Get().ActiveScene().Name();
  ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  // Without a dialog there is no answer to wait for, so the reload happens at once.
  if (!dialog) {
    LoadScene(scene);
    return;
  }
  dialog->ShowDialog(message, [scene] {
    // Unfreezes before loading because LoadScene() leaves the time scale alone when it fails, and
    // the scene that stays would remain frozen.
    Time::SetTimeScale(1);
    LoadScene(scene);
  });
}

}  // namespace sw
