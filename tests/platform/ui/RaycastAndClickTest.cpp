// What lies under a screen point (sibling order, canvases, groups, masks), which touches belong to
// the UI, and when a button's click runs.
#include <functional>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"

namespace sw {
namespace {

using testing::UiFixture;

// Checks which widgets a screen point hits, in what order, and when a press and release there
// becomes a click. The hit tests share one layout of two overlapping images, made afresh in SetUp,
// and compare the names under a point before and after changing the widgets. The button tests
// build their own canvas and feed touches through the fixture's helpers, which run a frame per
// touch event, then compare the number of clicks a listener counted.
class RaycastTest : public UiFixture {
 protected:
  // The base SetUp must come first, since it resets the engine and sets 1280 × 720, where one
  // canvas unit is one pixel. Back then covers x 100 to 500 and y 100 to 400, Front x 300 to 700
  // and y 200 to 500, so (350, 250) lies in both and (150, 150) in Back alone.
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas();
    back = MakeRect("Back", canvas, {100, 100}, {400, 300});
    back->AddComponent<Image>();
    front = MakeRect("Front", canvas, {300, 200}, {400, 300});
    front->AddComponent<Image>();
  }
  // Keeps the order RaycastAll returns, frontmost first, so the expected lists in the tests check
  // order as well as membership.
  std::vector<std::string> NamesAt(Vec2 p) {
    std::vector<std::string> out;
    for (const auto& hit : Ui().RaycastAll(p)) out.push_back(hit.object->Name());
    return out;
  }
  // These objects live in the scene and are not deleted here; after a test destroys one, its
  // pointer must not be used again.
  SceneObject* canvas = nullptr;
  SceneObject* back = nullptr;
  SceneObject* front = nullptr;
};

TEST_F(RaycastTest, LaterSiblingsAreHitFirst) {
  EXPECT_EQ(NamesAt({350, 250}), (std::vector<std::string>{"Front", "Back"}));
  EXPECT_EQ(NamesAt({150, 150}), (std::vector<std::string>{"Back"}));
  EXPECT_TRUE(NamesAt({50, 50}).empty());
  EXPECT_FALSE(Ui().IsPointerOverUI({50, 50}));
  EXPECT_TRUE(Ui().IsPointerOverUI({699, 499}));  // edges belong to the widget
  // The rectangles stay where they are, so the swapped names can only come from the new sibling
  // order.
  back->GetTransform().SetAsLastSibling();
  EXPECT_EQ(NamesAt({350, 250}), (std::vector<std::string>{"Back", "Front"}));
}

// Each switch is turned back before the next is tried, so a missing Front has a single cause.
TEST_F(RaycastTest, PassThroughGraphicsInactiveObjectsAndOpenGroupsAreNotHit) {
  front->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(NamesAt({350, 250}), (std::vector<std::string>{"Back"}));
  front->GetComponent<Image>()->raycastTarget = true;
  front->SetActive(false);
  EXPECT_EQ(NamesAt({350, 250}), (std::vector<std::string>{"Back"}));
  front->SetActive(true);
  front->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(NamesAt({350, 250}), (std::vector<std::string>{"Back"}));
  front->GetComponent<Image>()->SetEnabled(true);
  // The group sits on the canvas, above both images, so closing it must hide the two of them at
  // once.
  auto* group = canvas->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_TRUE(NamesAt({350, 250}).empty());
  group->alpha = 0;  // invisible but blocking still catches touches
  group->blocksRaycasts = true;
  EXPECT_EQ(NamesAt({350, 250}).size(), 2u);
}

TEST_F(RaycastTest, AMaskCutsOffTouchesOutsideIt) {
  SceneObject* view = MakeRect("View", canvas, {800, 100}, {200, 200});
  // View has a mask but no Image, which is why it does not appear among the hits itself.
  view->AddComponent<RectMask>();
  SceneObject* item = MakeRect("Item", view, {0, 150}, {200, 200});  // half below the view
  item->AddComponent<Image>();
  // View ends at y 100 + 200 = 300, while Item runs from 100 + 150 = 250 to 450. Both points are
  // inside Item, but only y 280 is also inside the mask.
  EXPECT_EQ(NamesAt({900, 280}), (std::vector<std::string>{"Item"}));
  EXPECT_TRUE(NamesAt({900, 320}).empty());
}

TEST_F(RaycastTest, CanvasesAreHitInReverseSortingOrder) {
  SceneObject* popup = MakeCanvas("Popup");
  popup->GetComponent<Canvas>()->sortingOrder = -1;  // drawn first, under the main canvas
  // Covers the whole screen, so the test point lies under widgets of both canvases.
  SceneObject* p = MakeRect("PopupPanel", popup, {0, 0}, {1280, 720});
  p->AddComponent<Image>();
  // The canvas order decides first, and the sibling order still holds within the main canvas.
  EXPECT_EQ(NamesAt({350, 250}), (std::vector<std::string>{"Front", "Back", "PopupPanel"}));
  popup->GetComponent<Canvas>()->sortingOrder = 5;
  EXPECT_EQ(NamesAt({350, 250}).front(), "PopupPanel");
}

// The UI keeps its widget lists between hit tests; each change below, made after a hit test, must
// show in the next one without a frame in between.
struct ChangeCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and made of letters,
  // digits or underscores.
  const char* name;
  // The cases are built before any fixture exists, so a change gets the current test's scene and
  // objects as arguments and captures nothing.
  std::function<void(Scene&, SceneObject* canvas, SceneObject* back, SceneObject* front)> change;
  // Frontmost first, as NamesAt returns them; an empty list means that nothing may be hit.
  std::vector<std::string> hitsAt350x250;
};

class RaycastAfterChangeTest : public RaycastTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RaycastAfterChangeTest, TheNextHitTestSeesIt) {
  // This call is more than a check of the starting state: it makes the UI build its lists, so that
  // a stale one would show in the second call. Without it the cases would pass even if changes
  // went unnoticed.
  ASSERT_EQ(NamesAt({350, 250}), (std::vector<std::string>{"Front", "Back"}));
  GetParam().change(GetScene(), canvas, back, front);
  EXPECT_EQ(NamesAt({350, 250}), GetParam().hitsAt350x250);
}

// In ScreenHalved the scale is 0.5, so Back ends at (250, 200), while Front covers x 150 to 350
// and y 100 to 250. The point is then exactly Front's far corner, which still counts as a hit.
INSTANTIATE_TEST_SUITE_P(
    Changes, RaycastAfterChangeTest,
    ::testing::Values(
        ChangeCase{"Moved",
                   [](Scene&, SceneObject*, SceneObject*, SceneObject* f) {
                     // Front now begins at x 600, right of the point.
                     f->GetComponent<RectTransform>()->anchoredPosition = {600, 200};
                   },
                   {"Back"}},
        ChangeCase{"DestroyedAtOnce",
                   [](Scene& s, SceneObject*, SceneObject*, SceneObject* f) { s.DestroyImmediate(f); },
                   {"Back"}},
        ChangeCase{"ReparentedUnderTheBackOne",
                   [](Scene&, SceneObject*, SceneObject* b, SceneObject* f) {
                     // Front keeps its own offset under the new parent, so its corner lands at 100
                     // + 300 = 400 and 100 + 200 = 300, past the point on both axes.
                     f->GetTransform().SetParent(&b->GetTransform(), false);  // now 100, 100 further
                   },
                   {"Back"}},
        ChangeCase{"NewWidgetOnTop",
                   [](Scene& s, SceneObject* c, SceneObject*, SceneObject*) {
                     // Created last under the canvas, so it is the last sibling and comes before
                     // Front in the hits.
                     SceneObject* o = s.CreateObject("Top", &c->GetTransform());
                     o->AddComponent<RectTransform>()->StretchToParent();
                     o->AddComponent<Image>();
                   },
                   {"Top", "Front", "Back"}},
        ChangeCase{"InstantiatedCopy",
                   [](Scene& s, SceneObject* c, SceneObject* b, SceneObject*) {
                     // The copy has Back's rectangle but joins the canvas as its last child, so it
                     // is hit ahead of Front. The new name tells it from the original.
                     s.Instantiate(*b, &c->GetTransform(), false)->SetName("Copy");
                   },
                   {"Copy", "Front", "Back"}},
        ChangeCase{"ParentGroupClosed",
                   [](Scene&, SceneObject* c, SceneObject*, SceneObject*) {
                     c->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                   },
                   {}},
        ChangeCase{"CanvasDisabled",
                   [](Scene&, SceneObject* c, SceneObject*, SceneObject*) {
                     c->GetComponent<Canvas>()->SetEnabled(false);
                   },
                   {}},
        ChangeCase{"ScreenHalved",  // the canvas scales by half: Front's corner is now at the point
                   [](Scene&, SceneObject*, SceneObject*, SceneObject*) { Screen::SetSize(640, 360); },
                   {"Front"}}),
    [](const ::testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.name); });

TEST_F(RaycastTest, ATouchThatBeginsOnAWidgetBelongsToTheUiUntilItEnds) {
  // Two fingers are down together to show that capture is kept per touch: the first starts over
  // both images, the second on bare canvas.
  Down({350, 250}, 1);
  Down({50, 50}, 2);
  EXPECT_TRUE(Ui().IsTouchCaptured(1));
  EXPECT_FALSE(Ui().IsTouchCaptured(2));
  Move({20, 20}, 1);  // leaving the widget keeps it captured
  EXPECT_TRUE(Ui().IsTouchCaptured(1));
  // The release is off the widget, so it is the end of the touch that frees it.
  Up({20, 20}, 1);
  EXPECT_FALSE(Ui().IsTouchCaptured(1));
}

// ---- buttons ----

struct ClickCase {
  const char* name;
  // Screen points, equal to canvas units at this screen size. Buy covers x 100 to 300 and y 100 to
  // 180; Other covers x 400 to 600 at the same height.
  Vec2 press, release;
  // The button's own flag and that of a group on the canvas above it; a click needs both.
  bool interactable, groupInteractable;
  int clicks;
};

class ButtonClickTest : public UiFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickTest, ClicksOnlyWhenPressedAndReleasedOnItWhileInteractable) {
  const ClickCase& c = GetParam();
  SceneObject* canvas = MakeCanvas();
  SceneObject* o = MakeRect("Buy", canvas, {100, 100}, {200, 80});
  o->AddComponent<Image>();
  auto* button = o->AddComponent<Button>();
  button->interactable = c.interactable;
  canvas->AddComponent<CanvasGroup>()->interactable = c.groupInteractable;
  // Has an image but no button, so a release here lands on a widget that is not the one pressed.
  SceneObject* other = MakeRect("Other", canvas, {400, 100}, {200, 80});
  other->AddComponent<Image>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Down(c.press);
  // A frame at the halfway point makes the touch travel instead of jumping. WobbleInside goes
  // through (200, 140) and still clicks, because it never leaves the button.
  Move(glm::mix(c.press, c.release, 0.5f));
  Up(c.release);
  Frame();
  EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClickTest,
    ::testing::Values(ClickCase{"Tap", {150, 140}, {150, 140}, true, true, 1},
                      ClickCase{"WobbleInside", {110, 110}, {290, 170}, true, true, 1},
                      ClickCase{"ReleasedOutside", {150, 140}, {150, 300}, true, true, 0},
                      ClickCase{"ReleasedOnAnotherWidget", {150, 140}, {450, 140}, true, true, 0},
                      ClickCase{"PressedElsewhere", {450, 140}, {150, 140}, true, true, 0},
                      ClickCase{"PressedOnTheGame", {150, 400}, {150, 140}, true, true, 0},
                      ClickCase{"NotInteractable", {150, 140}, {150, 140}, false, true, 0},
                      ClickCase{"GroupNotInteractable", {150, 140}, {150, 140}, true, false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiFixture, AButtonTintsItsGraphicByStateAndIgnoresPressesWhileDisabled) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* o = MakeRect("Buy", canvas, {100, 100}, {200, 80});
  auto* image = o->AddComponent<Image>();
  auto* button = o->AddComponent<Button>();
  // The state colours differ from one another, so the tint alone tells which state the button
  // shows.
  button->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  button->colors.disabledColor = Color(1, 1, 1, 0.25f);
  button->colors.selectedColor = Color(1, 1, 0, 1);
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frame();
  EXPECT_EQ(image->Tint(), button->colors.normalColor);
  Down({150, 140});
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(image->Tint(), Color(0.5f, 0.5f, 0.5f, 1));
  // Made non-interactable while held (money ran out): the release does not click.
  button->interactable = false;
  Up({150, 140});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(image->Tint(), Color(1, 1, 1, 0.25f));
  EXPECT_FALSE(button->IsPressed());
  button->interactable = true;
  Tap({150, 140});
  EXPECT_EQ(clicks, 1);
  // The tap also selects the button, so after the release it shows the selected colour, not the
  // normal one.
  EXPECT_EQ(Ui().Selected(), o);
  EXPECT_EQ(image->Tint(), Color(1, 1, 0, 1));
  Tap({600, 600});  // a touch on the game deselects
  EXPECT_EQ(Ui().Selected(), nullptr);
  // A disabled button still blocks the touch from reaching the game.
  button->interactable = false;
  EXPECT_TRUE(Ui().IsPointerOverUI({150, 140}));
}

TEST_F(UiFixture, ABlockingPanelOverAButtonTakesItsTouchesUnlessItLetsThemThrough) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* o = MakeRect("Buy", canvas, {100, 100}, {200, 80});
  o->AddComponent<Image>();
  auto* button = o->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // Created after Buy and as large as the screen, so it lies in front of the button everywhere.
  SceneObject* panel = MakeRect("Dialog", canvas, {0, 0}, {1280, 720});
  panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
  auto* group = panel->AddComponent<CanvasGroup>();
  // The panel has nothing to click, yet the touch stops there and does not fall through to Buy.
  Tap({150, 140});
  EXPECT_EQ(clicks, 0);
  // Hidden the way the game hides panels: transparent and letting touches through.
  group->alpha = 0;
  // This is the switch that lets the tap through; alpha 0 alone would leave the panel blocking.
  group->blocksRaycasts = false;
  Tap({150, 140});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, ClickingFromCodeRespectsInteractable) {
  SceneObject* canvas = MakeCanvas();
  auto* button = MakeRect("Buy", canvas, {0, 0}, {10, 10})->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // Runs the listeners during the call, with no touch, image or frame needed. The second call adds
  // nothing, so the count stays at 1.
  button->Click();
  button->interactable = false;
  button->Click();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace sw
