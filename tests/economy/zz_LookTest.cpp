// TEMPORARY: pictures of the panels while they are designed.
#include <gtest/gtest.h>

#include "WorkshopFixture.h"
#include "plane/FirstTimeLaunchSequence.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UiRuntime.h"

namespace sw {
namespace {

TEST(zzLook, Panels) {
  // Skipped unless the LOOK_DIR environment variable names the folder for the pictures, so
  // ordinary runs need no window.
  const char* out = std::getenv("LOOK_DIR");
  if (!out) GTEST_SKIP();
  std::string why;
  auto window = Window::TryOpenOffscreen(1280, 720, &why);
  ASSERT_TRUE(window) << why;
  test::TempFolder folder;
  Engine::Get().Reset();
  Screen::SetSize(1280, 720);
  // The folder and the preference store are set before the first-launch data is written, and that
  // data before the scene loads, so the panels start from it.
  PersistentDirectory::Set(folder.Path());
  PreferenceStore::Reopen(folder.File("preferences.sqlite"));
  FirstTimeLaunchSequence::LaunchReset();
  FirstTimeLaunchSequence::SeedFirstLaunch();
  UiRuntime ui;
  Engine::Get().LoadSceneNow("Workshop");
  Scene& scene = Engine::Get().ActiveScene();
  for (const char* t : {"ShopPanel", "BalancePanel", "SavePanel", "PlaneButtons", "PartActions",
                        "PlaneShop", "SavedPlanes"})
    scene.Adopt(Scene::CloneLoose(Templates::Get(std::string("Templates/UI/") + t), false));
  // The interface is prepared, then the scene updated, then drawn, so each picture shows the state
  // after the latest step.
  auto frame = [&] {
    ui.BeforeFrame();
    Engine::Get().Frame(0.02f);
    Renderer::Render(scene);
  };
  for (int i = 0; i < 3; ++i) frame();
  // A plane from the shop.
  ActivePlaneManager::Instance().SetActivePlane(PlaneTreePersistence::Instance().LoadPremadePlane("Biplane", Vec2(0), false));
  // Announces every part, the root included, so listeners that follow single parts hear of a plane
  // that was activated as a whole.
  for (auto* p : ActivePlaneManager::Instance().GetActivePlane().root->GetComponentsInChildren<PlanePart>())
    EventAggregator::Instance().PartAddedEvent.Invoke(&p->Object());
  for (int i = 0; i < 3; ++i) frame();
  Renderer::SaveScreenshot(std::string(out) + "/shop.png");
  scene.Find("SavePanel/Dialog", true)->SetActive(true);
  for (int i = 0; i < 3; ++i) frame();
  Renderer::SaveScreenshot(std::string(out) + "/save.png");
  // Hidden again, or it would cover the panels in the next picture.
  scene.Find("SavePanel/Dialog", true)->SetActive(false);
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::PremadePlane, nullptr);
  for (int i = 0; i < 3; ++i) frame();
  Renderer::SaveScreenshot(std::string(out) + "/planeshop.png");
  Engine::Get().Reset();
}

}  // namespace
}  // namespace sw
