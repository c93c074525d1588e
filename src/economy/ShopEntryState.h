#pragma once
// What a shop entry shows and what a tap on it does, from its catalogue record and the crystal
// purchases in the preference store. The part shop and the plane shop both use it:
//
//   bought    Unlocked   lock marker   crystal-price marker   a tap
//   yes       yes        hidden        hidden                 places the part / takes the plane
//   yes       no         shown         hidden                 previews it (it can only be won)
//   no        any        shown         shown                  previews it with the crystal panel
//
// (bought: no ProductID, or the store holds exactly 1 under it.) Also the order of the entries:
// first those that are Unlocked and have no ProductID, then all others; parts by NameText and
// then Cost within each group, planes by PlaneName. Both sorts are stable.
#include <string_view>
#include <vector>

#include "shared/CatalogueRecords.h"

namespace sw {

enum class ShopTapAction {
  Take,                // available: start placing the part, or make the plane the active plane
  Preview,             // bought but not Unlocked: a turning preview without a purchase panel
  PreviewForPurchase,  // not bought: a turning preview with the crystal purchase panel
};

struct ShopEntryState {
  bool bought = false;
  bool available = false;
  bool showLockMarker = false;
  bool showPriceMarker = false;
  ShopTapAction tap = ShopTapAction::Take;
  bool operator==(const ShopEntryState&) const = default;
};

ShopEntryState EntryState(const PlanePartButtonData& entry, const PreferenceIntLookup& preferences);
ShopEntryState EntryState(const PremadePlaneButtonData& entry, const PreferenceIntLookup& preferences);
template <class KindButton>
requires requires(const KindButton& b) {
  b.PlanePartButtonData;
}
ShopEntryState EntryState(const KindButton& entry, const PreferenceIntLookup& preferences) {
  return EntryState(entry.PlanePartButtonData, preferences);
}

// Entries that need neither winning nor crystals come first.
bool IsFreeEntry(const PlanePartButtonData& entry);
bool IsFreeEntry(const PremadePlaneButtonData& entry);

void SortPartEntries(std::vector<StructuralPartButtonData>& entries);
void SortPartEntries(std::vector<LiftPartButtonData>& entries);
void SortPartEntries(std::vector<ThrustPartButtonData>& entries);
void SortPartEntries(std::vector<RudderPartButtonData>& entries);
void SortPremadePlaneEntries(std::vector<PremadePlaneButtonData>& entries);

// The order names are listed in: alphabetical ignoring the case of a-z ("apple" before "Banana"),
// names equal but for case by byte order, so the order is total.
bool NameBefore(std::string_view a, std::string_view b);

}  // namespace sw
