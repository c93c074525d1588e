// One bad catalogue or premade-plane file costs its own entry: the rest of the shop shows and the
// player is told once that some items could not be loaded.
#include <gtest/gtest.h>

#include "WorkshopFixture.h"
#include "economy/PartShopPopulator.h"
#include "economy/PremadePlaneButtonCreator.h"
#include "economy/ShopCatalogue.h"

namespace sw {
namespace {

class DamagedShopFilesTest : public test::WorkshopFixture {
 protected:
  // Every kind of bad file among good ones, in the structural folder.
  void WriteBadStructuralFiles() {
    WriteStructural("S_A.json", Entry("PaperBody", "Alpha", 10));
    WriteStructural("S_C.json", Entry("PaperBody", "Gamma", 30));
    Write(GlobalNames::StructuralButtonsRelativePath, "S_Broken.json", "{\"PlanePartButtonData\":");
    Write(GlobalNames::StructuralButtonsRelativePath, "S_Deep.json",
          std::string(60000, '[') + std::string(60000, ']'));
    Write(GlobalNames::StructuralButtonsRelativePath, "S_Wrong.json",
          "{\"PlanePartButtonData\":{\"ProductCost\":-1}}");
    WriteLift("L_W.json", Entry("PaperWing", "Wing", 12));
  }
};

TEST_F(DamagedShopFilesTest, ThePartShopShowsEveryGoodEntryAndTellsOnce) {
  WriteBadStructuralFiles();
  int skipped = 0;
  const PartButtonsJsonContainer catalogue = LoadPartButtons(&skipped);
  EXPECT_EQ(skipped, 3);
  EXPECT_EQ(catalogue.StructuralPartButtons.size(), 2u);
  EXPECT_EQ(catalogue.LiftPartButtons.size(), 1u);

  OpenWorkshop({"ShopPanel"});
  PartShopPopulator& shop = Get<PartShopPopulator>("ShopPanel");
  std::vector<std::string> names;
  for (SceneObject* b : shop.Buttons(Find("ShopPanel/Panel/Pages/StructuralPage/Content")))
    names.push_back(b->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(shop.Buttons(Find("ShopPanel/Panel/Pages/LiftPage/Content")).size(), 1u);
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogText(), kShopItemsMissingNotice);
  Tap("ConfirmationDialog/Window/Buttons/Cancel");  // the one button of a message
  shop.RefreshView();                               // a rebuild does not tell again
  Frame();
  EXPECT_FALSE(DialogOpen());
}

TEST_F(DamagedShopFilesTest, ThePlaneShopSkipsABadButtonFileAndAPlaneThatCannotBeRead) {
  WritePremadePlane(TwoPartPlane("Dart"));
  WritePremadePlane(TwoPartPlane("Kite"));
  Write(GlobalNames::SavedPremadePlanesRelativePath, "Moth.json", "{\"PlaneParts\":[]}");
  WritePremadeButton("Dart.json", PremadeEntry("Dart"));
  WritePremadeButton("Moth.json", PremadeEntry("Moth"));  // its plane file is damaged
  Write(GlobalNames::PremadePlaneButtonsRelativePath, "Bad.json", "not json");
  WritePremadeButton("Kite.json", PremadeEntry("Kite"));
  OpenWorkshop({"PlaneShop"});
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::PremadePlane, nullptr);
  Frame();
  std::vector<std::string> names;
  for (SceneObject* b : Get<PremadePlaneButtonCreator>("PlaneShop").Buttons()) names.push_back(b->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Dart", "Kite"}));
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogText(), kShopItemsMissingNotice);
}

}  // namespace
}  // namespace sw
