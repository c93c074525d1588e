#pragma once
// The money desk: every workshop step that changes both a plane file and the player's money.
// The file step comes first and the money moves only when it succeeded (price, do the file step,
// then pay). When the money cannot be changed after the file step (the player data cannot be
// written), the plane file is put back as it was, so a failure leaves money and files as they
// were. Failures come back as a DeskError whose message is written for the player.
//
//   Buying  (PayAndSave):  write SavedPlanes/<name>.json, then take the bill.
//   Selling (DeleteAndPay): delete SavedPlanes/<name>.json, then pay the sale.
#include <functional>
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

// Runs `fileStep`, which changes SavedPlanes/<planeName>.json, then adds `amount` to the money
// (negative to spend). A `fileStep` that throws changes nothing; if the money step throws after
// it, the file is restored (its earlier text, or no file) and SavedPlaneDeletedEvent tells the
// lists to read the folder again. Throws DeskError naming what failed.
void ChangeFileThenMoney(std::string_view planeName, float amount, const std::function<void()>& fileStep,
                         std::string_view whatForPlayer);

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
