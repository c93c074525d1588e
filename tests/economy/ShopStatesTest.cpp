// Lock and price states of shop entries, and the order of the tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "economy/ShopEntryState.h"

namespace sw {
namespace {

// The returned lookup owns its map, so it stays valid after the argument is gone. A missing key
// gives nullopt, not 0, which lets the table tell "nothing stored" from "0 stored".
PreferenceIntLookup Store(std::map<std::string, int> values) {
  return [values = std::move(values)](std::string_view key) -> std::optional<std::int32_t> {
    auto it = values.find(std::string(key));
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

// One row of the table below. The last member is filled in the order bought, available, lock,
// price, tap, and the first is only printed when a check fails.
struct StateCase {
  const char* what;
  std::string productID;
  bool unlocked;
  // Empty means the key is absent from the store, which is a different case from a stored 0.
  std::optional<int> stored;  // value under "gems" in the preference store
  ShopEntryState expected;
};

class EntryStates : public ::testing::TestWithParam<StateCase> {};

// Runs each row through three overloads of EntryState: a plain part, the same part wrapped as a
// lift part, and a premade plane. All must give the same state, so a rule changed for one kind has
// to be changed for the others too.
TEST_P(EntryStates, PartsAndPlanesAgree) {
  const StateCase& c = GetParam();
  std::map<std::string, int> values;
  // The key is fixed, so a stored value counts only for rows whose product is "gems" as well.
  if (c.stored) values["gems"] = *c.stored;
  PlanePartButtonData part;
  part.ProductID = c.productID;
  part.Unlocked = c.unlocked;
  PremadePlaneButtonData plane;
  plane.ProductID = c.productID;
  plane.Unlocked = c.unlocked;
  EXPECT_EQ(EntryState(part, Store(values)), c.expected) << c.what;
  EXPECT_EQ(EntryState(LiftPartButtonData{part, {}}, Store(values)), c.expected) << c.what;
  EXPECT_EQ(EntryState(plane, Store(values)), c.expected) << c.what;
}

//                                                      bought available lock  price  tap
INSTANTIATE_TEST_SUITE_P(
    Table, EntryStates,
    ::testing::Values(
        StateCase{"free and unlocked", "", true, {}, {true, true, false, false, ShopTapAction::Take}},
        StateCase{
            "free but still to be won", "", false, {}, {true, false, true, false, ShopTapAction::Preview}},
        StateCase{"crystal price not paid",
                  "gems",
                  true,
                  {},
                  {false, false, true, true, ShopTapAction::PreviewForPurchase}},
        StateCase{"crystal price not paid, locked",
                  "gems",
                  false,
                  {},
                  {false, false, true, true, ShopTapAction::PreviewForPurchase}},
        StateCase{"bought with crystals", "gems", true, 1, {true, true, false, false, ShopTapAction::Take}},
        StateCase{"bought with crystals, still to be won",
                  "gems",
                  false,
                  1,
                  {true, false, true, false, ShopTapAction::Preview}},
        StateCase{"a stored 2 is not a purchase",
                  "gems",
                  true,
                  2,
                  {false, false, true, true, ShopTapAction::PreviewForPurchase}},
        StateCase{"a stored 0 is not a purchase",
                  "gems",
                  true,
                  0,
                  {false, false, true, true, ShopTapAction::PreviewForPurchase}}));

// By default the wing is unlocked and has no product, which is what puts an entry in the first
// group of the sort.
LiftPartButtonData Wing(std::string name, float cost, bool unlocked = true, std::string productID = "") {
  LiftPartButtonData w;
  w.PlanePartButtonData.NameText = std::move(name);
  w.PlanePartButtonData.PlanePartData.Cost = cost;
  w.PlanePartButtonData.Unlocked = unlocked;
  w.PlanePartButtonData.ProductID = std::move(productID);
  return w;
}

// Flattens each wing to "name/cost" so that one comparison checks the whole order. The cost is cut
// to a whole number, so 20.0 reads "Wing A/20".
std::vector<std::string> Order(const std::vector<LiftPartButtonData>& wings) {
  std::vector<std::string> out;
  for (const auto& w : wings)
    out.push_back(w.PlanePartButtonData.NameText + "/" +
                  std::to_string(int(w.PlanePartButtonData.PlanePartData.Cost)));
  return out;
}

// Wing A at 50 is listed before Wing A at 20, so the result is right only if cost breaks the tie.
// In the last group Wing 0 stays ahead of Wing 1 although it costs 10 against 5, because name is
// compared before cost.
TEST(ShopOrder, FreeEntriesFirstThenByNameThenByCost) {
  std::vector<LiftPartButtonData> wings = {Wing("Wing B", 30), Wing("Wing 0", 10, false), Wing("Wing A", 50),
                                           Wing("Wing A", 20), Wing("Wing 1", 5, true, "gems")};
  SortPartEntries(wings);
  // The locked Wing 0 and the crystal-priced Wing 1 come last despite their names.
  EXPECT_EQ(Order(wings),
            (std::vector<std::string>{"Wing A/20", "Wing A/50", "Wing B/30", "Wing 0/10", "Wing 1/5"}));
}

// "biplane" must come before "Zephyr", which a plain byte comparison would reverse, since capitals
// sort before small letters. Albatross (locked) and Moth (has a product) follow the two free
// planes, by name again.
TEST(ShopOrder, PlanesFreeFirstThenByPlaneName) {
  auto plane = [](std::string name, bool unlocked, std::string productID = "") {
    PremadePlaneButtonData p;
    p.PlaneName = std::move(name);
    p.Unlocked = unlocked;
    p.ProductID = std::move(productID);
    return p;
  };
  std::vector<PremadePlaneButtonData> planes = {plane("Zephyr", true), plane("Albatross", false),
                                                plane("Moth", true, "moth"), plane("biplane", true)};
  SortPremadePlaneEntries(planes);
  std::vector<std::string> names;
  for (const auto& p : planes) names.push_back(p.PlaneName);
  EXPECT_EQ(names, (std::vector<std::string>{"biplane", "Zephyr", "Albatross", "Moth"}));
}

// Digits are compared one character at a time, so "z10" precedes "Z9" because 1 is less than 9. A
// shorter name precedes a longer one that starts with it, as "Al" does "Alpha".
TEST(ShopOrder, NamesAreAlphabeticalIgnoringCase) {
  std::vector<std::string> names = {"zeta", "Beta", "alpha", "Alpha", "Al", "b", "Z9", "z10"};
  // The sort is stable and "alpha" is given before "Alpha", so the expected swap shows that names
  // differing only in case are not equal to NameBefore: the capital goes first.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return NameBefore(a, b); });
  EXPECT_EQ(names, (std::vector<std::string>{"Al", "Alpha", "alpha", "b", "Beta", "z10", "Z9", "zeta"}));
}

}  // namespace
}  // namespace sw
