#pragma once
// Scene switching for the buttons of the game's screens. Leaving the workshop asks first when the
// bill holds unpaid changes (a total other than exactly 0, so sold parts ask too and paint alone
// does not): "You have unpurchased changes. Continue without saving?". A scene that cannot be
// built (missing, not JSON, an unknown component) is never half-loaded: the player is told in the
// dialog, with the loader's error, and stays where they are.
//
// With a Button on its object, the press loads `sceneName` (asking first when
// confirmUnpaidChanges is set).
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class SceneLoader : public Component {
 public:
  SW_COMPONENT(SceneLoader)

  static constexpr std::string_view kUnpaidQuestion =
      "You have unpurchased changes. Continue without saving?";

  std::string sceneName;             // what the button on this object opens
  bool confirmUnpaidChanges = true;  // ask first when the workshop bill is not 0

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // Loads at once when the bill's total is exactly 0, otherwise asks; yes loads, no does nothing.
  static void LoadSceneWithConfirmation(std::string_view sceneName);
  // Builds the scene now and swaps it in at the end of the frame, with the time scale back at 1.
  // False when it cannot be built: the error is logged and shown in the dialog, the running scene
  // stays as it was.
  static bool LoadScene(std::string_view sceneName);
  static bool ReloadCurrentScene();
  // Freezes the game and shows `message`; its button unfreezes and loads the scene that was
  // running when the message was shown.
  static void ReloadSceneWithDialog(std::string_view message);

  // The bill of the running scene holds unpaid changes (a total other than exactly 0).
  static bool HasUnpaidChanges();
};

}  // namespace sw
