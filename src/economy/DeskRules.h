#pragma once
// The rules of the workshop's money desk that need no scene: when the purchase, save and
// sell-plane buttons can be pressed and what they do, what the save panel's name field shows,
// and how much one tap repairs. The components apply them to their widgets.
#include <functional>
#include <string>
#include <string_view>

namespace sw {

// ---- the purchase button ----
enum class PurchaseClick {
  None,           // hidden
  OpenSavePanel,  // a new plane: it is named (and its icon chosen) in the save panel
  PayForChanges,  // a saved plane with unpaid changes: pay the bill and save it under its name
};
struct PurchaseButtonView {
  bool visible = false;
  bool interactable = false;  // never when the bill exceeds the money
  PurchaseClick click = PurchaseClick::None;
  bool operator==(const PurchaseButtonView&) const = default;
};
// `hasRecord`: the active plane has a presentation record with a name. A new plane always shows
// the button (even with a zero bill); a saved plane only while it has unpaid changes.
PurchaseButtonView PurchaseButtonFor(bool hasPlane, bool isNew, bool hasRecord, bool isModified, float bill,
                                     float money);

// ---- the save panel ----
struct SavePanelView {
  std::string text;               // the name field
  bool inputLocked = true;        // true: the name cannot be edited
  bool saveInteractable = false;  // the confirm button
  bool operator==(const SavePanelView&) const = default;
};
struct SavePanelInputs {
  bool hasPlane = false;
  bool isNew = false;
  std::string planeName;    // the active plane's saved name (not new)
  std::string text;         // what the name field holds now
  bool inputLocked = true;  // whether the field is locked now (it showed a saved plane's name)
  float money = 0;          // dollars
  float bill = 0;           // dollars
  // The name rule: letters and digits only, not used by another saved plane.
  std::function<bool(std::string_view)> nameAcceptable;
};
// The panel after the active plane changed:
//   no plane      empty name, locked, confirm off;
//   saved plane   its name, locked, confirm on (when affordable);
//   new plane     editable; a name the field showed for a saved plane is cleared (a new plane
//                 never inherits another plane's name), a name typed for a new plane is kept;
//                 confirm only for an acceptable name.
SavePanelView PanelForActivePlane(const SavePanelInputs& in);
// The panel after the player typed: confirm only with a plane, an acceptable name (for a new
// plane) and enough money.
SavePanelView PanelForTypedName(const SavePanelInputs& in);

// ---- repair ----
// Durability points one tap gives a part at `durability` (0..100): 20, or what is left to 100.
float RepairAmountFor(float durability);

}  // namespace sw
