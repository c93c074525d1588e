// Layout groups placing children, content size fitters sizing lists and labels, text line
// breaking, and filled images.
#include "UiFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFont.h"

namespace sw {
namespace {

using testing::UiFixture;

// A 300 × 400 panel at (100, 100) with three children of different sizes.
class LayoutTest : public UiFixture {
 protected:
  // Runs the base set-up first, then builds the panel without a layout group, so that each test
  // can add the kind it needs before the first layout.
  void SetUp() override {
    UiFixture::SetUp();
    SceneObject* canvas = MakeCanvas();
    panel = MakeRect("Panel", canvas, {100, 100}, {300, 400});
    const Vec2 sizes[] = {{100, 50}, {200, 60}, {50, 40}};
    for (int i = 0; i < 3; ++i) {
      SceneObject* c = GetScene().CreateObject("C" + std::to_string(i), &panel->GetTransform());
      auto* r = c->AddComponent<RectTransform>();  // centred anchors: the group re-anchors them
      r->sizeDelta = sizes[i];
      children.push_back(r);
    }
  }
  // Lays out before reading, so a test may change the group and simply call this again. The
  // results follow the order of the children list, which also keeps those that are inactive or
  // ignored.
  std::vector<Rect> Rects() {
    Ui().Layout();
    std::vector<Rect> out;
    for (auto* c : children) out.push_back(c->ScreenRect());
    return out;
  }
  SceneObject* panel = nullptr;
  std::vector<RectTransform*> children;
};

TEST_F(LayoutTest, AVerticalGroupStacksChildrenInsideItsPadding) {
  auto* g = panel->AddComponent<VerticalLayoutGroup>();
  g->padding = {10, 10, 20, 0};
  g->spacing = 5;
  // The left padding gives x = 110 and the top padding y = 120. Each next child starts below the
  // last plus the spacing: 120 + 50 + 5 = 175, then 175 + 60 + 5 = 240.
  EXPECT_EQ(Rects(), (std::vector<Rect>{{110, 120, 100, 50}, {110, 175, 200, 60}, {110, 240, 50, 40}}));
  // The same again: laying out twice changes nothing.
  EXPECT_EQ(Rects()[2], (Rect{110, 240, 50, 40}));
  // The width is the widest child plus both side paddings, 200 + 20; the height is the top
  // padding, the three children and two gaps of 5.
  EXPECT_EQ(g->PreferredSize(), Vec2(220, 20 + 150 + 10));

  // Children are stretched to the panel's 300 less 20 of padding; their heights stay their own.
  g->childForceExpandWidth = true;
  EXPECT_EQ(Rects(), (std::vector<Rect>{{110, 120, 280, 50}, {110, 175, 280, 60}, {110, 240, 280, 40}}));
}

TEST_F(LayoutTest, AlignmentPlacesTheWholeColumn) {
  auto* g = panel->AddComponent<VerticalLayoutGroup>();
  g->childAlignment = TextAnchor::MiddleCenter;
  g->spacing = 10;
  // 170 units of children in 400: 115 above and below; each child centred across.
  EXPECT_EQ(Rects(), (std::vector<Rect>{{200, 215, 100, 50}, {150, 275, 200, 60}, {225, 345, 50, 40}}));
  g->childAlignment = TextAnchor::LowerRight;
  // The column now ends at the panel's lower right corner, (400, 500), so the last child starts at
  // 400 - 50 = 350 and 500 - 40 = 460.
  EXPECT_EQ(Rects()[2], (Rect{350, 460, 50, 40}));
}

TEST_F(LayoutTest, AHorizontalGroupCanShareItsWidthEqually) {
  auto* g = panel->AddComponent<HorizontalLayoutGroup>();
  g->spacing = 15;
  g->childForceExpandWidth = true;
  g->childForceExpandHeight = true;
  // Two gaps of 15 leave 270 of the 300, so 90 for each child whatever its own width, and the
  // lefts step by 105.
  EXPECT_EQ(Rects(), (std::vector<Rect>{{100, 100, 90, 400}, {205, 100, 90, 400}, {310, 100, 90, 400}}));
}

TEST_F(LayoutTest, InactiveAndIgnoredChildrenAreLeftOut) {
  auto* g = panel->AddComponent<HorizontalLayoutGroup>();
  children[0]->Object().SetActive(false);
  children[1]->Object().AddComponent<LayoutElement>()->ignoreLayout = true;
  // This child gets no sizeDelta, so the height of 100 expected below is RectTransform's default,
  // while its preferred width of 70 replaces the default width.
  auto* pref = GetScene().CreateObject("C3", &panel->GetTransform())->AddComponent<RectTransform>();
  pref->Object().AddComponent<LayoutElement>()->preferredWidth = 70;
  children.push_back(pref);
  g->spacing = 5;
  const auto rects = Rects();
  // The first child that counts starts at the panel's edge: neither the inactive nor the ignored
  // one leaves a gap. The next follows at 100 + 50 + 5 = 155.
  EXPECT_EQ(rects[2], (Rect{100, 100, 50, 40}));
  EXPECT_EQ(rects[3], (Rect{155, 100, 70, 100}));
  // The ignored child keeps its own centred place.
  EXPECT_EQ(rects[1], (Rect{150, 270, 200, 60}));
}

struct GridCase {
  const char* name;
  GridConstraint constraint;
  int count;
  Rect child4;  // where the fifth child goes
  Vec2 preferred;
};

class GridTest : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, FillsRowsLeftToRightTopToBottom) {
  // The base fixture already made three children; two more give five, enough to start a second row
  // in the three-column case.
  for (int i = 3; i < 5; ++i) {
    auto* r = GetScene()
                  .CreateObject("C" + std::to_string(i), &panel->GetTransform())
                  ->AddComponent<RectTransform>();
    children.push_back(r);
  }
  auto* g = panel->AddComponent<GridLayoutGroup>();
  // The cell size replaces the children's own, different sizes.
  g->cellSize = {90, 90};
  g->spacing = {10, 10};
  g->constraint = GetParam().constraint;
  g->constraintCount = GetParam().count;
  const auto rects = Rects();
  EXPECT_EQ(rects[0], (Rect{100, 100, 90, 90}));
  EXPECT_EQ(rects[4], GetParam().child4);
  EXPECT_EQ(g->PreferredSize(), GetParam().preferred);
}

// Cells step by 100. With no constraint, three columns fit into 300 (3 × 90 + 2 × 10 = 290), so
// the fifth child is in row 1, column 1, and the preferred width is the panel's 300. With two
// columns it opens the third row. In one row it goes to x = 500, past the panel's right edge,
// because a fixed count holds even when the cells do not fit.
INSTANTIATE_TEST_SUITE_P(
    Constraints, GridTest,
    ::testing::Values(
        GridCase{"ThreeColumnsFitTheWidth", GridConstraint::Flexible, 0, {200, 200, 90, 90}, {300, 190}},
        GridCase{"TwoColumns", GridConstraint::FixedColumnCount, 2, {100, 300, 90, 90}, {190, 290}},
        GridCase{"OneRow", GridConstraint::FixedRowCount, 1, {500, 100, 90, 90}, {490, 90}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LayoutTest, AContentSizeFitterGrowsAListWithItsItems) {
  auto* g = panel->AddComponent<VerticalLayoutGroup>();
  g->padding = {0, 0, 10, 10};
  g->spacing = 10;
  auto* fit = panel->AddComponent<ContentSizeFitter>();
  fit->verticalFit = FitMode::PreferredSize;
  Ui().Layout();
  // Only the vertical fit is set, so the width stays 300. The height is 20 of padding, 150 of
  // children and two gaps of 10; the added child brings 100 more and a third gap.
  EXPECT_EQ(panel->GetComponent<RectTransform>()->Size(), Vec2(300, 20 + 150 + 20));
  auto* more = GetScene().CreateObject("C3", &panel->GetTransform())->AddComponent<RectTransform>();
  more->sizeDelta = {10, 100};
  Ui().Layout();
  EXPECT_EQ(panel->GetComponent<RectTransform>()->Size(), Vec2(300, 20 + 250 + 30));
}

TEST_F(UiFixture, TextNeedsRoomForItsLinesAndWrapsBetweenWords) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* o = MakeRect("Label", canvas, {0, 0}, {1000, 10});
  auto* t = o->AddComponent<Text>();
  t->fontSize = 20;
  t->text = "Buy plane";
  const Vec2 one = t->PreferredSize();
  // The width depends on the font's glyphs, so it only has to be plausible; the height is exactly
  // one line of the font size.
  EXPECT_GT(one.x, 40);
  EXPECT_LT(one.x, 200);
  EXPECT_EQ(one.y, 20);
  t->text = "Buy plane\nSell plane";
  EXPECT_EQ(t->PreferredSize().y, 40);
  // Narrower than the words: one word a line, never split inside a word.
  t->text = "Buy plane now";
  // With wrapping on, PreferredSize breaks the text at the label's current width. At 0.8 of the
  // width of "Buy plane" that pair no longer fits, so three words make three lines of 20.
  o->GetComponent<RectTransform>()->sizeDelta.x = one.x * 0.8f;
  EXPECT_EQ(t->PreferredSize().y, 60);
  const auto lines = UiFont::LayoutLines(t->text, 20, one.x * 0.8f);
  ASSERT_EQ(lines.size(), 3u);
  // A line is a begin and end offset into the text, and the space at the break belongs to neither
  // line.
  EXPECT_EQ(t->text.substr(lines[1].begin, lines[1].end - lines[1].begin), "plane");
  // Only spaces break a line: an amount stays whole however narrow the box.
  const std::string price = "Sell for 22.5$?";
  // The first width is narrower than a word. The second has room up to the decimal point, a
  // tempting place to break, and the third just holds the first two words. The amount must come
  // out whole each time.
  for (const float width :
       {10.0f, UiFont::Measure("Sell for 22.", 20).x, UiFont::Measure("Sell for", 20).x + 1}) {
    std::vector<std::string> words;
    for (const UiFont::Line& l : UiFont::LayoutLines(price, 20, width))
      words.push_back(price.substr(l.begin, l.end - l.begin));
    EXPECT_EQ(words.back(), "22.5$?") << width;
  }
  // A fitter sizes the label to its text.
  t->wrap = false;
  auto* fit = o->AddComponent<ContentSizeFitter>();
  fit->horizontalFit = fit->verticalFit = FitMode::PreferredSize;
  Ui().Layout();
  EXPECT_EQ(o->GetComponent<RectTransform>()->Size(), t->PreferredSize(-1));
  // With wrapping off the text is one line again, although the box had been narrower than it.
  EXPECT_EQ(o->GetComponent<RectTransform>()->Size().y, 20);
}

struct FillCase {
  FillMethod method;
  int origin;
  Rect drawn;
};

class ImageFillTest : public UiFixture, public ::testing::WithParamInterface<FillCase> {};

// DrawnRect works on whatever rectangle it is given, so the clamping check can pass a plain one
// instead of the image's own.
TEST_P(ImageFillTest, AFilledImageDrawsItsShareFromItsOrigin) {
  SceneObject* canvas = MakeCanvas();
  auto* image = MakeRect("Health", canvas, {100, 100}, {200, 40})->AddComponent<Image>();
  image->type = ImageType::Filled;
  image->fillMethod = GetParam().method;
  image->fillOrigin = GetParam().origin;
  image->fillAmount = 0.25f;
  EXPECT_EQ(image->DrawnRect(image->GetRectTransform()->ScreenRect()), GetParam().drawn);
  image->fillAmount = 7;  // clamped to full
  EXPECT_EQ(image->DrawnRect({0, 0, 10, 10}), (Rect{0, 0, 10, 10}));
}

// A quarter of 200 × 40 is 50 across or 10 down. Origin 0 starts at the left or top edge; origin 1
// at the far edge, so the part begins at 100 + 200 - 50 = 250 or 100 + 40 - 10 = 130.
INSTANTIATE_TEST_SUITE_P(Origins, ImageFillTest,
                         ::testing::Values(FillCase{FillMethod::Horizontal, 0, {100, 100, 50, 40}},
                                           FillCase{FillMethod::Horizontal, 1, {250, 100, 50, 40}},
                                           FillCase{FillMethod::Vertical, 0, {100, 100, 200, 10}},
                                           FillCase{FillMethod::Vertical, 1, {100, 130, 200, 10}}));

}  // namespace
}  // namespace sw
