/*
 * Checks a purchase or sale, prepares the matching file step and passes it to FileAndMoney
 * together with a signed amount. PlayerDataPersistence then applies both in one call, so neither
 * function here changes the money by itself. Exceptions from the stores are turned into DeskError
 * on the way out.
 */
#include "economy/MoneyDesk.h"

#include <vector>

#include "economy/MoneyText.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ChangeJournal.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"

namespace sw::MoneyDesk {

namespace {
std::string PlaneFile(std::string_view planeName) {
  return PlaneTreePersistence::PlaneFilePath(UtilsPersistence::SavedPlanesPath(), planeName);
}

// The file step and the money as one journalled change; every failure comes back as a DeskError.
void FileAndMoney(JournalFileStep file, float amount, std::string_view whatForPlayer) {
  try {
    std::vector<JournalFileStep> files;
    files.push_back(std::move(file));
    PlayerDataPersistence::Instance().AdjustPlayerMoneyWith(amount, std::move(files), whatForPlayer);
  } catch (const std::exception& e) {
    Log::Error("Money desk: " + std::string(whatForPlayer) + " failed: " + e.what());
    throw DeskError(std::string(whatForPlayer) + " failed: " + e.what() +
                    "\n\nYour money and saved planes were not changed.");
  }
}
}  // namespace

void PayAndSave(SceneObject* planeRoot, const PlanePresentationData& record, float bill, bool isNewPlane) {
  const std::string what = "Buying " + record.PlaneName;
  if (!planeRoot) throw DeskError(what + " failed: there is no plane to buy.");
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  // The unused-name rule applies only to a new plane, because a saved one already owns the file
  // with its name. For that plane only an empty name is refused.
  if (isNewPlane && !store.IsPlaneNameUnusedAndValid(record.PlaneName))
    throw DeskError("'" + record.PlaneName +
                    "' cannot be used: a plane name is letters and digits only and must not be the name of "
                    "another saved plane.");
  if (record.PlaneName.empty()) throw DeskError(what + " failed: the plane has no name.");
  // A zero bill or a refund skips the check, so it goes through whatever the balance is.
  if (bill > 0 && !PlayerDataPersistence::Instance().CanAffordMoney(bill))
    throw DeskError("You cannot afford this plane: the bill is " + FormatDollars(bill) + ".");
  JournalFileStep file;
  try {
    file = store.PlaneFileStep(planeRoot, record);
  } catch (const std::exception& e) {
    throw DeskError(what + " failed: " + e.what() + "\n\nYour money and saved planes were not changed.");
  }
  // The sign flips because the desk adds its amount to the money: a bill of 40 becomes -40, and a
  // refund bill of -15 becomes +15.
  FileAndMoney(std::move(file), -bill, what);
}

void DeleteAndPay(std::string_view planeName, float amount) {
  const std::string what = "Selling " + std::string(planeName);
  JournalFileStep file;
  try {
    file = ChangeJournal::DeleteStep(PlaneFile(planeName));
  } catch (const std::exception& e) {
    throw DeskError(what + " failed: " + e.what() + "\n\nYour money and saved planes were not changed.");
  }
  FileAndMoney(std::move(file), amount, what);
  // The sale already stands at this point, so a failure with the picture is only logged. Throwing
  // would tell the player that the sale had failed.
  try {
    PlaneTreePersistence::Instance().DeletePictureUnlessUsed(planeName);
  } catch (const std::exception& e) {
    Log::Warning("The picture of the sold plane " + std::string(planeName) + " stays: " + e.what());
  }
  EventAggregator::Instance().SavedPlaneDeletedEvent.Invoke();
}

}  // namespace sw::MoneyDesk
