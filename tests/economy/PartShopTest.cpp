// The part shop as the player meets it: entries in order with their lock and price markers, a
// tap that places or previews, the crystal purchase, and rebuilds that never double the tabs.
#include <gtest/gtest.h>

#include <algorithm>

#include "WorkshopFixture.h"
#include "economy/MoneyText.h"
#include "economy/PartDisplayer.h"
#include "economy/PartShopPopulator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace sw {
namespace {

constexpr const char* kBodies = "ShopPanel/Panel/Pages/StructuralPage/Content";

class PartShopTest : public test::WorkshopFixture {
 protected:
  void SetUp() override {
    WorkshopFixture::SetUp();
    PreferenceStore::Instance().SetInt("delta", 1);
    PreferenceStore::Instance().SetInt("zeta", 2);  // not a purchase
    PreferenceStore::Instance().Save();
    WriteStructural("S_A.json", Entry("PaperBody", "Alpha", 10));
    WriteStructural("S_B.json", Entry("PaperBody", "Beta", 20, false));
    WriteStructural("S_G.json", Entry("PaperBody", "Gamma", 30, true, "gamma", 5));
    WriteStructural("S_D.json", Entry("PaperBody", "Delta", 40, true, "delta", 5));
    WriteStructural("S_E.json", Entry("PaperBody", "Epsilon", 50, false, "delta", 5));
    WriteStructural("S_Z.json", Entry("PaperBody", "Zeta", 60, true, "zeta", 15));
    WriteLift("L_W.json", Entry("PaperWing", "Wing", 12));
    OpenWorkshop({"ShopPanel"});
  }
  PartShopPopulator& Shop() { return Get<PartShopPopulator>("ShopPanel"); }
  std::vector<SceneObject*> Bodies() { return Shop().Buttons(Find(kBodies)); }
  SceneObject* Body(std::string_view name) {
    for (SceneObject* b : Bodies())
      if (b->Name() == name) return b;
    return nullptr;
  }
  static bool ChildActive(SceneObject* button, std::size_t index) {
    return button->GetTransform().GetChild(index)->Object().ActiveSelf();
  }
  std::string BodyPath(std::string_view name) { return std::string(kBodies) + "/" + std::string(name); }
  // Scrolls the structural tab until the entry is in view, as a player would, and taps it.
  void TapBody(std::string_view name) {
    const Rect content = Get<RectTransform>(kBodies).CanvasRect();
    const Rect view = Get<RectTransform>("ShopPanel/Panel/Pages/StructuralPage").CanvasRect();
    const Rect entry = Get<RectTransform>(BodyPath(name)).CanvasRect();
    const float room = content.height - view.height;
    Get<ScrollRect>("ShopPanel/Panel/Pages/StructuralPage")
        .SetVerticalNormalizedPosition(room > 0 ? std::clamp((entry.y - content.y) / room, 0.0f, 1.0f) : 0);
    Frame();
    Tap(BodyPath(name));
  }
  PartDisplayer* Preview() {
    SceneObject* preview = Shop().currentDisplayObject.Get();
    return preview ? preview->GetComponent<PartDisplayer>() : nullptr;
  }
};

TEST_F(PartShopTest, EntriesInShopOrderWithTheirMarkers) {
  struct Row {
    const char* name;
    bool lock, price;
    const char* cost;
  };
  // Free and unlocked first (by name), then the others by name; lock unless available, the
  // crystal price unless bought.
  const Row rows[] = {{"Alpha", false, false, "10"}, {"Beta", true, false, "20"},
                      {"Delta", false, false, "40"}, {"Epsilon", true, false, "50"},
                      {"Gamma", true, true, "30"},   {"Zeta", true, true, "60"}};
  const std::vector<SceneObject*> bodies = Bodies();
  ASSERT_EQ(bodies.size(), std::size(rows));
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(bodies[i]->Name(), rows[i].name);
    EXPECT_EQ(ChildActive(bodies[i], 2), rows[i].lock);
    EXPECT_EQ(ChildActive(bodies[i], 1), rows[i].price);
    EXPECT_EQ(TextAt(BodyPath(rows[i].name) + "/Name"), rows[i].name);
    EXPECT_EQ(TextAt(BodyPath(rows[i].name) + "/Cost/Value"), rows[i].cost);
  }
  EXPECT_EQ(TextAt(BodyPath("Gamma") + "/CrystalPrice/Text"), "-5");
  EXPECT_EQ(Shop().Buttons(Find("ShopPanel/Panel/Pages/LiftPage/Content")).size(), 1u);
}

TEST_F(PartShopTest, ARebuildRefreshesTheEntriesInsteadOfAddingASecondSet) {
  PlayerDataPersistence::Instance().UnlockProduct("gamma");  // ProductUnlockedEvent
  Frame();
  EventAggregator::Instance().ProductUnlockedEvent.Invoke();
  Frame();
  ASSERT_EQ(Bodies().size(), 6u);
  EXPECT_EQ(Find(kBodies).Children().size(), 6u);  // no buttons left over after the frame
  // Gamma is bought now: no price, no lock, and it moved to its place among the others.
  SceneObject* gamma = Body("Gamma");
  ASSERT_TRUE(gamma);
  EXPECT_FALSE(ChildActive(gamma, 1));
  EXPECT_FALSE(ChildActive(gamma, 2));
  // A file that disappears takes its entry with it.
  fs::Delete(PersistentDirectory::File("PartButtons/StructuralPartButtons/S_Z.json"));
  Shop().RefreshView();
  Frame();
  EXPECT_EQ(Bodies().size(), 5u);
  EXPECT_EQ(Body("Zeta"), nullptr);
}

TEST_F(PartShopTest, AnAvailablePartStartsPlacing) {
  TapBody("Alpha");
  PlanePart* ghost = PartPlacer::Instance()->GetCurrentGhost();
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->data.TemplateName, "PaperBody");
  EXPECT_FLOAT_EQ(ghost->data.Cost, 10);
  EXPECT_EQ(CurrentTouchMode::Instance().GetCurrentTouchMode(), TouchMode::PartPlacing);
  EXPECT_EQ(Shop().currentDisplayObject.Get(), nullptr);
}

// An entry still to be won says which level wins it, in place of its price; one no level
// rewards keeps its price.
TEST_F(PartShopTest, ALockedEntrySaysWhichLevelWinsIt) {
  PlayerData data;
  LevelData level;
  level.Name = "Level1-2";
  level.DisplayName = "Over the Hedge";
  level.Unlock = {"S_B", "Structural"};
  data.Progress.Worlds = {WorldData{}};
  data.Progress.Worlds[0].Name = "Meadows";
  data.Progress.Worlds[0].Levels = {level};
  PlayerDataPersistence::Instance().SetProgress(data.Progress);
  Shop().RefreshView();
  Frame();
  EXPECT_EQ(TextAt(BodyPath("Beta") + "/Cost/Value"), "Complete Over the Hedge");
  EXPECT_FALSE(Find(BodyPath("Beta") + "/Cost/Unit").ActiveSelf());
  EXPECT_EQ(TextAt(BodyPath("Epsilon") + "/Cost/Value"), FormatGeneral(50));  // locked, but no level names it
  EXPECT_TRUE(Find(BodyPath("Epsilon") + "/Cost/Unit").ActiveSelf());
  EXPECT_EQ(TextAt(BodyPath("Alpha") + "/Cost/Value"), FormatGeneral(10));
}

TEST_F(PartShopTest, ALockedPartIsOnlyPreviewed) {
  TapBody("Beta");  // free, but still to be won
  ASSERT_TRUE(Preview());
  EXPECT_EQ(PartPlacer::Instance()->GetCurrentGhost(), nullptr);
  Frames(10);
  EXPECT_FALSE(Find("ShopPanel/CrystalPanel").ActiveSelf());  // nothing to buy
  // Any touch-mode change takes the preview away.
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Repairing, nullptr);
  Frame();
  EXPECT_EQ(Preview(), nullptr);
}

TEST_F(PartShopTest, CrystalPurchaseOnlyWhenAffordable) {
  struct Case {
    const char* entry;
    int crystals;
    bool interactable;
  };
  for (const Case& c : {Case{"Zeta", 10, false}, Case{"Zeta", 15, true}, Case{"Gamma", 4, false}}) {
    SCOPED_TRACE(c.entry + std::string(" with ") + std::to_string(c.crystals));
    SetCrystals(c.crystals);
    TapBody(c.entry);
    ASSERT_TRUE(Preview());
    Frames(10);  // the panel shows 0.1 s later
    EXPECT_TRUE(Find("ShopPanel/CrystalPanel").ActiveSelf());
    EXPECT_EQ(Get<Button>("ShopPanel/CrystalPanel/Buy").interactable, c.interactable);
    EXPECT_EQ(TextAt("ShopPanel/CrystalPanel/Buy/Price"), c.entry == std::string("Zeta") ? "-15" : "-5");
    Tap("ShopPanel/CrystalPanel/Buy");  // refused while not interactable
    EXPECT_EQ(Find("ConfirmationDialog").ActiveSelf(), c.interactable);
    if (c.interactable) Tap("ConfirmationDialog/Window/Buttons/Yes");
    EXPECT_EQ(Crystals(), c.interactable ? 0 : c.crystals);
    CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
    Frame();
  }
}

TEST_F(PartShopTest, BuyingWithCrystalsAsksFirstThenUnlocksTheEntry) {
  TapBody("Gamma");
  Frames(10);
  // Crystals are scarce: the tap asks, and No keeps them.
  Tap("ShopPanel/CrystalPanel/Buy");
  ASSERT_TRUE(Find("ConfirmationDialog").ActiveSelf());
  EXPECT_EQ(TextAt("ConfirmationDialog/Window/Question"), "Unlock Gamma for 5 crystals?");
  Tap("ConfirmationDialog/Window/Buttons/No");
  EXPECT_EQ(Crystals(), 10);
  EXPECT_FALSE(PlayerDataPersistence::Instance().IsProductUnlocked("gamma"));
  ASSERT_TRUE(Preview());
  Tap("ShopPanel/CrystalPanel/Buy");
  Tap("ConfirmationDialog/Window/Buttons/Yes");
  EXPECT_EQ(Crystals(), 5);
  EXPECT_TRUE(PlayerDataPersistence::Instance().IsProductUnlocked("gamma"));
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_FALSE(Find("ShopPanel/CrystalPanel").ActiveSelf());
  SceneObject* gamma = Body("Gamma");
  ASSERT_TRUE(gamma);
  EXPECT_FALSE(ChildActive(gamma, 1));
  EXPECT_FALSE(ChildActive(gamma, 2));
  // Now it places.
  TapBody("Gamma");
  EXPECT_TRUE(PartPlacer::Instance()->GetCurrentGhost());
}

TEST_F(PartShopTest, BoughtButNotWonStaysAPreviewWithoutPanel) {
  TapBody("Epsilon");
  ASSERT_TRUE(Preview());
  Frames(10);
  EXPECT_FALSE(Find("ShopPanel/CrystalPanel").ActiveSelf());
  EXPECT_EQ(PartPlacer::Instance()->GetCurrentGhost(), nullptr);
}

}  // namespace
}  // namespace sw
