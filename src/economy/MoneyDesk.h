#pragma once
// The money desk: every workshop step that changes both a plane file and the player's money.
// The plane file and the money change as one journalled change (ChangeJournal): a failure, or a
// game killed at any point, leaves money and files as they were before or as they are after,
// never half. Failures come back as a DeskError whose message is written for the player.
//
//   Buying  (PayAndSave):  write SavedPlanes/<name>.json, then take the bill.
//   Selling (DeleteAndPay): delete SavedPlanes/<name>.json, then pay the sale.
#include <stdexcept>
#include <string>
#include <string_view>

#include "shared/PlaneRecords.h"

namespace sw {

class SceneObject;

// A purchase or sale that did not happen; what() is the message shown to the player.
class DeskError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace MoneyDesk {

// Pays for the plane under `planeRoot`: writes it as `record` (a name that passes the name rule;
// for a new plane also one that no saved plane uses), then takes the bill `bill` (dollars; a
// negative bill is a net refund). A bill above the money is refused before anything is written.
// Does not announce the save (the caller publishes SavedPlaneEvent on success).
void PayAndSave(SceneObject* planeRoot, const PlanePresentationData& record, float bill, bool isNewPlane);

// Sells the saved plane `planeName` for `amount` (dollars, may be negative): deletes its file,
// then pays. Does not delete the plane's objects (the caller does, on success).
void DeleteAndPay(std::string_view planeName, float amount);

}  // namespace MoneyDesk
}  // namespace sw
