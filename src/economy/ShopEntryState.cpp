/*
 * Turns a catalogue record and the player's purchases into what the shop shows, and puts the
 * entries into their listed order. The EntryState overloads reduce either record type to two
 * booleans, bought and Unlocked, which StateOf maps to markers and a tap action. The part sorts
 * share one template that reaches the common data through Common, and the part and plane sorts
 * both group by IsFreeEntry before they compare names with NameBefore.
 */
#include "economy/ShopEntryState.h"

#include <algorithm>

namespace sw {

namespace {
ShopEntryState StateOf(bool bought, bool unlocked) {
  ShopEntryState s;
  s.bought = bought;
  s.available = bought && unlocked;
  s.showLockMarker = !s.available;
  s.showPriceMarker = !bought;
  s.tap = s.available ? ShopTapAction::Take
                      : (bought ? ShopTapAction::Preview : ShopTapAction::PreviewForPurchase);
  return s;
}

template <class KindButton>
const PlanePartButtonData& Common(const KindButton& e) {
  return e.PlanePartButtonData;
}

template <class Entry>
void SortParts(std::vector<Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const PlanePartButtonData& x = Common(a);
    const PlanePartButtonData& y = Common(b);
    const bool freeX = IsFreeEntry(x), freeY = IsFreeEntry(y);
    if (freeX != freeY) return freeX;
    // Cost decides only between names that are the same byte for byte; names that differ just in
    // case are already ordered by NameBefore.
    if (x.NameText != y.NameText) return NameBefore(x.NameText, y.NameText);
    return x.PlanePartData.Cost < y.PlanePartData.Cost;
  });
}
}  // namespace

ShopEntryState EntryState(const PlanePartButtonData& entry, const PreferenceIntLookup& preferences) {
  return StateOf(IsBought(entry, preferences), entry.Unlocked);
}

ShopEntryState EntryState(const PremadePlaneButtonData& entry, const PreferenceIntLookup& preferences) {
  return StateOf(IsBought(entry, preferences), entry.Unlocked);
}

bool IsFreeEntry(const PlanePartButtonData& entry) {
  return entry.Unlocked && entry.ProductID.empty();
}
bool IsFreeEntry(const PremadePlaneButtonData& entry) {
  return entry.Unlocked && entry.ProductID.empty();
}

void SortPartEntries(std::vector<StructuralPartButtonData>& entries) {
  SortParts(entries);
}
void SortPartEntries(std::vector<LiftPartButtonData>& entries) {
  SortParts(entries);
}
void SortPartEntries(std::vector<ThrustPartButtonData>& entries) {
  SortParts(entries);
}
void SortPartEntries(std::vector<RudderPartButtonData>& entries) {
  SortParts(entries);
}

bool NameBefore(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    // The unsigned cast keeps bytes above 127, such as those of UTF-8 letters, after ASCII even
    // where char is signed.
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  };
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]);
  // Reached when one name begins with the other, ignoring case: "Jet" comes before "jet 2".
  if (a.size() != b.size()) return a.size() < b.size();
  // Only case can differ here: "Apple" precedes "apple", as 'A' is 65 and 'a' is 97.
  return a < b;
}

void SortPremadePlaneEntries(std::vector<PremadePlaneButtonData>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PremadePlaneButtonData& a, const PremadePlaneButtonData& b) {
                     const bool freeA = IsFreeEntry(a), freeB = IsFreeEntry(b);
                     if (freeA != freeB) return freeA;
                     return NameBefore(a.PlaneName, b.PlaneName);
                   });
}

}  // namespace sw
