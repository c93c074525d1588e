/*
 * Polls each frame for launch notices and joins them into one dialog message, separated by blank
 * lines.
 */
#include "ui/LaunchNoticeDialog.h"

#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/LaunchNotices.h"
#include "shared/ConfirmationDialog.h"

namespace sw {

SW_REGISTER_COMPONENT(LaunchNoticeDialog)

void LaunchNoticeDialog::Update() {
  if (!LaunchNotices::Any()) return;
  ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  // This check must precede Take(): until a dialog is free the notices stay queued for a later
  // frame.
  if (!dialog || dialog->IsOpen()) return;
  std::string message;
  for (const std::string& notice : LaunchNotices::Take()) {
    if (!message.empty()) message += "\n\n";
    message += notice;
  }
  dialog->ShowDialog(message, [] {});
}

}  // namespace sw
