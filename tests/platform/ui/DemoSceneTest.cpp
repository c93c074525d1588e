// The widget demo scene reads from its file and works by touch without a window.
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace sw {
namespace {

using testing::UiFixture;

TEST_F(UiFixture, TheDemoSceneLoadsAndItsWidgetsAnswerTouches) {
  Engine::Get().LoadSceneNow("UiDemo");
  // One frame runs before the widgets are looked up and touched, so the freshly loaded scene has
  // been updated and laid out.
  Frame();
  auto* buy = GetScene().Find("Canvas/Panel/BuyButton")->GetComponent<Button>();
  auto* volume = GetScene().Find("Canvas/Panel/Volume")->GetComponent<Slider>();
  auto* invert = GetScene().Find("Canvas/Panel/InvertToggle")->GetComponent<Toggle>();
  int clicks = 0;
  buy->onClick.AddListener([&] { ++clicks; });
  EXPECT_FLOAT_EQ(volume->value, 0.65f);
  EXPECT_TRUE(invert->isOn);

  Tap(*UiSystem::ScreenCentreOf("Canvas/Panel/BuyButton"));
  // The touch lands on the label, a child of the toggle, and must still reach the toggle above it.
  Tap(*UiSystem::ScreenCentreOf("Canvas/Panel/InvertToggle/Label"));
  const Rect track =
      GetScene().Find("Canvas/Panel/Volume/Track")->GetComponent<RectTransform>()->ScreenRect();
  // A quarter of the way along the track must give 0.25, well away from the 0.65 the file starts
  // with.
  Tap({track.x + track.width * 0.25f, track.Center().y});
  Drag(*UiSystem::ScreenCentreOf("Canvas/Stick"), *UiSystem::ScreenCentreOf("Canvas/Stick") - Vec2(0, 40));

  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(invert->isOn);
  EXPECT_NEAR(volume->value, 0.25f, 1e-4);
  EXPECT_EQ(VirtualAxes::Get("VerticalStick1"), 0);  // let go: back to the centre
  // A reading of 0 alone would also fit an axis that was never published, so its existence is
  // checked too.
  EXPECT_TRUE(VirtualAxes::Has("VerticalStick1"));
}

}  // namespace
}  // namespace sw
