/*
 * Buys or sells the active plane: works out the amount, has the money and the plane's file changed
 * through MoneyDesk, and only then lets the rest of the game know. A DeskError at the money step
 * is shown to the player and ends the call with false, before the saved-plane event or the removal
 * of the plane.
 */
#include "economy/PlanePurchase.h"

#include "economy/IconOptions.h"
#include "economy/MoneyDesk.h"
#include "economy/PlanePicture.h"
#include "economy/PlaneTreeCostTracker.h"
#include "economy/WorkshopUi.h"
#include "flight/ActivePlaneManager.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Storage.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"

namespace sw::PlanePurchase {

bool BuyActivePlane(PlanePresentationData record, bool isNewPlane, bool drawPicture) {
  SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  const float bill = PlaneTreeCostTracker::Instance().GetCurrentCost();
  std::string pictureFile;
  // Starts as true so that, when no picture is attempted, the failure path below deletes nothing.
  bool pictureExisted = true;
  if (drawPicture && root && !record.PlaneName.empty()) {
    pictureFile = fs::Join(UtilsPersistence::SavedTexturesPath(), PlanePictureName(record.PlaneName));
    pictureExisted = fs::Exists(pictureFile);
    const std::string picture = PlanePicture::Render(root, record.PlaneName);
    if (!picture.empty()) {
      // record is a by-value copy, so the new icon name reaches the save and the event but not the
      // caller's record.
      record.ButtonIconName = picture;
    } else if (record.ButtonIconName == PlanePictureName(record.PlaneName) && !pictureExisted) {
      record.ButtonIconName.clear();
    }
  }
  try {
    MoneyDesk::PayAndSave(root, record, bill, isNewPlane);
  } catch (const DeskError& e) {
    if (!pictureExisted && !pictureFile.empty()) {
      try {
        fs::Delete(pictureFile);  // the picture of a plane that was not bought
      } catch (const IoError&) {
      }
    }
    WorkshopUi::Tell(e.what());
    return false;
  }
  // The pointer refers to this function's own copy, so it is valid only while the listeners run.
  EventAggregator::Instance().SavedPlaneEvent.Invoke(&record);
  return true;
}

float ActivePlaneSaleAmount() {
  SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  if (!root) return 0;
  const PlaneTreeCostTracker& tracker = PlaneTreeCostTracker::Instance();
  // Parts worth 500 with a current cost of 120 give 380; the result is negative when the cost is
  // the larger.
  return tracker.GetPartsSellValue(root) - tracker.GetCurrentCost();
}

bool SellActivePlane() {
  ActivePlaneManager& planes = ActivePlaneManager::Instance();
  const auto active = planes.GetActivePlane();
  if (!active.root) return false;
  const float amount = ActivePlaneSaleAmount();
  try {
    if (active.presentation && !active.presentation->PlaneName.empty()) {
      MoneyDesk::DeleteAndPay(active.presentation->PlaneName, amount);
    } else {
      // Turned into a DeskError so that the outer handler reports both ways of selling.
      try {
        PlayerDataPersistence::Instance().AdjustPlayerMoney(amount);  // no file to delete
      } catch (const std::exception& e) {
        throw DeskError(std::string("Selling the plane failed: ") + e.what() +
                        "\n\nYour money was not changed.");
      }
    }
  } catch (const DeskError& e) {
    WorkshopUi::Tell(e.what());
    return false;
  }
  // Comes after the payment, so a failed sale leaves the player's plane in place.
  planes.DeleteActivePlane();
  return true;
}

}  // namespace sw::PlanePurchase
