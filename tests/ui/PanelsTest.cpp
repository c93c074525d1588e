// Sliding panels, hidden widget groups, scene-dependent interface, bringing to the front, and
// buttons wired by name.
#include <cmath>
#include <string>
#include <vector>

#include "GameUiFixture.h"
#include "plane/PlaneLinks.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"
#include "ui/GuiActivationByScene.h"
#include "ui/MoveToFrontOnEnable.h"
#include "ui/OnClickCall.h"
#include "ui/PanelSlide.h"

namespace sw {
namespace {

// ---------------- sliding panels ----------------

class PanelSlideTest : public testing::GameUiFixture {
 protected:
  // The panel rests at (100, 50) and slides by (-300, 20), so its out position is (-200, 70); the
  // expected numbers in the sliding tests follow from these values.
  void SetUp() override {
    GameUiFixture::SetUp();
    canvas = MakeCanvas();
    SceneObject* o = MakeRect("Drawer", canvas, {100, 50}, {300, 400});
    o->SetActive(false);  // so the flags are set before it wakes, as a scene file does
    slide = o->AddComponent<PanelSlide>();
    slide->deltaMovement = Vec2(-300, 20);
    slide->slideSpeed = 6;  // a tenth of the way per frame of 1/60 s
  }
  // Wakes the panel with the given flags and runs its first frame.
  void Wake(bool backOnPlaneChange, bool backOnPartAdded) {
    // The flags are written while the object is still inactive, because the component sees them as
    // it wakes. The frame that follows lets it start up, so tests begin with the panel at rest.
    slide->slideBackWhenActivePlaneChanged = backOnPlaneChange;
    slide->slideBackOnPartAdded = backOnPartAdded;
    slide->Object().SetActive(true);
    Frame();
  }
  // Reads the anchored position, the same units as startPosition and deltaMovement, so results
  // compare directly with sums of the two.
  Vec2 Position() { return slide->Object().GetComponent<RectTransform>()->anchoredPosition; }
  // Runs frames until no slide is running (at most 300).
  int Settle() {
    // The limit keeps a slide that never ends from hanging the test. Such a slide gives 300, which
    // is why callers check for less than 300; with no slide running the result is 0.
    int frames = 0;
    while (
        (slide->IsRoutineRunning(PanelSlide::kSlideOut) || slide->IsRoutineRunning(PanelSlide::kSlideBack)) &&
        frames < 300) {
      Frame();
      ++frames;
    }
    return frames;
  }

  SceneObject* canvas = nullptr;
  PanelSlide* slide = nullptr;
};

TEST_F(PanelSlideTest, ItSlidesOutAndBackApproachingWithoutSnapping) {
  Wake(false, true);
  EXPECT_EQ(slide->startPosition, Vec2(100, 50));
  slide->ToggleSlide();
  EXPECT_FALSE(slide->isSlidingBackOrAtBackPosition);
  // No frame has run since the toggle, so the move from 100 to 70 must have happened inside
  // ToggleSlide itself.
  EXPECT_NEAR(Position().x, 100 - 300 * 0.1f, 1e-3);  // the first step is taken at once
  const int frames = Settle();
  // Closing a tenth of the gap per step leaves 300 * 0.9^n, which falls to 0.1 after about 76
  // steps. The bounds are wide around that: more than 30 rules out a jump, less than 300 rules out
  // Settle giving up.
  EXPECT_GT(frames, 30);
  EXPECT_LT(frames, 300);
  // Start plus movement: 100 - 300 = -200 and 50 + 20 = 70.
  const Vec2 out(-200, 70);
  EXPECT_LE(std::fabs(Position().x - out.x), 0.1f);
  EXPECT_LE(std::fabs(Position().y - out.y), 0.1f);
  EXPECT_NE(Position(), out);  // it stops close by, it does not jump onto the target

  slide->ToggleSlide();
  EXPECT_TRUE(slide->isSlidingBackOrAtBackPosition);
  Settle();
  EXPECT_LE(std::fabs(Position().x - 100), 0.1f);
  EXPECT_LE(std::fabs(Position().y - 50), 0.1f);
}

TEST_F(PanelSlideTest, TurningHalfWayStopsTheOtherSlide) {
  Wake(false, true);
  slide->ToggleSlide();
  Frame();
  slide->ToggleSlide();
  EXPECT_FALSE(slide->IsRoutineRunning(PanelSlide::kSlideOut));
  EXPECT_TRUE(slide->IsRoutineRunning(PanelSlide::kSlideBack));
  // Read after the second toggle, so anything the toggle moved by itself is not counted and the
  // check below shows that the slide back goes on with the frames.
  const float x = Position().x;
  Frame();
  EXPECT_GT(Position().x, x);  // heading back to the right
}

TEST_F(PanelSlideTest, APanelThatIsBackIgnoresSlidingBack) {
  Wake(false, true);
  // Called directly, since ToggleSlide on a resting panel would send it out instead.
  slide->StartSlidingBack();
  EXPECT_FALSE(slide->IsRoutineRunning(PanelSlide::kSlideBack));
  EXPECT_EQ(Position(), Vec2(100, 50));
}

TEST_F(PanelSlideTest, EventsSendAnOutPanelBackWhenAskedTo) {
  struct Case {
    const char* name;
    bool backOnPlaneChange, backOnPartAdded;
    bool raisePlaneChange;  // else a part is added
    bool slidesBack;
  };
  // Exactly one flag is on in each case, and the event raised is either the one it covers or the
  // other. Mixing up the two flags would therefore fail all four cases.
  const Case cases[] = {
      {"plane changed, listening", true, false, true, true},
      {"plane changed, not listening", false, true, true, false},
      {"part added, listening", false, true, false, true},
      {"part added, not listening", true, false, false, false},
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh scene and panel for each case
    Wake(c.backOnPlaneChange, c.backOnPartAdded);
    // The panel has to be out first: one at rest ignores sliding back and already reports the back
    // position, so the cases that expect no slide could not be told apart.
    slide->ToggleSlide();
    Frame();
    EventAggregator& bus = EventAggregator::Instance();
    if (c.raisePlaneChange) {
      bus.ActivePlaneChangedEvent.Invoke(nullptr, nullptr, false);
    } else {
      bus.PartAddedEvent.Invoke(canvas);
    }
    EXPECT_EQ(slide->isSlidingBackOrAtBackPosition, c.slidesBack) << c.name;
    EXPECT_EQ(slide->IsRoutineRunning(PanelSlide::kSlideBack), c.slidesBack) << c.name;
    TearDown();
  }
  // The loop ended with TearDown, and the test framework calls it once more after the body, so the
  // fixture is set up again to give that call something to take down.
  SetUp();
}

TEST_F(PanelSlideTest, AFlyingPlaneKeepsARestingPanelInButLetsAnOutPanelBack) {
  slide->disableSlidingOutIfSimulatingPlane = true;
  Wake(false, true);
  slide->ToggleSlide();  // out while nothing flies
  Frame();

  // The active plane takes off.
  const PlaneLinks installed = PlaneLinks::Get();
  // PlaneLinks::Get() hands out shared state, so this replacement is seen by the panel as well.
  // The copy taken above is what the end of the test puts back.
  PlaneLinks::Get().isActivePlaneSimulated = [] { return true; };
  // Flight blocks only the way out: this toggle finds the panel out and may bring it in, while the
  // next one finds it at rest and must leave it there.
  slide->ToggleSlide();
  EXPECT_TRUE(slide->isSlidingBackOrAtBackPosition);
  Settle();
  slide->ToggleSlide();
  EXPECT_TRUE(slide->isSlidingBackOrAtBackPosition);
  EXPECT_FALSE(slide->IsRoutineRunning(PanelSlide::kSlideOut));
  // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
  // An ASSERT after the replacement would return early and leave the fake in place.
  PlaneLinks::Get() = installed;
}

TEST_F(PanelSlideTest, ItsListenersGoWithIt) {
  Wake(true, true);
  EventAggregator& bus = EventAggregator::Instance();
  EXPECT_EQ(bus.ActivePlaneChangedEvent.ListenerCount(), 1u);
  EXPECT_EQ(bus.PartAddedEvent.ListenerCount(), 1u);
  // The counts are read one frame later, so the test does not demand that the listeners vanish
  // within the Destroy call.
  GetScene().Destroy(&slide->Object());
  Frame();
  EXPECT_EQ(bus.ActivePlaneChangedEvent.ListenerCount(), 0u);
  EXPECT_EQ(bus.PartAddedEvent.ListenerCount(), 0u);
}

// ---------------- hidden groups ----------------

class GuiHiderTest : public testing::GameUiFixture {
 protected:
  // Both buttons cover the same square, with Panel created last and so in front. Each counts its
  // own clicks, which shows whether a touch was caught by the panel or passed through it.
  void SetUp() override {
    GameUiFixture::SetUp();
    canvas = MakeCanvas();
    behind = MakeRect("Behind", canvas, {0, 0}, {400, 400});
    behind->AddComponent<Image>();
    behind->AddComponent<Button>()->onClick.AddListener([this] { ++behindClicks; });
    panel = MakeRect("Panel", canvas, {0, 0}, {400, 400});
    panel->AddComponent<Image>();
    panel->AddComponent<Button>()->onClick.AddListener([this] { ++panelClicks; });
    hider = panel->AddComponent<GuiHider>();
  }
  // Valid only once GuiHider is on the panel, because SetUp adds no CanvasGroup itself.
  CanvasGroup& Group() { return *panel->GetComponent<CanvasGroup>(); }

  SceneObject* canvas = nullptr;
  SceneObject* behind = nullptr;
  SceneObject* panel = nullptr;
  GuiHider* hider = nullptr;
  int behindClicks = 0, panelClicks = 0;
};

TEST_F(GuiHiderTest, ItHidesByOpacityAndLetsTouchesThrough) {
  ASSERT_NE(panel->GetComponent<CanvasGroup>(), nullptr);  // added when the object had none
  EXPECT_TRUE(hider->IsShowing());
  hider->HideCanvas();
  EXPECT_EQ(Group().alpha, 0);
  EXPECT_FALSE(Group().blocksRaycasts);
  EXPECT_TRUE(panel->ActiveInHierarchy());  // still running
  // The point lies inside both squares, so if the hidden panel still caught touches, panelClicks
  // would rise instead of behindClicks.
  Tap({200, 200});
  EXPECT_EQ(panelClicks, 0);
  EXPECT_EQ(behindClicks, 1);

  hider->ShowCanvas();
  Tap({200, 200});
  EXPECT_EQ(panelClicks, 1);
  EXPECT_EQ(behindClicks, 1);
}

TEST_F(GuiHiderTest, ShowingMeansFullyOpaqueAndCatchingTouches) {
  struct Case {
    float alpha;
    bool blocks;
    bool showing;
    float alphaAfterToggle;
  };
  // Showing needs both an alpha of 1 and blocked raycasts, but toggling goes by alpha alone: above
  // 0 it hides, at 0 it shows. Thus {1, false} counts as not showing and is still hidden by the
  // toggle, while {0, true} becomes shown.
  const Case cases[] = {
      {1, true, true, 0},   {0.5f, true, false, 0},  // half faded is not showing, and toggling hides it
      {1, false, false, 0}, {0, false, false, 1},   {0, true, false, 1},
  };
  for (const Case& c : cases) {
    // Written straight into the group, because hiding and showing through the component cannot
    // produce the mixed states.
    Group().alpha = c.alpha;
    Group().blocksRaycasts = c.blocks;
    EXPECT_EQ(hider->IsShowing(), c.showing) << c.alpha << " " << c.blocks;
    hider->ToggleHidden();
    EXPECT_EQ(Group().alpha, c.alphaAfterToggle) << c.alpha << " " << c.blocks;
    // Whatever the mix before, a toggle leaves the two fields in step: opaque and blocking, or
    // clear and letting touches through.
    EXPECT_EQ(Group().blocksRaycasts, c.alphaAfterToggle == 1) << c.alpha << " " << c.blocks;
  }
}

TEST_F(GuiHiderTest, AGroupCanStartHidden) {
  SceneObject* o = MakeRect("Later", canvas, {0, 0}, {10, 10});
  o->SetActive(false);
  auto* later = o->AddComponent<GuiHider>();
  later->startHidden = true;
  // No frame runs between this and the checks, so the group must already be hidden by the time
  // activation returns and never appears for a frame.
  o->SetActive(true);
  EXPECT_FALSE(later->IsShowing());
  EXPECT_EQ(o->GetComponent<CanvasGroup>()->alpha, 0);
}

// ---------------- interface by scene ----------------

class SceneGuiTest : public testing::GameUiFixture {
 protected:
  // Registers scene `name` holding a "Gui" object and the component that switches it.
  void RegisterScene(const std::string& name, std::vector<std::string> names, bool activatedForScene) {
    // The builder runs later, when the scene is loaded, so it captures the names and the flag by
    // value. The switch stays inactive until its fields are filled in, and Gui is created before
    // it so that the target exists when it wakes.
    Engine::Get().RegisterSceneBuilder(name, [names, activatedForScene](Scene& scene) {
      SceneObject* gui = scene.CreateObject("Gui");
      SceneObject* o = scene.CreateObject("Switch");
      o->SetActive(false);
      auto* c = o->AddComponent<GuiActivationByScene>();
      c->sceneNames = names;
      c->isActivatedForScene = activatedForScene;
      c->guiToActivate.Set(gui);
      o->SetActive(true);
    });
  }
};

TEST_F(SceneGuiTest, TheObjectIsShownByTheLoadedScenesName) {
  struct Case {
    std::vector<std::string> names;
    bool activatedForScene;
    const char* scene;
    bool shown;
  };
  // The object is shown when "the scene is listed" equals activatedForScene. GuiCaseC is listed
  // but the flag is false, so it is hidden; GuiCaseD is unlisted with the flag false, so it is
  // shown.
  const Case cases[] = {
      {{"GuiCaseA", "TestPlane"}, true, "GuiCaseA", true},
      {{"Workshop", "TestPlane"}, true, "GuiCaseB", false},
      {{"GuiCaseC"}, false, "GuiCaseC", false},
      {{"Workshop"}, false, "GuiCaseD", true},
      {{}, false, "GuiCaseE", true},  // no names, not for them: shown everywhere
      {{}, true, "GuiCaseF", false},
  };
  for (const Case& c : cases) {
    RegisterScene(c.scene, c.names, c.activatedForScene);
    Engine::Get().LoadSceneNow(c.scene);
    // Three of the cases leave Gui inactive, and it must still be found there; hence the second
    // argument.
    EXPECT_EQ(GetScene().Find("Gui", true)->ActiveSelf(), c.shown) << c.scene;
  }
  // Each scene's component listened only while its scene lived.
  EXPECT_EQ(Engine::Get().SceneLoaded.ListenerCount(), 1u);
}

// ---------------- to the front ----------------

using FrontTest = testing::GameUiFixture;

TEST_F(FrontTest, APanelComesToTheFrontWheneverItIsShown) {
  SceneObject* canvas = MakeCanvas();
  // Kept inactive while the children are added, so that all three wake in a single pass, with
  // Popup first in the list and moving to the end during that pass.
  canvas->SetActive(false);
  SceneObject* popup = MakeRect("Popup", canvas, {0, 0}, {10, 10});
  popup->AddComponent<MoveToFrontOnEnable>();
  SceneObject* a = MakeRect("A", canvas, {0, 0}, {10, 10});
  SceneObject* b = MakeRect("B", canvas, {0, 0}, {10, 10});
  canvas->SetActive(true);
  // Moving itself while its parent woke the children skipped none of them.
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_TRUE(b->ActiveInHierarchy());
  EXPECT_EQ(popup->GetTransform().SiblingIndex(), 2u);

  popup->SetActive(false);
  // Popup is already last from the first half, so without this step the index of 2 below would
  // prove nothing.
  popup->GetTransform().SetAsFirstSibling();
  popup->SetActive(true);
  EXPECT_EQ(popup->GetTransform().SiblingIndex(), 2u);
  EXPECT_EQ(a->GetTransform().SiblingIndex(), 0u);
}

// ---------------- buttons wired by name ----------------

class OnClickCallTest : public testing::GameUiFixture {
 protected:
  // The panel starts at x = 600 and the button ends at x = 200, so a tap at (100, 50) reaches the
  // button alone and the panel changes only through the wired call.
  void SetUp() override {
    GameUiFixture::SetUp();
    canvas = MakeCanvas();
    panel = MakeRect("Panel", canvas, {600, 0}, {100, 100});
    hider = panel->AddComponent<GuiHider>();
    button = MakeRect("Button", canvas, {0, 0}, {200, 100});
    button->AddComponent<Image>();
    button->AddComponent<Button>();
  }
  // Each call adds another component to the same button, so calls pile up until destroyed. The
  // pointer is returned for that purpose.
  OnClickCall* Wire(const std::string& component, const std::string& action) {
    auto* call = button->AddComponent<OnClickCall>();
    call->target.SetObject(panel);
    call->component = component;
    call->action = action;
    return call;
  }

  SceneObject* canvas = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* button = nullptr;
  GuiHider* hider = nullptr;
};

TEST_F(OnClickCallTest, ATapCallsTheNamedOperations) {
  // Starting from shown, the three calls hide, show and hide again. If one toggle were lost, the
  // panel would end up showing.
  Wire("GuiHider", "HideCanvas");
  Wire("GuiHider", "ToggleHidden");  // all run, in the order they were bound
  Wire("GuiHider", "ToggleHidden");
  Tap({100, 50});
  EXPECT_FALSE(hider->IsShowing());
}

TEST_F(OnClickCallTest, ObjectActionsSwitchTheTarget) {
  struct Case {
    const char* action;
    bool activeBefore;
    bool activeAfter;
  };
  const Case cases[] = {
      {"Activate", false, true},     {"Activate", true, true},      {"Deactivate", true, false},
      {"ToggleActive", true, false}, {"ToggleActive", false, true},
  };
  for (const Case& c : cases) {
    // An empty component name makes the action apply to the target object itself rather than to
    // one of its components.
    OnClickCall* call = Wire("", c.action);
    // Click is called directly below, so the new component first gets a frame in which to start up
    // and bind to the button.
    Frame();
    panel->SetActive(c.activeBefore);
    button->GetComponent<Button>()->Click();
    EXPECT_EQ(panel->ActiveSelf(), c.activeAfter) << c.action << " from " << c.activeBefore;
    // Removed before the next case; otherwise a leftover ToggleActive would also run on the next
    // click and upset its result.
    GetScene().Destroy(call);
    Frame();
  }
}

TEST_F(OnClickCallTest, AWrongNameIsReportedOnceAndDoesNothing) {
  const std::pair<std::string, std::string> wrong[] = {
      {"GuiHider", "Vanish"},         // no such operation
      {"PanelSlide", "ToggleSlide"},  // the target has no such component
      {"", "Explode"},                // no such object action
  };
  for (const auto& [component, action] : wrong) {
    OnClickCall* call = Wire(component, action);
    // Capturing covers both the first frame and the tap, so a second report made on the click
    // would be caught too.
    Log::StartCapture();
    Frame();  // checked before the first frame
    Tap({100, 50});
    const std::string log = Log::StopCapture();
    EXPECT_NE(log.find("Canvas/Button"), std::string::npos) << log;
    // The first and last occurrence being at the same place means the path appears exactly once;
    // the check before it rules out both being npos.
    EXPECT_EQ(log.find("Canvas/Button"), log.rfind("Canvas/Button")) << "reported twice: " << log;
    EXPECT_TRUE(hider->IsShowing());
    GetScene().Destroy(call);
    Frame();
  }
}

}  // namespace
}  // namespace sw
