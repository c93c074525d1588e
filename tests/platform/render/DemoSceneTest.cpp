// The render demo scene, loaded from its file and drawn headless into a PNG, as
// `skywright --scene RenderDemo --headless --screenshot shot.png` does.
#include <filesystem>

#include "GlFixture.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SkyAndGround.h"

namespace sw {
namespace {

using DemoScene = GlTest;

bool SkyLike(Color32 c) {
  return c.b > c.r + 25 && c.b > 170;
}

TEST_F(DemoScene, ShowsSkyAboveAndThePlaneInTheMiddle) {
  Engine& engine = Engine::Get();
  engine.LoadSceneNow("RenderDemo");
  ASSERT_NE(SkyAndGround::Main(engine.ActiveScene()), nullptr);
  engine.SetFixedStepMode(true);
  for (int i = 0; i < 10; ++i) engine.Frame(Time::FixedDeltaTime());  // the exhaust gets going

  Screen::SetSize(320, 180);
  Renderer::Render(engine.ActiveScene());
  const std::string path = ::testing::TempDir() + "/RenderDemo.png";
  std::filesystem::remove(path);
  Renderer::SaveScreenshot(path);
  ASSERT_TRUE(std::filesystem::exists(path));

  const Texture shot = Texture::LoadPng(path);
  ASSERT_EQ(shot.Width(), 320);
  ASSERT_EQ(shot.Height(), 180);
  const int top = shot.Height() - 1;  // rows count from the bottom
  for (int x : {5, 160, 314})
    EXPECT_TRUE(SkyLike(shot.GetPixel32(x, top))) << x << ": " << shot.GetPixel32(x, top);
  const Color32 ground = shot.GetPixel32(160, 5);
  EXPECT_GT(ground.g, ground.b) << "grass at the bottom: " << ground;

  // The plane's orange wings and red fin sit around the middle: warm pixels that neither the
  // sky nor the grass has.
  int warm = 0;
  for (int y = 60; y < 120; ++y)
    for (int x = 100; x < 220; ++x) {
      const Color32 c = shot.GetPixel32(x, y);
      if (c.r > c.g + 60 && c.r > c.b + 60) ++warm;
    }
  EXPECT_GT(warm, 200);
  EXPECT_GT(Renderer::LastStats().drawCalls, 10);
}

}  // namespace
}  // namespace sw
