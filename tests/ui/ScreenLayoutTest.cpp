// Every shipped screen at six screen shapes, from a 16:9 desktop to a notched 19.5:9 phone, a 21:9
// phone, a 4:3 tablet and a phone turned to portrait (which the game shows turned to landscape): every
// drawn widget inside the safe area, no two tappable controls over each other, every tappable
// control at least 7 mm on its short side, texts at least 12 sp (16 sp inside controls and in
// running text) and none spilling out of its rectangle.
//
// A screen is a scene by name plus the taps that open one of its states; a new screen is checked
// by adding one line to kScreens.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "GameUiFixture.h"
#include "flight/ActivePlaneManager.h"
#include "flight/LastPlaneTracker.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "shared/RunWatchRequest.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "support/Sanitizers.h"
#include "ui/PanelSlide.h"

namespace sw {
namespace {

struct ScreenCase {
  const char* scene;
  // Tapped in turn to open the state checked: widget paths, or scene objects (where they show).
  std::vector<const char*> taps;
  const char* state;            // a name for the test's title
  const char* shows;            // a widget that must be drawn in that state (nullptr: none)
  bool planeInSight = false;    // the plane being built shows whole, on the screen and under no panel
  void (*prepare)() = nullptr;  // puts what the state needs into the data folder first
};

// The shipped test run of Level1-3 as the level's best run, asked to be watched.
void WatchTheBestRun() {
  fs::CreateDirectories(PersistentDirectory::File("Replays"));
  fs::WriteBytesAtomic(RunWatchRequest::RunPath("Level1-3", RunKind::Best),
                       fs::ReadBytes(std::string(SW_RESOURCE_DIR) + "/../tests/data/Runs/Level1-3.skyrun"));
  RunWatchRequest::Ask("Level1-3", RunKind::Best);
}
// Runs of the first level of the Meadows, so its button offers "Watch".
void FlownFirstLevel() {
  fs::CreateDirectories(PersistentDirectory::File("Replays"));
  for (const RunKind kind : {RunKind::Best, RunKind::Last})
    fs::WriteText(RunWatchRequest::RunPath("Level1-1", kind), "a run");
}

#define SW_BODY \
  "ShopPanel/Panel/Pages/StructuralPage/Content/Balsa Fuselage", "Canvas/PlacementButtons/PlaceButton"
const ScreenCase kScreens[] = {
    {"Startup", {}, "Launch", nullptr},  // goes on to the menu (or the workshop tutorial on a first launch)
    // No content server answers in a test: the download window asks for a connection.
    {"Startup", {}, "Downloads", "BundleDownload/Window/Continue"},
    {"WorkshopTutorial", {}, "TutorialStart", "Tutorial/Canvas/Panel/Text"},
    {"WorkshopTutorial",
     {"ShopPanel/Panel/Tabs/Body"},
     "TutorialSelectPart",
     "ShopPanel/Panel/Pages/StructuralPage/Content/Balsa Fuselage"},
    {"TutorialFullPlane", {}, "FullPlaneTutorial", "Tutorial/Canvas/Panel/Text"},
    {"TutorialPlaneShop", {}, "PlaneShopTutorial", "TutorialPlaneShop/Panel/Finish"},
    // A tap anywhere skips the level's intro; the tab opens the plane list.
    {"TutorialToss",
     {"SpawnPoint", "PlaneChoice/Panel/MyPlanes"},
     "TossPlaneChoice",
     "PlaneChoice/Panel/Plane Dart"},
    {"MainMenu", {}, "Menu", "Canvas/Menu/Buttons/QuitButton"},
    {"MainMenu",
     {"Canvas/Menu/Buttons/SettingsButton"},
     "Settings",
     "Canvas/SettingsPanel/Actions/CloseButton"},
    {"LevelSelection", {}, "Levels", "LevelSelection/Overlay/Window/LevelPanels/Levels Tutorials"},
    {"LevelSelection",
     {"LevelSelection/Overlay/Window/Worlds/Viewport/Content/World Canyons"},
     "LockedWorld",
     "LevelSelection/Overlay/Window/LevelPanels/Levels Canyons"},
    {"LevelSelection",
     {"LevelSelection/Overlay/Window/Worlds/Viewport/Content/World Meadows",
      "LevelSelection/Overlay/Window/LevelPanels/Levels Meadows/ButtonsArea/LevelsScrollView/Viewport/"
      "LevelButtons/Level Level1-1/Watch"},
     "WatchChooser",
     "RunChooser/Panel/Window/LastButton",
     false,
     FlownFirstLevel},
    {"Level1-3", {}, "Watching", "RunWatch/Bar/Track/Line/Knob", false, WatchTheBestRun},
    {"Workshop", {}, "Empty", "ShopPanel/Panel/Tabs/Rudders"},
    {"Workshop",
     {"ShopPanel/Panel/Pages/StructuralPage/Content/Balsa Fuselage"},
     "Placing",
     "Canvas/Scaler/Rows/Z/Slider"},
    {"Workshop", {SW_BODY}, "Built", "SavePanel/Desk/BuyButton"},
    {"Workshop",
     {SW_BODY, "Canvas/ModeToggles/PlaneShopTogglePanel/PlaneShopToggle"},
     "PlaneShop",
     "PlaneShop/Shop/Page/Content/Dart"},
    {"Workshop",
     {"Canvas/ModeToggles/PlaneShopTogglePanel/PlaneShopToggle", "PlaneShop/Shop/Page/Content/Interceptor"},
     "PlanePreview",
     "PlanePreviewBack/Back"},
    {"Workshop", {SW_BODY, "Canvas/ModeToggles/RepairTogglePanel/RepairToggle"}, "Repair", "ShopPanel/Panel"},
    {"Workshop", {SW_BODY, "SavePanel/Desk/BuyButton"}, "SaveDialog", "SavePanel/Dialog/Window/Save"},
    {"Workshop", {SW_BODY, "WoodFuselage(Clone)"}, "PartActions", "PartActions/Panel/Sell"},
    {"Workshop",
     {SW_BODY, "WoodFuselage(Clone)", "PartActions/Panel/Sell"},
     "Question",
     "ConfirmationDialog/Window/Buttons"},
    {"Workshop", {SW_BODY, "BuildAids/Desk/Row/BalanceToggle"}, "Balance", "BuildAids/Desk/Summary/Text"},
    {"Workshop",
     {SW_BODY, "WoodFuselage(Clone)", "PartActions/Panel/Paint"},
     "Painting",
     "PaintPanel/Group/Panel/Brush/Blue/Slider",
     true},
    {"Workshop",
     {"Canvas/ModeToggles/PlaneShopTogglePanel/PlaneShopToggle"},
     "SavedPlanes",
     "SavedPlanes/Panel/Import"},
    {"Workshop",
     {"Canvas/ModeToggles/PlaneShopTogglePanel/PlaneShopToggle", "SavedPlanes/Panel/Import"},
     "SharedFiles",
     "SharedFiles/Window/Box/Close"},
    {"PartEditor", {}, "PartEditor", "PartEditor/Right/Save"},
};
#undef SW_BODY

struct Shape {
  const char* name;
  int width, height;
  ScreenInsets insets;  // of the screen as the player holds it
};

const Shape kShapes[] = {
    {"Desktop1280x720", 1280, 720, {}},
    {"Desktop1920x1080", 1920, 1080, {}},
    {"NotchedPhone2340x1080", 2340, 1080, {110, 0, 110, 50}},  // cut-out, rounded corners, home bar
    {"Tablet2732x2048", 2732, 2048, {0, 48, 0, 40}},           // status bar, home bar
    {"TallPhone2520x1080", 2520, 1080, {}},                    // 21:9
    {"PhoneTurned1080x2340", 1080, 2340, {0, 110, 0, 50}},     // portrait: notch at the top
};

// Under the sanitizers the layout code runs the same paths at every shape: there, the two phone
// shapes (landscape with a cut-out, portrait) stand for all of them; the optimised build checks each.
std::vector<Shape> ShapesToCheck() {
  if (!test::kUnderSanitizers) return {std::begin(kShapes), std::end(kShapes)};
  std::vector<Shape> phones;
  for (const Shape& s : kShapes)
    if (std::string_view(s.name).starts_with("NotchedPhone") ||
        std::string_view(s.name).starts_with("PhoneTurned"))
      phones.push_back(s);
  return phones;
}

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.scene << " " << c.state;
}
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name;
}

constexpr float kFingerMm = 7;
constexpr float kCaptionSp = 12, kBodySp = 16;
constexpr int kBodyLength = 40;  // characters from which a text is running text
constexpr float kSlack = 0.5f;   // px (or canvas units) of rounding

std::string PathOf(const SceneObject& o) {
  return o.Parent() ? PathOf(*o.Parent()) + "/" + o.Name() : o.Name();
}

Rect SafeArea() {
  return {static_cast<float>(Screen::SafeX()), static_cast<float>(Screen::SafeY()),
          static_cast<float>(Screen::SafeWidth()), static_cast<float>(Screen::SafeHeight())};
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

float OverlapArea(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack ? w * h : 0;
}

// The part of an object's rectangle not cut away by the masks above it.
Rect VisibleRect(const SceneObject& o) {
  Rect r = o.GetComponent<RectTransform>()->ScreenRect();
  for (const SceneObject* p = o.Parent(); p; p = p->Parent())
    if (const auto* m = p->GetComponent<RectMask>(); m && m->Enabled())
      if (const auto* pr = p->GetComponent<RectTransform>()) r = r.Intersect(pr->ScreenRect());
  return r;
}

// A panel slid away out of sight, as the settings panel rests beside the screen.
bool SlidAway(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    const auto* slide = p->GetComponent<PanelSlide>();
    const auto* rect = p->GetComponent<RectTransform>();
    if (slide && rect &&
        OverlapArea(rect->ScreenRect(), Rect{0, 0, static_cast<float>(Screen::Width()),
                                             static_cast<float>(Screen::Height())}) == 0)
      return true;
  }
  return false;
}

bool UnderRootOrBackground(const SceneObject& o) {
  const auto* r = o.GetComponent<RectTransform>();
  return (r && r->ignoreSafeArea) || (r && r->RootCanvas() && &r->RootCanvas()->Object() == &o);
}

class ScreenLayoutTest : public testing::GameUiFixture,
                         public ::testing::WithParamInterface<std::tuple<ScreenCase, Shape>> {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    Log::SetEchoToStderr(false);
    LastPlaneTracker::LastPlane().reset();
    FirstTimeLaunchSequence::LaunchReset();
  }
  void TearDown() override {
    Screen::FixSafeInsets({});
    LastPlaneTracker::LastPlane().reset();
    Log::SetEchoToStderr(true);
    GameUiFixture::TearDown();
  }

  // The scene at the shape, turned to landscape as the game holds it, with the state opened.
  bool Open(const ScreenCase& screen, const Shape& shape) {
    int w = shape.width, h = shape.height;
    ScreenInsets insets = shape.insets;
    TurnToLandscape(w, h, insets);
    Screen::SetSize(w, h);
    Screen::FixSafeInsets(insets);
    Input::Get().SetScreenSize(w, h);
    if (screen.prepare) screen.prepare();
    Engine::Get().LoadSceneNow(screen.scene);
    for (int i = 0; i < 5; ++i) Frame();
    for (const char* path : screen.taps) {
      auto centre = UiSystem::ScreenCentreOf(path);
      const SceneObject* object = GetScene().Find(path);
      if (!centre && object && Camera::Main())
        centre = Vec2(Camera::Main()->WorldToScreenPoint(object->GetTransform().Position()));
      if (!centre) {
        ADD_FAILURE() << "nothing to tap at " << path;
        return false;
      }
      Tap(*centre);
      for (int i = 0; i < 60; ++i) Frame();  // slides and fades come to rest
    }
    return true;
  }

  const char* shows_ = nullptr;
  bool planeInSight_ = false;

  // The screen rectangle around every corner of the active plane's meshes.
  static std::optional<Rect> PlaneOnScreen() {
    const ActivePlaneManager* manager = ActivePlaneManager::Existing();
    SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
    const Camera* camera = Camera::Main();
    if (!root || !camera) return std::nullopt;
    bool any = false;
    Vec2 low(0), high(0);
    for (const MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
      const Bounds b = r->WorldBounds();
      for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                     (corner & 4) ? b.max.z : b.min.z);
        const Vec2 s(camera->WorldToScreenPoint(p));
        low = any ? glm::min(low, s) : s;
        high = any ? glm::max(high, s) : s;
        any = true;
      }
    }
    if (!any) return std::nullopt;
    return Rect::FromMinMax(low, high);
  }

  // Every failure of the layout rules in the running scene.
  std::vector<std::string> Problems() {
    std::vector<std::string> out;
    UiSystem& ui = Ui();
    const Rect safe = SafeArea();
    const float finger = Screen::MillimetresToPixels(kFingerMm);
    const float pxPerSp = Screen::Dpi() / 160;
    const std::vector<UiSystem::Element> elements = ui.CollectElements();
    std::vector<const SceneObject*> shown;
    for (const UiSystem::Element& e : elements) {
      const SceneObject& o = e.graphic->Object();
      if (e.alpha < 0.01f || SlidAway(o)) continue;
      const Rect visible = VisibleRect(o);
      if (visible.width <= kSlack || visible.height <= kSlack) continue;  // scrolled out of its view
      shown.push_back(&o);
      if (!UnderRootOrBackground(o) && !Inside(visible, safe))
        out.push_back(PathOf(o) + " lies outside the safe area");
      if (const auto* text = dynamic_cast<const Text*>(e.graphic); text && !text->text.empty()) {
        const bool body =
            o.GetComponentInParent<Selectable>() || static_cast<int>(text->text.size()) >= kBodyLength;
        const float sp = text->fontSize * e.scale / pxPerSp;
        if (sp < (body ? kBodySp : kCaptionSp) - 0.05f) {
          std::ostringstream m;
          m << PathOf(o) << ": text of " << sp << " sp, under " << (body ? kBodySp : kCaptionSp);
          out.push_back(m.str());
        }
        const Vec2 need = text->PreferredSize(text->wrap ? 0 : -1);
        const Vec2 has = o.GetComponent<RectTransform>()->Size();
        if (need.x > has.x + kSlack || need.y > has.y + kSlack) {
          std::ostringstream m;
          m << PathOf(o) << ": '" << text->text.substr(0, 24) << "' needs " << need.x << " x " << need.y
            << " but has " << has.x << " x " << has.y;
          out.push_back(m.str());
        }
      }
    }
    // Tappable controls: interactable, drawn, and the first thing a finger on their middle meets.
    std::vector<std::pair<const Selectable*, Rect>> controls;
    for (const Selectable* s : GetScene().FindComponents<Selectable>()) {
      if (!s->IsActiveAndEnabled() || !s->IsInteractable()) continue;
      const SceneObject& o = s->Object();
      const bool drawn = std::any_of(shown.begin(), shown.end(), [&](const SceneObject* g) {
        for (const SceneObject* p = g; p; p = p->Parent())
          if (p == &o) return true;
        return false;
      });
      if (!drawn) continue;
      const Rect visible = VisibleRect(o);
      const auto hits = ui.RaycastAll(visible.Center());
      if (hits.empty() || hits.front().object->GetComponentInParent<Selectable>() != s) continue;
      controls.emplace_back(s, visible);
      const Rect full = o.GetComponent<RectTransform>()->ScreenRect();
      if (std::min(full.width, full.height) < finger - kSlack) {  // the whole control, scrolled or not
        std::ostringstream m;
        m << PathOf(o) << ": " << full.width << " x " << full.height << " px, under the " << finger
          << " px of 7 mm";
        out.push_back(m.str());
      }
    }
    if (shows_ && std::none_of(shown.begin(), shown.end(), [&](const SceneObject* g) {
          for (const SceneObject* p = g; p; p = p->Parent())
            if (PathOf(*p) == shows_) return true;
          return false;
        }))
      out.push_back(std::string(shows_) + " is not shown: the state was not reached");
    if (planeInSight_) {
      const std::optional<Rect> plane = PlaneOnScreen();
      if (!plane) {
        out.push_back("no plane to show");
      } else {
        if (!Inside(*plane, safe)) out.push_back("the plane runs off the screen");
        for (const SceneObject* g : shown)
          if (!UnderRootOrBackground(*g) && OverlapArea(*plane, VisibleRect(*g)) > 0)
            out.push_back("the plane is under " + PathOf(*g));
      }
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        if (OverlapArea(controls[i].second, controls[j].second) > 0)
          out.push_back(PathOf(controls[i].first->Object()) + " overlaps " +
                        PathOf(controls[j].first->Object()));
    return out;
  }
};

TEST_P(ScreenLayoutTest, KeepsToTheSafeAreaWithFingerSizedControlsAndFittingTexts) {
  const auto& [screen, shape] = GetParam();
  if (!Engine::Get().CanLoadScene(screen.scene)) GTEST_SKIP() << "no scene " << screen.scene;
  ASSERT_TRUE(Open(screen, shape));
  shows_ = screen.shows;
  planeInSight_ = screen.planeInSight;
  for (const std::string& p : Problems()) ADD_FAILURE() << p;
  // Once the screen is at rest its widgets are not laid out again frame after frame.
  const std::uint64_t runs = Ui().LayoutRuns();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Ui().LayoutRuns(), runs) << "steady frames laid the widgets out again";
}

INSTANTIATE_TEST_SUITE_P(ShippedScreens, ScreenLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::ValuesIn(ShapesToCheck())),
                         [](const ::testing::TestParamInfo<std::tuple<ScreenCase, Shape>>& param) {
                           std::string name = std::string(std::get<0>(param.param).scene) +
                                              std::get<0>(param.param).state + "_" +
                                              std::get<1>(param.param).name;
                           std::erase(name, '-');  // level scenes are named "Level1-3"
                           return name;
                         });

}  // namespace
}  // namespace sw
