// The screen's safe area and shape: insets kept sane, a portrait size turned to landscape, the
// density the size rules assume; canvases scaled by the shorter side; widgets laid out and hit
// inside the safe area while backgrounds fill the screen; and layout redone only on a change.
#include "UiFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

namespace sw {
namespace {

using testing::UiFixture;

// Checks how the safe insets, the density and the screen's shape are worked out, and how layout
// and hit tests follow them. The plain tests call Screen directly and restore what they change
// themselves, because its values outlast a single test. The fixture tests build a canvas, alter
// the screen or a widget, and read rectangles, hits or the count of layout runs.
class SafeAreaTest : public UiFixture {
 protected:
  // The base TearDown restores the screen size but not the insets, so they are cleared here;
  // otherwise the next test would be laid out inside this one's notch.
  void TearDown() override {
    Screen::FixSafeInsets({});
    UiFixture::TearDown();
  }
};

TEST(ScreenShapeTest, InsetsAreClampedAndAPortraitSizeTurnsWithItsNotch) {
  // The size is set first because the limit depends on it: 3/4 of 1000 is 750, so the 900 on the
  // right is cut to that.
  Screen::SetSize(1000, 500);
  Screen::SetSafeInsets({-5, 10, 900, 0});  // negative cut off nothing; at most 3/4 of an axis
  EXPECT_EQ(Screen::SafeInsets(), (ScreenInsets{0, 10, 750, 0}));
  Screen::SetSafeInsets({});

  int w = 1080, h = 2340;
  ScreenInsets notch{0, 110, 0, 50};  // top notch, bottom home bar
  EXPECT_TRUE(TurnToLandscape(w, h, notch));
  EXPECT_EQ(std::pair(w, h), std::pair(2340, 1080));
  // The fields run left, top, right, bottom. The top's 110 moves to the left and the bottom's 50
  // to the right.
  EXPECT_EQ(notch, (ScreenInsets{110, 0, 50, 0}));  // the top went to the left
  // The size is already landscape, so a second call changes nothing and says so.
  EXPECT_FALSE(TurnToLandscape(w, h, notch));
  Screen::SetSize(1280, 720);
}

TEST(ScreenShapeTest, DensityIsTheReportedOneElseAGuessFromTheShape) {
  struct Case {
    int w, h;
    // 0 means that no density was reported, so the guess applies; the 96 in the last case is used
    // as it is.
    float reported, dpi;
  };
  for (const Case c : {Case{2340, 1080, 0, 400}, Case{1280, 720, 0, 720 / 2.7f}, Case{2732, 2048, 0, 264},
                       Case{1920, 1080, 96, 96}}) {
    Screen::SetSize(c.w, c.h);
    Screen::SetReportedDpi(c.reported);
    EXPECT_NEAR(Screen::Dpi(), c.dpi, 0.01) << c.w << "x" << c.h;
  }
  Screen::SetReportedDpi(0);
  Screen::SetSize(2340, 1080);
  // 7 mm / 25.4 mm per inch × 400 dots per inch = 110.24 pixels.
  EXPECT_NEAR(Screen::MillimetresToPixels(7), 110.24, 0.01);  // a fingertip on a 400 dpi phone
  Screen::SetSize(1280, 720);
}

TEST_F(SafeAreaTest, TheShorterSideSetsTheScaleWhateverTheShape) {
  SceneObject* canvas = MakeCanvas();
  canvas->GetComponent<Canvas>()->matchShorterSide = true;
  // The scale is the shorter side over 720, so 2340 × 1080 gives 1080 / 720 = 1.5. The portrait
  // screen is measured by its width and gives 1.
  for (auto [w, h, scale] : {std::tuple{1280, 720, 1.0f}, std::tuple{2340, 1080, 1.5f},
                             std::tuple{2732, 2048, 2048 / 720.0f}, std::tuple{720, 1280, 1.0f}}) {
    Screen::SetSize(w, h);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->ScaleFactor(), scale) << w << "x" << h;
  }
}

TEST_F(SafeAreaTest, WidgetsKeepToTheSafeAreaAndBackgroundsFillTheScreen) {
  Screen::SetSize(2340, 1080);
  Screen::FixSafeInsets({120, 0, 60, 30});
  SceneObject* canvas = MakeCanvas();
  canvas->GetComponent<Canvas>()->matchShorterSide = true;  // 1.5 px per unit
  SceneObject* corner = MakeRect("Corner", canvas, {0, 0}, {100, 80});
  auto* r = corner->GetComponent<RectTransform>();
  // The safe area ends at x 2340 - 60 and y 1080 - 30. At scale 1.5 the widget is 150 × 120
  // pixels, and its far corner sits exactly there.
  r->anchorMin = r->anchorMax = r->pivot = Vec2(1, 1);  // the bottom-right corner
  corner->AddComponent<Image>();
  SceneObject* dim = MakeRect("Dim", canvas, {0, 0}, {0, 0});
  dim->GetComponent<RectTransform>()->StretchToParent();
  // Children follow the parent's rectangle, so Inside starts at x 0 and not at the 120 inset,
  // without a flag of its own.
  dim->GetComponent<RectTransform>()->ignoreSafeArea = true;
  SceneObject* inside = MakeRect("Inside", dim, {0, 0}, {10, 10});
  inside->AddComponent<Image>()->raycastTarget = false;

  EXPECT_EQ(canvas->GetComponent<RectTransform>()->ScreenRect(), (Rect{0, 0, 2340, 1080}));
  EXPECT_EQ(r->ScreenRect(), (Rect{2340 - 60 - 150, 1080 - 30 - 120, 150, 120}));
  EXPECT_EQ(dim->GetComponent<RectTransform>()->ScreenRect(), (Rect{0, 0, 2340, 1080}));
  EXPECT_EQ(inside->GetComponent<RectTransform>()->ScreenRect(), (Rect{0, 0, 15, 15}));
  // Hit tests and drawing use the same rectangles.
  const auto hits = Ui().RaycastAll({2340 - 61, 1080 - 31});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().object, corner);
  // 59 pixels from the right edge is within the 60-pixel inset, while 61 was just inside the
  // corner widget. Dim has no image and Inside ignores touches, so neither adds a hit.
  EXPECT_TRUE(Ui().RaycastAll({2340 - 59, 1080 - 31}).empty()) << "the notch strip is not the corner's";
  // A new notch moves the widget at once.
  Screen::FixSafeInsets({});
  EXPECT_EQ(r->ScreenRect(), (Rect{2340 - 150, 1080 - 120, 150, 120}));
}

TEST_F(SafeAreaTest, LayoutRunsOnlyWhenSomethingItReadsChanged) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* list = MakeRect("List", canvas, {0, 0}, {300, 100});
  list->AddComponent<VerticalLayoutGroup>();
  // The list fits its label and the label fits its text, so a new text has to travel up through
  // both.
  list->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  SceneObject* label = MakeRect("Label", list, {0, 0}, {300, 30});
  Text* text = label->AddComponent<Text>();
  label->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  text->text = "one";
  // The first layout happens here, so the count taken next is a settled one.
  Frame();
  const std::uint64_t settled = Ui().LayoutRuns();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Ui().LayoutRuns(), settled) << "steady frames lay nothing out";

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a text", [&] { text->text = "one\ntwo"; }},
      {"a font size", [&] { text->fontSize = 30; }},
      {"a size", [&] { list->GetComponent<RectTransform>()->sizeDelta.x = 200; }},
      {"an anchor", [&] { list->GetComponent<RectTransform>()->anchorMin.x = 0.1f; }},
      {"a group's spacing", [&] { list->GetComponent<VerticalLayoutGroup>()->spacing = 4; }},
      {"the screen", [&] { Screen::SetSize(1920, 1080); }},
      {"the safe area",
       [&] {
         Screen::FixSafeInsets({10, 0, 0, 0});
       }},
      {"the structure", [&] { label->SetActive(false); }},
  };
  // The changes pile up and are not undone, so their order matters: hiding the label comes last,
  // as a hidden label could not show a change of text or font.
  for (const Change& c : changes) {
    const std::uint64_t before = Ui().LayoutRuns();
    c.make();
    Frame();
    // Exactly one run: none would leave the layout stale, and two would mean work repeated within
    // the frame.
    EXPECT_EQ(Ui().LayoutRuns(), before + 1) << c.what;
    Frame();
    EXPECT_EQ(Ui().LayoutRuns(), before + 1) << c.what << ", then steady";
  }
  label->SetActive(true);
  text->fontSize = 24;
  text->text = "one\ntwo";
  Frame();
  // Two lines of 24 make 48. Size is in canvas units, so the larger screen set by an earlier
  // change does not alter it.
  EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->Size().y, 48)
      << "the fitted list follows its two lines";
}

}  // namespace
}  // namespace sw
