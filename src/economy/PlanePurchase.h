#pragma once
// Buying and selling the active plane. Buying, as the purchase button and the save panel do it: the plane's
// picture is drawn when asked for, the plane file is written, the bill is taken (MoneyDesk), and only then
// SavedPlaneEvent announces the save (which clears the bill and gives the active plane its new
// identity). A failure is told to the player through the confirmation dialog and changes nothing.
#include "shared/PlaneRecords.h"

namespace sw {

namespace PlanePurchase {

// `record`: the name (and icon) to save the plane under. `isNewPlane`: the name must not be used
// by another saved plane. `drawPicture`: draw the plane's own picture and make it the icon (when
// no picture can be drawn the icon is left as `record` has it, or none for a new picture).
// Returns whether the plane was bought.
bool BuyActivePlane(PlanePresentationData record, bool isNewPlane, bool drawPicture);

// What selling the whole active plane pays: the sell value of its parts less the unpaid bill
// (dollars; negative when the unpaid changes cost more than the parts return). 0 without a plane.
float ActivePlaneSaleAmount();

// Sells the active plane for ActivePlaneSaleAmount(): a saved plane's file is deleted first and
// the money paid after (MoneyDesk); a plane that was never saved has no file and is simply paid
// for. Then the plane is deleted. A failure is told to the player and changes nothing. Returns
// whether the plane was sold.
bool SellActivePlane();

}  // namespace PlanePurchase
}  // namespace sw
