/*
 * Pure decisions about the purchase button, the save panel and repair, computed from plain values
 * and returned as small view structs. The two panel functions take the same inputs: one runs when
 * the plane changes and may replace the text and the lock, the other keeps both and decides only
 * about the confirm button.
 */
#include "economy/DeskRules.h"

#include <algorithm>

namespace sw {

PurchaseButtonView PurchaseButtonFor(bool hasPlane, bool isNew, bool hasRecord, bool isModified, float bill,
                                     float money) {
  PurchaseButtonView v;
  if (!hasPlane || (!isNew && !isModified)) return v;
  v.visible = true;
  v.interactable = bill <= money;
  v.click = (isNew || !hasRecord) ? PurchaseClick::OpenSavePanel : PurchaseClick::PayForChanges;
  return v;
}

namespace {
// Without a name rule no name passes, so confirm stays off for a new plane.
bool Acceptable(const SavePanelInputs& in, const std::string& name) {
  return in.nameAcceptable && in.nameAcceptable(name);
}
}  // namespace

SavePanelView PanelForActivePlane(const SavePanelInputs& in) {
  SavePanelView v;
  if (!in.hasPlane) return v;  // empty, locked, off
  if (!in.isNew) {
    v.text = in.planeName;
    v.inputLocked = true;
    v.saveInteractable = in.money >= in.bill;
    return v;
  }
  // A locked field means the text belonged to a saved plane.
  v.text = in.inputLocked ? std::string() : in.text;
  v.inputLocked = false;
  v.saveInteractable = Acceptable(in, v.text) && in.money >= in.bill;
  return v;
}

SavePanelView PanelForTypedName(const SavePanelInputs& in) {
  SavePanelView v;
  v.text = in.text;
  v.inputLocked = in.inputLocked;
  if (!in.hasPlane) return v;
  const bool nameOk = !in.isNew || Acceptable(in, in.text);
  v.saveInteractable = nameOk && in.money >= in.bill;
  return v;
}

float RepairAmountFor(float durability) {
  constexpr float kPointsPerTap = 20;  // durability points one tap repairs at most
  // At 70 the result is 20, at 85 it is 15, and at 100 or above it is 0.
  if (durability + kPointsPerTap >= 100) return std::max(0.0f, 100 - durability);
  return kPointsPerTap;
}

}  // namespace sw
