/*
 * Checks the shop's button records as JSON: what is written reads back equal, members keep a fixed
 * order, and bad files are refused with a message naming the file and the fault. The round trip
 * and many of the refusals start from the same valid wing, so a refusal there comes down to the
 * one field the case changed. Ownership is checked apart from files, with a small map in place of
 * the stored preferences.
 */
#include "shared/CatalogueRecords.h"

#include <gtest/gtest.h>

#include <map>

namespace sw {
namespace {

// Values differ from the defaults where those matter, such as camera distance 2 against 1.5 and
// product cost 30 against 0, so a member lost in writing or reading breaks the equality check.
LiftPartButtonData Wing() {
  LiftPartButtonData wing;
  auto& button = wing.PlanePartButtonData;
  button.PlanePartData.TemplateName = "PaperWing";
  button.PlanePartData.Cost = 25.5f;
  button.PlanePartData.Durability = 100;
  button.NameText = "Wing";
  button.ButtonIconName = "wing_icon";
  button.DisplayCameraDistance = 2;
  button.ProductID = "wing_gems";
  button.ProductCost = 30;
  wing.LiftPartData = {"placeholder", 2, 0.9f, 0.25f, {0.1f, 0}};
  return wing;
}

TEST(CatalogueRecords, PartButtonFileRoundTripsWithKindRecordBesideButton) {
  const LiftPartButtonData wing = Wing();
  const std::string text = WriteRecord(wing);
  EXPECT_EQ(ReadCatalogueFile<LiftPartButtonData>(text, "L_Wing.json"), wing);
  // "LiftPartData" sorts before "PlanePartButtonData", so the key checks below pass only while
  // Json keeps the order of the text instead of sorting its keys.
  const Json root = Json::parse(text);
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root.begin().key(), "PlanePartButtonData");
  EXPECT_EQ(std::next(root.begin()).key(), "LiftPartData");
  // The file name is built from the kind's letter and NameText, not TemplateName: this wing gives
  // L_Wing.json, though its template is PaperWing.
  EXPECT_EQ(AuthoredPartButtonFileName(PartType::Lift, wing.PlanePartButtonData.NameText), "L_Wing.json");
  EXPECT_EQ(AuthoredPartButtonFileName(PartType::Structural, "Box"), "S_Box.json");
  EXPECT_EQ(AuthoredPartButtonFileName(PartType::Rudder, "Flap"), "R_Flap.json");
  EXPECT_EQ(AuthoredPartButtonFileName(PartType::Thrust, "Jet"), "T_Jet.json");
}

TEST(CatalogueRecords, ButtonMembersInOrder) {
  StructuralPartButtonData box;
  box.PlanePartButtonData.PlanePartData = {};
  const std::string text = WriteRecord(box);
  const auto at = text.find("\"NameText\"");
  // Must stop the test here, because substr throws when given npos.
  ASSERT_NE(at, std::string::npos);
  // Compares through to the end of the text, so the two closing braces also prove that nothing
  // follows the button in a structural record.
  EXPECT_EQ(text.substr(at),
            R"("NameText":"","ButtonIconName":"","DisplayCameraDistance":1.5,"Unlocked":false,)"
            R"("ProductID":"","ProductCost":0}})");
  EXPECT_EQ(WriteRecord(PremadePlaneButtonData{}),
            R"({"ButtonText":"","ProductID":"","PlaneInfo":"","Unlocked":false,"ProductCost":0,)"
            R"("DisplayCameraDistance":1.5,"PlaneName":""})");
}

TEST(CatalogueRecords, BoughtAndAvailable) {
  const std::map<std::string, std::int32_t, std::less<>> store = {{"one", 1}, {"two", 2}, {"zero", 0}};
  // An absent key gives nullopt and a stored zero gives 0; the "absent" and "zero" rows check that
  // neither counts as bought.
  const PreferenceIntLookup lookup = [&](std::string_view key) -> std::optional<std::int32_t> {
    const auto it = store.find(key);
    if (it == store.end()) return std::nullopt;
    return it->second;
  };
  struct Case {
    const char* productID;
    bool unlocked;
    bool bought;
    bool available;
  };
  // Available needs both bought and unlocked: "one" is bought in both of its rows but available
  // only in the unlocked one.
  for (const Case& c : std::initializer_list<Case>{
           {"", false, true, false},  // free but must be won
           {"", true, true, true},
           {"one", true, true, true},
           {"one", false, true, false},
           {"two", true, false, false},  // only exactly 1 marks a purchase
           {"zero", true, false, false},
           {"absent", true, false, false},
       }) {
    PlanePartButtonData part;
    part.ProductID = c.productID;
    part.Unlocked = c.unlocked;
    PremadePlaneButtonData plane;
    plane.ProductID = c.productID;
    plane.Unlocked = c.unlocked;
    RudderPartButtonData rudder;
    // A kind record must give the same answer as the button inside it.
    rudder.PlanePartButtonData = part;
    EXPECT_EQ(IsBought(part, lookup), c.bought) << c.productID;
    EXPECT_EQ(IsAvailable(part, lookup), c.available) << c.productID << c.unlocked;
    EXPECT_EQ(IsBought(plane, lookup), c.bought) << c.productID;
    EXPECT_EQ(IsAvailable(plane, lookup), c.available) << c.productID << c.unlocked;
    EXPECT_EQ(IsAvailable(rudder, lookup), c.available) << c.productID << c.unlocked;
  }
}

TEST(CatalogueRecords, RefusesBadFiles) {
  // Takes a plain function pointer, so the changes passed in cannot capture. WriteRecord has to
  // write the bad value without complaint, since the refusal is expected from reading.
  auto wingWith = [](void (*change)(PlanePartButtonData&)) {
    LiftPartButtonData wing = Wing();
    change(wing.PlanePartButtonData);
    return WriteRecord(wing);
  };
  auto premadeWith = [](std::string productID, std::string planeName) {
    PremadePlaneButtonData plane;
    plane.ProductID = std::move(productID);
    plane.PlaneName = std::move(planeName);
    return WriteRecord(plane);
  };
  auto readWing = [](const std::string& text) { ReadCatalogueFile<LiftPartButtonData>(text, "Bad.json"); };
  auto readPremade = [](const std::string& text) {
    ReadCatalogueFile<PremadePlaneButtonData>(text, "Bad.json");
  };
  struct Case {
    const char* name;
    std::string text;
    void (*read)(const std::string&);
    const char* expected;
  };
  // A ProductID is also the preference key that marks a purchase. A product named CrystalCurrency
  // would read as bought whenever the player held exactly 1 crystal, which is why the game's own
  // keys are refused.
  const std::vector<Case> cases = {
      {"not JSON", "{\"PlanePartButtonData\":", readWing, "not valid JSON"},
      {"wrong shape", R"({"PlanePartButtonData":[]})", readWing, "should be an object"},
      {"huge number", R"({"PlanePartButtonData":{"ProductCost":1e400}})", readWing, "1e400"},
      {"crystal key", wingWith([](auto& b) { b.ProductID = "CrystalCurrency"; }), readWing,
       "ProductID 'CrystalCurrency' is one of the game's own preference keys"},
      {"volume key", wingWith([](auto& b) { b.ProductID = "MasterVolume"; }), readWing, "'MasterVolume'"},
      {"first-launch key", premadeWith("FirstTimeAppLaunchPerformed", "Glider"), readPremade,
       "'FirstTimeAppLaunchPerformed'"},
      {"invert key", premadeWith("InvertYAxis", "Glider"), readPremade, "'InvertYAxis'"},
      {"template climbs out", wingWith([](auto& b) { b.PlanePartData.TemplateName = "../x"; }), readWing,
       "TemplateName '../x'"},
      {"bundle with folder", wingWith([](auto& b) { b.PlanePartData.AssetBundleName = "/etc"; }), readWing,
       "AssetBundleName '/etc'"},
      {"icon climbs out", wingWith([](auto& b) { b.ButtonIconName = ".."; }), readWing,
       "ButtonIconName '..'"},
      {"negative crystals", wingWith([](auto& b) { b.ProductCost = -5; }), readWing, "ProductCost -5"},
      {"negative price", wingWith([](auto& b) { b.PlanePartData.Cost = -1; }), readWing, "Cost -1"},
      {"zero scale", wingWith([](auto& b) {
         // One zero axis is enough for a refusal, even with the other two at 1.
         b.PlanePartData.LocalScale = {0, 1, 1};
       }),
       readWing, "LocalScale"},
      {"plane name climbs out", premadeWith("", "../../PlayerData"), readPremade,
       "PlaneName '../../PlayerData'"},
      {"no plane name", premadeWith("", ""), readPremade, "PlaneName is empty"},
  };
  for (const Case& c : cases) {
    try {
      c.read(c.text);
      // Reached only when the read did not throw. The failure is not fatal, so later cases still
      // run; an exception of another type would leave the loop and end the test.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CatalogueFileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Catalogue file 'Bad.json'"), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    }
  }
}

}  // namespace
}  // namespace sw
