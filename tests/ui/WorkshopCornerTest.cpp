// The workshop's top-left corner holds the most buttons of any screen: Menu, Play and Test flight,
// the plane shop toggle and — for a damaged plane — the repair toggle. None may cover another, at
// any screen shape, or a player cannot reach it.
#include <string>
#include <utility>
#include <vector>

#include "GameUiFixture.h"
#include "flight/LastPlaneTracker.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw {
namespace {

class WorkshopCornerTest : public testing::GameUiFixture,
                           public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    LastPlaneTracker::LastPlane().reset();
    FirstTimeLaunchSequence::LaunchReset();
  }
  void TearDown() override {
    LastPlaneTracker::LastPlane().reset();
    GameUiFixture::TearDown();
  }
};

TEST_P(WorkshopCornerTest, TheCornerButtonsNeverCoverOneAnother) {
  const auto [width, height] = GetParam();
  Screen::SetSize(width, height);
  Input::Get().SetScreenSize(width, height);
  Engine::Get().LoadSceneNow("Workshop");
  for (int i = 0; i < 5; ++i) Frame();
  const std::vector<std::string> paths = {
      "WorkshopExit/Back", "Canvas/ModeToggles/RepairTogglePanel", "Canvas/ModeToggles/PlaneShopTogglePanel",
      "LevelSelection/WorkshopButtons/PlayButton", "LevelSelection/WorkshopButtons/TestFlightButton"};
  std::vector<Rect> rects;
  for (const std::string& path : paths) {
    SceneObject* o = GetScene().Find(path, true);
    ASSERT_NE(o, nullptr) << path;
    o->SetActive(true);  // the repair toggle shows only for a damaged plane: shown here anyway
    rects.push_back(o->GetComponent<RectTransform>()->ScreenRect());
  }
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      const Rect overlap = rects[i].Intersect(rects[j]);
      EXPECT_FALSE(overlap.width > 0.5f && overlap.height > 0.5f)
          << paths[i] << " (" << rects[i].x << ", " << rects[i].y << ", " << rects[i].width << " x "
          << rects[i].height << ") covers " << paths[j] << " (" << rects[j].x << ", " << rects[j].y << ", "
          << rects[j].width << " x " << rects[j].height << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WorkshopCornerTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{2048, 1536},
                                           std::pair{2520, 1080}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& shape) {
                           return std::to_string(shape.param.first) + "x" +
                                  std::to_string(shape.param.second);
                         });

}  // namespace
}  // namespace sw
