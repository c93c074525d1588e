// Widget rectangles from anchors, pivot, position and size, on screens of different sizes; the
// canvas scale; scaling about the pivot; and the JSON form of the widgets' option names.
#include <cmath>

#include "UiFixture.h"
#include "platform/core/SceneFile.h"
#include "platform/ui/Text.h"

namespace sw {
namespace {

using testing::UiFixture;

// Checks the screen rectangles that anchors, pivot, position and size produce, and how the canvas
// scale carries them to other screens. Two tables drive the first tests: one sets a screen and
// reads the canvas scale, the other lays out a single widget and reads its rectangle on two
// screens in turn. Rectangles are read straight after a field or the screen is set, with no frame
// run, so they must be worked out on demand. The last test builds widgets from JSON instead.
struct CanvasScaleCase {
  int width, height;
  // 0 follows the width, 1 the height, and 0.5 takes the geometric mean. On 1920 × 720 the ratios
  // to the reference are 1.5 and 1, and the square root of 1.5 × 1 is 1.2247.
  float match;
  float expected;
};

class CanvasScaleTest : public UiFixture, public ::testing::WithParamInterface<CanvasScaleCase> {};

TEST_P(CanvasScaleTest, ScalesTheReferenceLayoutToTheScreen) {
  const auto& c = GetParam();
  Screen::SetSize(c.width, c.height);
  SceneObject* canvas = MakeCanvas("Canvas", c.match);
  EXPECT_NEAR(canvas->GetComponent<Canvas>()->ScaleFactor(), c.expected, 1e-4);
  const Rect r = canvas->GetComponent<RectTransform>()->ScreenRect();
  // The canvas rectangle is in pixels and fills the screen whatever the scale or match.
  EXPECT_EQ(r, (Rect{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(CanvasScaleCase{1280, 720, 0.5f, 1},  // the reference screen
                                           CanvasScaleCase{2560, 1440, 0.5f,
                                                           2},  // same shape, twice the pixels
                                           CanvasScaleCase{640, 360, 0.0f, 0.5f},
                                           CanvasScaleCase{1920, 720, 1.0f, 1},  // wider phone, follow height
                                           CanvasScaleCase{1920, 720, 0.0f, 1.5f},  // follow width
                                           CanvasScaleCase{1920, 720, 0.5f, 1.2247449f}));

struct LayoutCase {
  const char* name;
  // Anchors are fractions of the parent, with (0, 0) at its top left and y growing downwards. The
  // pivot is a fraction of the widget, position is the offset from the anchor to the pivot, and
  // size is added to the distance between the anchors.
  Vec2 anchorMin, anchorMax, pivot, position, size;
  Rect at1280;  // screen rectangle on the reference screen
  Rect at640;   // and on a 640 × 360 screen (canvas scale 0.5)
};

class RectLayoutTest : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, PlacesTheRectangleOnBothScreens) {
  const auto& c = GetParam();
  SceneObject* canvas = MakeCanvas();
  // Made by hand because MakeRect would pin the anchors and pivot to the top-left corner.
  SceneObject* o = GetScene().CreateObject("W", &canvas->GetTransform());
  auto* r = o->AddComponent<RectTransform>();
  r->anchorMin = c.anchorMin;
  r->anchorMax = c.anchorMax;
  r->pivot = c.pivot;
  r->anchoredPosition = c.position;
  r->sizeDelta = c.size;
  EXPECT_EQ(r->ScreenRect(), c.at1280);
  // The same widget is read again after the resize, so nothing worked out for the first screen may
  // linger.
  Screen::SetSize(640, 360);
  EXPECT_EQ(r->ScreenRect(), c.at640);
}

// BottomRightCornerByItsPivot gives x = 1280 - 10 - 100 = 1170. StretchedWithMargins gives a width
// of 1280 - 40 = 1240, which leaves 20 on each side. PivotShiftsTheRectangle puts the widget's
// bottom-left corner at (640, 360), so its top is at 360 - 100 = 260.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayoutTest,
    ::testing::Values(
        LayoutCase{"Centred",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {200, 100},
                   {540, 310, 200, 100},
                   {270, 155, 100, 50}},
        LayoutCase{
            "TopLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}, {5, 10, 50, 25}},
        LayoutCase{"BottomRightCornerByItsPivot",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -10},
                   {100, 100},
                   {1170, 610, 100, 100},
                   {585, 305, 50, 50}},
        LayoutCase{"StretchedWithMargins",
                   {0, 0},
                   {1, 1},
                   {0.5f, 0.5f},
                   {0, 0},
                   {-40, -40},
                   {20, 20, 1240, 680},
                   {10, 10, 620, 340}},
        LayoutCase{"TopBarStretchedAcross",
                   {0, 0},
                   {1, 0},
                   {0.5f, 0},
                   {0, 0},
                   {0, 80},
                   {0, 0, 1280, 80},
                   {0, 0, 640, 40}},
        LayoutCase{"PivotShiftsTheRectangle",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 1},
                   {0, 0},
                   {200, 100},
                   {640, 260, 200, 100},
                   {320, 130, 100, 50}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiFixture, ChildrenAreLaidOutInTheirParentsRectangle) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* panel = MakeRect("Panel", canvas, {100, 50}, {400, 300});
  SceneObject* child = GetScene().CreateObject("Child", &panel->GetTransform());
  auto* r = child->AddComponent<RectTransform>();
  r->anchorMin = {1, 0.5f};
  r->anchorMax = {1, 0.5f};
  r->pivot = {1, 0.5f};
  r->sizeDelta = {80, 40};
  // The anchor is the middle of the panel's right edge, (500, 200). The pivot is the same spot on
  // the child, so it starts at 500 - 80 = 420 and 200 - 20 = 180.
  EXPECT_EQ(r->ScreenRect(), (Rect{420, 180, 80, 40}));
  EXPECT_EQ(r->ParentRect(), panel->GetComponent<RectTransform>());
  EXPECT_EQ(r->RootCanvas(), canvas->GetComponent<Canvas>());
  // A fraction of the child's own rectangle: (440 - 420) / 80 and (190 - 180) / 40 are both 0.25.
  EXPECT_EQ(r->NormalizedPoint({440, 190}), Vec2(0.25f, 0.25f));
}

TEST_F(UiFixture, LocalScaleGrowsAWidgetAndItsChildrenAboutItsPivot) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* button = GetScene().CreateObject("Button", &canvas->GetTransform());
  auto* r = button->AddComponent<RectTransform>();
  // Only the size is set, so the test relies on a new RectTransform having its anchors and pivot
  // at the centre.
  r->sizeDelta = {200, 100};  // centred on the screen
  SceneObject* label = GetScene().CreateObject("Label", &button->GetTransform());
  auto* lr = label->AddComponent<RectTransform>();
  lr->StretchToParent();
  lr->sizeDelta = {-20, -20};
  button->GetTransform().SetLocalScale({2, 2, 1});
  // Doubling about the centre (640, 360) gives 400 × 200 starting at 640 - 200 = 440 and 360 - 100
  // = 260.
  EXPECT_EQ(r->ScreenRect(), (Rect{440, 260, 400, 200}));
  // The label's margin of 10 on each side is doubled as well, so it starts 20 inside the button.
  EXPECT_EQ(lr->ScreenRect(), (Rect{460, 280, 360, 160}));
  EXPECT_EQ(r->Size(), Vec2(200, 100));  // the layout size is unscaled
}

TEST_F(UiFixture, SettingASizeKeepsTheAnchors) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* bar = GetScene().CreateObject("Bar", &canvas->GetTransform());
  auto* r = bar->AddComponent<RectTransform>();
  r->anchorMin = {0.25f, 0};
  r->anchorMax = {0.75f, 0};
  // The first argument is the axis, 0 for width and 1 for height. The anchors span half of 1280,
  // which is 640, so a width of 800 needs a sizeDelta of 160; the vertical anchors coincide, so
  // there sizeDelta is the height itself.
  r->SetSizeWithCurrentAnchors(0, 800);
  r->SetSizeWithCurrentAnchors(1, 60);
  EXPECT_EQ(r->sizeDelta, Vec2(160, 60));
  EXPECT_EQ(r->Size(), Vec2(800, 60));
}

TEST_F(UiFixture, OptionNamesReadFromSceneFilesByNameOrNumber) {
  Json doc = Json::parse(R"({"objects": [{"name": "Label", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "sizeDelta": [300, 40]},
      {"type": "Text", "text": "Hi", "alignment": "MiddleRight", "color": [1, 0, 0, 1]}]}]})");
  auto objects = BuildSceneObjects(doc, "test scene");
  // A plain pointer to a component of objects[0], so objects must stay alive while it is used.
  const Text* t = objects[0]->GetComponent<Text>();
  EXPECT_EQ(t->alignment, TextAnchor::MiddleRight);
  EXPECT_EQ(objects[0]->GetComponent<RectTransform>()->anchorMin, Vec2(0, 1));
  // Written back as a name, so a described component can be read in again.
  EXPECT_EQ(DescribeComponent(*objects[0]->GetComponent<Text>())["alignment"], "MiddleRight");

  doc["objects"][0]["components"][1]["alignment"] = 4;
  EXPECT_EQ(BuildSceneObjects(doc, "test scene")[0]->GetComponent<Text>()->alignment,
            TextAnchor::MiddleCenter);
  doc["objects"][0]["components"][1]["alignment"] = "Middle";
  try {
    BuildSceneObjects(doc, "test scene");
    // Reached only when the unknown name raised no error, which would otherwise let the test pass
    // without checking anything.
    FAIL();
  } catch (const SceneFileError& e) {
    // The message has to list the accepted names, so that whoever edits the file can correct it.
    EXPECT_NE(std::string(e.what()).find("should be one of UpperLeft"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace sw
