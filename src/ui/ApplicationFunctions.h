#pragma once
// What the menus' buttons ask of the application: quitting, straight away or after a question, and
// opening the community link.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class ApplicationFunctions : public Component {
 public:
  SW_COMPONENT(ApplicationFunctions)

  std::string quitQuestion = "Leave Skywright?";

  void Reflect(FieldVisitor& v) override { v("quitQuestion", quitQuestion); }

  // Ends the application (after this frame).
  void QuitGame();
  // Asks quitQuestion (yes/no) through the scene's confirmation dialog and quits on yes; without a
  // dialog in the scene it quits at once.
  void AskToQuitGame();
  // Opens the remote configuration's "DiscordLink" with the system's link handler. An empty value
  // (no configuration yet, or none set) does nothing; a value that is not an http:// or https://
  // address is refused and logged, never handed to the system.
  void OpenDiscordLink();
};

}  // namespace sw
