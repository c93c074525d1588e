#include "economy/MoneyDesk.h"

#include <optional>

#include "economy/MoneyText.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"

namespace sw::MoneyDesk {

namespace {
std::string PlaneFile(std::string_view planeName) {
  return PlaneTreePersistence::PlaneFilePath(UtilsPersistence::SavedPlanesPath(), planeName);
}

// Puts the plane file back as it was before the file step.
void Restore(const std::string& path, const std::optional<std::string>& before) {
  try {
    if (before) {
      fs::WriteTextAtomic(path, *before);
    } else {
      fs::Delete(path);
    }
  } catch (const std::exception& e) {
    Log::Error("Money desk: could not put back '" + path + "' after the money step failed: " + e.what());
  }
  EventAggregator::Instance().SavedPlaneDeletedEvent.Invoke();  // lists read the folder again
}
}  // namespace

void ChangeFileThenMoney(std::string_view planeName, float amount, const std::function<void()>& fileStep,
                         std::string_view whatForPlayer) {
  std::string path;
  std::optional<std::string> before;
  try {
    path = PlaneFile(planeName);
    if (fs::Exists(path)) before = fs::ReadText(path);
  } catch (const std::exception& e) {
    throw DeskError(std::string(whatForPlayer) + " failed: " + e.what());
  }
  bool fileDone = false;
  try {
    PlayerDataPersistence::Instance().AdjustPlayerMoneyAfter(amount, [&] {
      fileStep();
      fileDone = true;
    });
  } catch (const std::exception& e) {
    if (fileDone) Restore(path, before);
    Log::Error("Money desk: " + std::string(whatForPlayer) + " failed: " + e.what());
    throw DeskError(std::string(whatForPlayer) + " failed: " + e.what() +
                    "\n\nYour money and saved planes were not changed.");
  }
}

void PayAndSave(SceneObject* planeRoot, const PlanePresentationData& record, float bill, bool isNewPlane) {
  const std::string what = "Buying " + record.PlaneName;
  if (!planeRoot) throw DeskError(what + " failed: there is no plane to buy.");
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  if (isNewPlane && !store.IsPlaneNameUnusedAndValid(record.PlaneName))
    throw DeskError("'" + record.PlaneName +
                    "' cannot be used: a plane name is letters and digits only and must not be the name of "
                    "another saved plane.");
  if (record.PlaneName.empty()) throw DeskError(what + " failed: the plane has no name.");
  if (bill > 0 && !PlayerDataPersistence::Instance().CanAffordMoney(bill))
    throw DeskError("You cannot afford this plane: the bill is " + FormatDollars(bill) + ".");
  ChangeFileThenMoney(
      record.PlaneName, -bill, [&] { store.SavePlane(planeRoot, record); }, what);
}

void DeleteAndPay(std::string_view planeName, float amount) {
  const std::string what = "Selling " + std::string(planeName);
  ChangeFileThenMoney(
      planeName, amount, [&] { PlaneTreePersistence::Instance().DeletePlane(planeName); }, what);
}

}  // namespace sw::MoneyDesk
