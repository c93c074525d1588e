// The plane shop and the saved-plane list: taking a ready-made plane onto the bill, previews that
// stay out of the bill, crystal purchases, the warning before unpaid changes are lost, and the
// list of the player's planes.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "WorkshopFixture.h"
#include "economy/PartDisplayer.h"
#include "economy/PremadePlaneButtonCreator.h"
#include "economy/SavedPlanePanelPopulator.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"

namespace sw {
namespace {

// Plays the plane shop and the saved-plane list through taps on widget paths, then reads the
// outcome from shared state: the active plane, the bill, the touch mode and the crystals. A tapped
// shop entry goes one of two ways: an available plane becomes the active one with its parts on the
// bill, while a locked one becomes a preview that Viewed() returns with no plane active. The
// starting files are written before the workshop opens, and the touch mode is set to PremadePlane,
// with a frame to settle, before an entry is tapped. Unpaid changes put a dialog in between, and
// its answer decides.
constexpr const char* kEntries = "PlaneShop/Shop/Page/Content";

// Three planes cover the three cases: Dart can be taken at once, Moth is locked but offered for 8
// crystals, and Kite is locked with no crystal offer. The two numbers of a plane are its part
// costs, so Dart comes to 22 on the bill and Moth to 70.
class PlaneShopTest : public test::WorkshopFixture {
 protected:
  // The files come before OpenWorkshop so that the shop has them from its start. The touch mode
  // comes after it, because the shop must exist to react to the change.
  void SetUp() override {
    WorkshopFixture::SetUp();
    WritePremadePlane(TwoPartPlane("Dart", 10, 12));
    WritePremadePlane(TwoPartPlane("Moth", 30, 40));
    WritePremadePlane(TwoPartPlane("Kite", 5, 5));
    WritePremadeButton("Dart.json", PremadeEntry("Dart"));
    WritePremadeButton("Moth.json", PremadeEntry("Moth", true, "moth", 8));
    WritePremadeButton("Kite.json", PremadeEntry("Kite", false));
    OpenWorkshop({"PlaneShop", "SavedPlanes", "BalancePanel", "PlanePreviewBack"});
    CurrentTouchMode::Instance().SetTouchMode(TouchMode::PremadePlane, nullptr);  // the browser opens
    Frame();
  }
  PremadePlaneButtonCreator& Shop() { return Get<PremadePlaneButtonCreator>("PlaneShop"); }
  std::string EntryPath(std::string_view plane) { return std::string(kEntries) + "/" + std::string(plane); }
  // Null when nothing has been viewed. A plane bought from its preview is still returned here, so
  // a non-null result does not prove a preview; IsPreviewing() tells that.
  SceneObject* Viewed() {
    return Shop().currentViewedPlane ? Shop().currentViewedPlane->root.Get() : nullptr;
  }
};

// Kite is written last but expected between Dart and Moth, so the list must not depend on the
// order of writing.
TEST_F(PlaneShopTest, EntriesInOrderWithTheirMarkers) {
  std::vector<std::string> names;
  for (SceneObject* b : Shop().Buttons()) names.push_back(b->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Dart", "Kite", "Moth"}));
  // Markers are reached by child index, so reordering an entry's children breaks these checks.
  // Child 2 marks a crystal offer and child 3 a lock: Moth shows both, Kite the lock alone, Dart
  // neither.
  auto marker = [&](std::string_view plane, std::size_t child) {
    return Find(EntryPath(plane)).GetTransform().GetChild(child)->Object().ActiveSelf();
  };
  EXPECT_EQ(TextAt(EntryPath("Moth") + "/Caption"), "Moth plane");
  EXPECT_FALSE(marker("Dart", 2));
  EXPECT_FALSE(marker("Dart", 3));
  EXPECT_FALSE(marker("Kite", 2));  // free, but to be won
  EXPECT_TRUE(marker("Kite", 3));
  EXPECT_TRUE(marker("Moth", 2));  // crystals
  EXPECT_TRUE(marker("Moth", 3));
  EXPECT_TRUE(Get<GuiHider>("PlaneShop/Shop").IsShowing());
}

TEST_F(PlaneShopTest, AnAvailablePlaneBecomesTheActiveNewPlaneWithEveryPartOnTheBill) {
  Tap(EntryPath("Dart"));
  SceneObject* root = ActiveRoot();
  ASSERT_TRUE(root);
  EXPECT_TRUE(ActivePlaneManager::Instance().IsActivePlaneNew());
  // 10 + 12: the plane is new, so both parts are charged in full.
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 22);
  EXPECT_EQ(Bill().GetAddedParts().Size(), 2u);
  EXPECT_EQ(TextAt("PlaneShop/InfoPanel/Text"), "About Dart");
  // PartDisplayer belongs to previews; a plane that can be edited must not carry it.
  EXPECT_EQ(root->GetComponent<PartDisplayer>(), nullptr);
  EXPECT_EQ(TextAt("BalancePanel/Panel/Bill/Value"), "-22$");
}

// In the workshop the plane shop's toggle turns off when the active plane changes, so taking a
// plane ends the plane shop; its info panel goes too instead of staying over the Buy button.
TEST_F(PlaneShopTest, TakingAPlaneLeavesNoInfoPanelBehind) {
  // Stands in for the toggle. The mode has already changed when Tap returns, with no frame in
  // between, so the shop has to cope with being closed while it hands over a plane.
  const Subscription toggle = EventAggregator::Instance().ActivePlaneChangedEvent.Subscribe(
      [](SceneObject* root, PlanePresentationData*, bool) {
        // A null root means that no plane is active, as during a preview, and must not end the
        // shop.
        if (root) CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
      });
  Tap(EntryPath("Dart"));
  ASSERT_TRUE(ActiveRoot());
  EXPECT_EQ(CurrentTouchMode::Instance().GetCurrentTouchMode(), TouchMode::Default);
  EXPECT_FALSE(Find("PlaneShop/InfoPanel").ActiveSelf());
}

TEST_F(PlaneShopTest, ALockedPreviewStaysOutOfTheBill) {
  Tap(EntryPath("Kite"));
  SceneObject* preview = Viewed();
  ASSERT_TRUE(preview);
  EXPECT_EQ(ActiveRoot(), nullptr);
  EXPECT_TRUE(preview->GetComponent<PartDisplayer>());
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 0);
  EXPECT_FALSE(Bill().IsPlaneModified());
  // Passing true takes in inactive children as well, so a hidden part with a live collider would
  // be caught too.
  for (Collider* c : preview->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->Enabled());
  // The crystal panel is given ten frames to appear in the tests that expect it. The same wait
  // here keeps the check from passing merely because it came too early.
  Frames(10);
  EXPECT_FALSE(Find("PlaneShop/CrystalPanel").ActiveSelf());  // it can only be won
  // Any touch-mode change removes it.
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
  Frame();
  EXPECT_EQ(Viewed(), nullptr);
  EXPECT_FALSE(Find("PlaneShop/InfoPanel").ActiveSelf());
}

// A locked plane turns in the open: the list steps aside, and one tap on Back brings the list
// and the saved plane the player had back.
TEST_F(PlaneShopTest, APreviewPutsTheListAwayAndBackBringsThePlayersPlane) {
  WriteSavedPlane(TwoPartPlane("Taken"));
  // The player's plane has to be active before the preview, or Back would have nothing to restore.
  PlaneTreePersistence::Instance().LoadSavedPlane("Taken", true);
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::PremadePlane, nullptr);
  Frame();
  ASSERT_TRUE(ActiveRoot());
  Tap(EntryPath("Kite"));
  ASSERT_TRUE(Shop().IsPreviewing());
  EXPECT_EQ(ActiveRoot(), nullptr);
  EXPECT_FALSE(Find("PlaneShop/Shop").ActiveSelf());
  // The list is already away when the tap returns, but the Back button is looked for one frame
  // later.
  Frame();
  ASSERT_TRUE(Find("PlanePreviewBack/Back").ActiveSelf());
  Tap("PlanePreviewBack/Back");
  Frame();
  EXPECT_FALSE(Shop().IsPreviewing());
  EXPECT_TRUE(Find("PlaneShop/Shop").ActiveSelf());
  EXPECT_FALSE(Find("PlanePreviewBack/Back").ActiveSelf());
  ASSERT_TRUE(ActiveRoot());
  // Compared by name and not by object, so the test holds whether the plane was kept or loaded
  // anew.
  EXPECT_EQ(ActivePlaneManager::Instance().GetActivePlane().presentation->PlaneName, "Taken");
}

// A locked plane turns wholly in view beside its info panel, clear of every panel left on the
// screen, at every shape of screen and whichever way it has turned.
TEST_F(PlaneShopTest, APreviewTurnsClearOfThePanelsBesideIt) {
  // PlaneShop/Shop is left out because it is hidden during a preview. The crystal panel is listed
  // although Kite does not show it; inactive panels are skipped below.
  const std::vector<std::string> panels = {"SavedPlanes/Panel", "PlaneShop/InfoPanel",
                                           "PlaneShop/CrystalPanel", "BalancePanel/Panel",
                                           "PlanePreviewBack/Back"};
  const auto rectOf = [&](const std::string& path) { return Get<RectTransform>(path).ScreenRect(); };
  // The preview's rectangle on the screen: every corner of every mesh's own box, projected.
  const auto screenRectOf = [](SceneObject& preview) {
    // Starting from the opposite extremes lets the first corner replace both values. It has to be
    // lowest(), since min() of a float is the smallest positive number. With no mesh at all the
    // rectangle would stay inside out, hence the check for an empty list before this is used.
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const MeshRenderer* r : preview.GetComponentsInChildren<MeshRenderer>(true)) {
      const Bounds b = r->mesh.Get()->GetBounds();
      // The three bits of the corner number choose between min and max on x, y and z. Corner 5,
      // binary 101, takes max x, min y and max z.
      for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                     (corner & 4) ? b.max.z : b.min.z);
        // The box corners are turned with the part before they are projected, and the depth is
        // dropped. The resulting rectangle can be larger than the drawn mesh, which makes the test
        // stricter, not looser.
        const Vec2 at(Camera::Main()->WorldToScreenPoint(r->GetTransform().TransformPoint(p)));
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
      }
    }
    return Rect::FromMinMax(lo, hi);
  };
  struct Shape {
    int width, height;
  };
  // Width to height runs from about 1.33 for 2048x1536 through 1.78 and 2.17 to 2.37 for
  // 2560x1080, so both narrow and very wide layouts are tried.
  for (const Shape shape : {Shape{1280, 720}, Shape{2340, 1080}, Shape{2560, 1080}, Shape{2048, 1536}}) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    Screen::SetSize(shape.width, shape.height);
    // Lets the layout follow the new size before anything is tapped or measured.
    Frame();
    for (const char* plane : {"Moth", "Kite"}) {  // one for crystals (its panel shows), one to be won
      SCOPED_TRACE(plane);
      Tap(EntryPath(plane));
      // Moth's crystal panel needs time to show; measured too soon, it would be skipped as
      // inactive and prove nothing.
      Frames(10);
      ASSERT_TRUE(Shop().IsPreviewing());
      SceneObject& preview = *Viewed();
      ASSERT_FALSE(preview.GetComponentsInChildren<MeshRenderer>(true).empty());
      const Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
      // 12 yaws by 8 rolls give 96 poses for each plane and screen shape.
      for (int yaw = 0; yaw < 360; yaw += 30)
        for (int roll = 0; roll < 360; roll += 45) {
          preview.GetTransform().SetLocalRotation(QuatFromEuler(Vec3(0, yaw, roll)));
          const Rect shown = screenRectOf(preview);
          EXPECT_TRUE(screen.Contains(shown.Min()) && screen.Contains(shown.Max()))
              << "off the screen at yaw " << yaw << ", roll " << roll;
          for (const std::string& panel : panels) {
            if (!Find(panel).ActiveInHierarchy()) continue;
            // Two rectangles are clear of each other when they are apart along either axis, so one
            // size that is not positive is enough. Touching edges pass.
            const Rect overlap = shown.Intersect(rectOf(panel));
            EXPECT_TRUE(overlap.width <= 0 || overlap.height <= 0)
                << "behind " << panel << " at yaw " << yaw << ", roll " << roll;
          }
        }
      EXPECT_TRUE(Find("PlaneShop/InfoPanel").ActiveInHierarchy());
      // The list is hidden during a preview, so the next entry can be tapped only after going
      // back.
      Tap("PlanePreviewBack/Back");
      Frame();
    }
  }
}

// The first flag chooses a preview ("Look at") over loading. The second tells whether the player's
// plane has been bought and can therefore come back. No scene is needed, as the question is built
// from the arguments alone.
TEST(PlaneShopQuestions, APreviewSaysWhatBecomesOfUnpaidWork) {
  PremadePlaneButtonData kite;
  kite.ButtonText = "Kite";
  EXPECT_EQ(PremadePlaneButtonCreator::ReplaceQuestion(kite, false, true),
            "Are you sure you want to load Kite?\nWARNING: All unsaved modifications will be lost!");
  EXPECT_EQ(PremadePlaneButtonCreator::ReplaceQuestion(kite, true, true),
            "Look at Kite?\nWARNING: Your unpaid changes will be lost; your plane comes back as it was last "
            "bought.");
  EXPECT_EQ(PremadePlaneButtonCreator::ReplaceQuestion(kite, true, false),
            "Look at Kite?\nWARNING: Your unpaid changes will be lost, with the unbought plane.");
}

TEST_F(PlaneShopTest, BuyingWithCrystalsAsksThenTakesThePlane) {
  Screen::SetSize(2048, 1536);  // the preview area is narrowest on a 4:3 screen
  Frame();
  Tap(EntryPath("Moth"));
  ASSERT_TRUE(Viewed());
  EXPECT_EQ(ActiveRoot(), nullptr);
  // Read now, because buying resets the scale of this very object.
  const float previewScale = Viewed()->GetTransform().LocalScale().x;
  Frames(10);
  ASSERT_TRUE(Find("PlaneShop/CrystalPanel").ActiveSelf());
  EXPECT_TRUE(Get<Button>("PlaneShop/CrystalPanel/Buy").interactable);
  EXPECT_EQ(TextAt("PlaneShop/CrystalPanel/Buy/Price"), "-8");
  Tap("PlaneShop/CrystalPanel/Buy");
  // Asked first: No keeps the crystals and the preview.
  ASSERT_TRUE(Find("ConfirmationDialog").ActiveSelf());
  // A search from the end limited to position 0 can match only at the start, so this checks the
  // prefix. The wording between it and the price is left open.
  EXPECT_EQ(TextAt("ConfirmationDialog/Window/Question").rfind("Unlock ", 0), 0u);
  EXPECT_NE(TextAt("ConfirmationDialog/Window/Question").find(" for 8 crystals?"), std::string::npos);
  Tap("ConfirmationDialog/Window/Buttons/No");
  EXPECT_EQ(Crystals(), 10);
  ASSERT_TRUE(Viewed());
  Tap("PlaneShop/CrystalPanel/Buy");
  Tap("ConfirmationDialog/Window/Buttons/Yes");
  // 10 - 8, taken once although Buy was tapped twice.
  EXPECT_EQ(Crystals(), 2);
  EXPECT_TRUE(PlayerDataPersistence::Instance().IsProductUnlocked("moth"));
  ASSERT_TRUE(ActiveRoot());
  // The preview object itself becomes the active plane; no second copy is built.
  EXPECT_EQ(ActiveRoot(), Viewed());
  // The preview was shown smaller to fit beside the panels; the plane taken is full size again.
  EXPECT_LT(previewScale, 1);
  EXPECT_EQ(ActiveRoot()->GetTransform().LocalScale(), Vec3(1));
  // 30 + 40: the crystals unlock the plane, but its parts still go on the bill at full price.
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 70);
  EXPECT_FALSE(Find("PlaneShop/CrystalPanel").ActiveSelf());
  EXPECT_FALSE(Find(EntryPath("Moth")).GetTransform().GetChild(3)->Object().ActiveSelf());
  EXPECT_EQ(Shop().Buttons().size(), 3u);
}

// 7 crystals are one short of the price of 8. The button is tapped all the same, to show that
// being disabled really stops the purchase.
TEST_F(PlaneShopTest, CrystalsShortKeepThePurchaseButtonOff) {
  SetCrystals(7);
  Tap(EntryPath("Moth"));
  Frames(10);
  EXPECT_FALSE(Get<Button>("PlaneShop/CrystalPanel/Buy").interactable);
  Tap("PlaneShop/CrystalPanel/Buy");
  EXPECT_EQ(Crystals(), 7);
  EXPECT_EQ(ActiveRoot(), nullptr);
}

TEST_F(PlaneShopTest, UnpaidChangesAreNotThrownAwayWithoutAsking) {
  Tap(EntryPath("Dart"));
  SceneObject* dart = ActiveRoot();
  ASSERT_TRUE(dart);
  // The shop is opened again before the next tap, as a player with a plane in hand would do.
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::PremadePlane, nullptr);
  Frame();
  Tap(EntryPath("Kite"));
  ASSERT_TRUE(DialogOpen());
  // Kite is locked: a preview, and the unbought Dart would go.
  EXPECT_EQ(DialogText(),
            "Look at Kite plane?\nWARNING: Your unpaid changes will be lost, with the unbought plane.");
  AnswerNo();
  // No must leave the same object in place, not a reloaded copy, with its bill of 22 untouched.
  EXPECT_EQ(ActiveRoot(), dart);
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 22);
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::PremadePlane, nullptr);
  Frame();
  Tap(EntryPath("Kite"));
  AnswerYes();
  EXPECT_EQ(ActiveRoot(), nullptr);
  EXPECT_TRUE(Viewed());
}

// Unlike the shop fixture, this one does not open the workshop in SetUp: each test first writes
// the files it needs, then opens it.
class SavedPlanesTest : public test::WorkshopFixture {
 protected:
  SavedPlanePanelPopulator& List() { return Get<SavedPlanePanelPopulator>("SavedPlanes"); }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (SceneObject* b : List().Buttons()) names.push_back(b->Name());
    return names;
  }
};

TEST_F(SavedPlanesTest, ListsThePlayersPlanesByNameAndSkipsADamagedFile) {
  WriteSavedPlane(TwoPartPlane("Zephyr"));
  WriteSavedPlane(TwoPartPlane("Albatross"));
  // Unreadable as a record; it must be passed over without stopping the rest of the list.
  Write("SavedPlanes", "Broken.json", "{not a plane");
  // This folder lies inside SavedPlanes, so the listing must not descend into subfolders.
  Write("SavedPlanes/PremadePlanes", "Dart.json", WriteRecord(TwoPartPlane("Dart")));  // not the player's
  OpenWorkshop({"SavedPlanes"});
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Albatross", "Zephyr"}));
  EXPECT_EQ(TextAt("SavedPlanes/Panel/Page/Content/Zephyr/Name"), "Zephyr");
  EXPECT_FALSE(Find("SavedPlanes/Panel/Page/Content/Zephyr/Icon").ActiveSelf());  // no icon
  // Saving and deleting rebuild the list.
  WriteSavedPlane(TwoPartPlane("Moth"));
  PlanePresentationData moth;
  moth.PlaneName = "Moth";
  // Writing the file by hand raises no event, so the test raises it. The file has to be there
  // first for the rebuilt list to show it.
  EventAggregator::Instance().SavedPlaneEvent.Invoke(&moth);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Albatross", "Moth", "Zephyr"}));
  PlaneTreePersistence::Instance().DeletePlane("Zephyr");
  Frame();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Albatross", "Moth"}));
  // Counts the real children as well, since old buttons could linger on the page after leaving the
  // list.
  EXPECT_EQ(Find("SavedPlanes/Panel/Page/Content").Children().size(), 2u);
}

TEST_F(SavedPlanesTest, ATapLoadsThePlaneAndWarnsWhenChangesWouldBeLost) {
  WriteSavedPlane(TwoPartPlane("Albatross"));
  WriteSavedPlane(TwoPartPlane("Zephyr"));
  OpenWorkshop({"SavedPlanes"});
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::PremadePlane, nullptr);
  Frame();
  Tap("SavedPlanes/Panel/Page/Content/Albatross");
  ASSERT_TRUE(ActiveRoot());
  EXPECT_EQ(ActivePlaneManager::Instance().GetActivePlane().presentation->PlaneName, "Albatross");
  EXPECT_FALSE(DialogOpen());
  // Paint adds nothing to the cost, so the warning must depend on the plane being modified and not
  // on the total.
  Bill().PartPainted(ActiveRoot());  // an unpaid change
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::PremadePlane, nullptr);
  Frame();
  Tap("SavedPlanes/Panel/Page/Content/Zephyr");
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogText(),
            "Are you sure you want to load Zephyr?\nWARNING: All unsaved modifications will be lost!");
  AnswerYes();
  EXPECT_EQ(ActivePlaneManager::Instance().GetActivePlane().presentation->PlaneName, "Zephyr");
}

TEST_F(SavedPlanesTest, TheWorkshopBringsBackTheLastPlane) {
  WriteSavedPlane(TwoPartPlane("Albatross"));
  OpenWorkshop({"SavedPlanes"});
  PlaneTreePersistence::Instance().LoadSavedPlane("Albatross", true);
  Frame();
  // Nothing loads a plane after this second opening, so the one found below was remembered from
  // before.
  OpenWorkshop({"SavedPlanes"});  // back in the workshop after a level
  ASSERT_TRUE(ActiveRoot());
  EXPECT_EQ(ActivePlaneManager::Instance().GetActivePlane().presentation->PlaneName, "Albatross");
  EXPECT_TRUE(GetScene().Find("SpawnPos1234"));
}

}  // namespace
}  // namespace sw
