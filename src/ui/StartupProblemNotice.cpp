/*
 * Takes the recorded start-up problem when the scene starts and, unless it is empty, shows it in a
 * dialog whose answer does nothing.
 */
#include "ui/StartupProblemNotice.h"

#include "platform/core/ComponentRegistry.h"
#include "shared/ConfirmationDialog.h"
#include "shared/StartupProblems.h"

namespace sw {

SW_REGISTER_COMPONENT(StartupProblemNotice)

void StartupProblemNotice::Start() {
  const std::string problem = StartupProblems::Take();
  if (problem.empty()) return;
  if (ConfirmationDialog* dialog = ConfirmationDialog::Instance()) dialog->ShowDialog(problem, [] {});
}

}  // namespace sw
