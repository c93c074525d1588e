// Scroll views dragged by touch: clamping at both ends, taps and drags on their contents,
// scrollbars kept in step, and the glide after a flick.
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"

namespace sw {
namespace {

using testing::UiFixture;

// A 200 × 200 view at (100, 100) over a 200 × 500 list whose first row is a button.
class ScrollTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas();
    SceneObject* view = MakeRect("View", canvas, {100, 100}, {200, 200});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->inertia = false;
    SceneObject* list = MakeRect("List", view, {0, 0}, {200, 500});
    content = list->GetComponent<RectTransform>();
    scroll->content.Set(content);
    SceneObject* row = MakeRect("Row0", list, {0, 0}, {200, 80});
    row->AddComponent<Image>();
    button = row->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  float Top() { return content->ScreenRect().y; }

  SceneObject* canvas = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ScrollTest, TheContentFollowsTheFingerAndStopsAtBothEnds) {
  Drag({200, 250}, {200, 150});
  EXPECT_FLOAT_EQ(Top(), 0);
  EXPECT_NEAR(scroll->NormalizedPosition().y, 100.0f / 300, 1e-5);
  Drag({200, 290}, {200, 40});  // 250 more, but only 200 are left
  EXPECT_FLOAT_EQ(Top(), -200);
  EXPECT_FLOAT_EQ(content->ScreenRect().Max().y, 300);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1);
  Drag({200, 110}, {200, 290});
  Drag({200, 110}, {200, 290});
  EXPECT_FLOAT_EQ(Top(), 100);   // back at the start, and no further
  Drag({150, 200}, {290, 200});  // not a horizontal view
  EXPECT_FLOAT_EQ(content->ScreenRect().x, 100);
}

TEST_F(ScrollTest, ATapOnARowClicksItButADragScrollsInstead) {
  Tap({200, 140});
  EXPECT_EQ(clicks, 1);
  Drag({200, 140}, {200, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(Top(), 60);
  EXPECT_FALSE(button->IsPressed());
  // A wobble under the drag threshold is still a tap.
  Down({200, 100});
  Move({204, 105});
  Up({204, 105});
  EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollTest, ShortContentStaysAtTheStartAndUnrestrictedContentGoesAnywhere) {
  content->sizeDelta.y = 150;
  Drag({200, 250}, {200, 150});
  EXPECT_FLOAT_EQ(Top(), 100);
  EXPECT_EQ(scroll->NormalizedPosition(), Vec2(0));
  scroll->movementType = MovementType::Unrestricted;
  Drag({200, 250}, {200, 150});
  EXPECT_FLOAT_EQ(Top(), 0);
}

TEST_F(ScrollTest, ContentThatShrinksIsPulledBackInside) {
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(Top(), -200);
  content->sizeDelta.y = 300;
  Frame();
  EXPECT_FLOAT_EQ(content->ScreenRect().Max().y, 300);
}

TEST_F(ScrollTest, AScrollbarShowsThePositionAndMovesTheContent) {
  SceneObject* bar = MakeRect("Bar", canvas, {300, 100}, {20, 200});
  bar->AddComponent<Image>();
  SceneObject* handle = MakeRect("Handle", bar, {0, 0}, {0, 0});
  handle->GetComponent<RectTransform>()->anchorMax = {1, 0};
  handle->AddComponent<Image>();
  auto* sb = bar->AddComponent<Scrollbar>();
  sb->handleRect.Set(handle->GetComponent<RectTransform>());
  scroll->verticalScrollbar.Set(sb);
  Frame();
  EXPECT_FLOAT_EQ(sb->size, 0.4f);
  EXPECT_TRUE(testing::RectNear(handle->GetComponent<RectTransform>()->ScreenRect(), {300, 100, 20, 80}));
  Drag({200, 250}, {200, 100});
  EXPECT_FLOAT_EQ(sb->value, 0.5f);
  EXPECT_TRUE(testing::RectNear(handle->GetComponent<RectTransform>()->ScreenRect(), {300, 160, 20, 80}));
  // Dragging the handle down to the end scrolls the list to its end.
  Drag({310, 200}, {310, 260});
  EXPECT_FLOAT_EQ(sb->value, 1);
  EXPECT_FLOAT_EQ(Top(), -200);
}

TEST_F(ScrollTest, AFlickGlidesOnAndSlowsDown) {
  scroll->inertia = true;
  Down({200, 280});
  Move({200, 260});
  Move({200, 240});
  Up({200, 240});
  const float released = Top();
  const float speed = std::abs(scroll->Velocity().y);
  EXPECT_GT(speed, 100);
  Frame();
  EXPECT_LT(Top(), released);
  EXPECT_LT(std::abs(scroll->Velocity().y), speed);
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_EQ(scroll->Velocity(), Vec2(0));
  EXPECT_GE(Top(), -200.0f);
}

}  // namespace
}  // namespace sw
