#include "ui/StartupProblemNotice.h"

#include "plane/StartupProblems.h"
#include "platform/core/ComponentRegistry.h"
#include "ui/ConfirmationDialog.h"

namespace sw {

SW_REGISTER_COMPONENT(StartupProblemNotice)

void StartupProblemNotice::Start() {
  const std::string problem = StartupProblems::Take();
  if (problem.empty()) return;
  if (ConfirmationDialog* dialog = ConfirmationDialog::Instance()) dialog->ShowDialog(problem, [] {});
}

}  // namespace sw
