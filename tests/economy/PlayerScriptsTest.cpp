// The workshop tried as a player would: input scripts (resources/Scripts/Workshop*.json) played into the
// "Workshop" scene from a freshly provisioned data folder, exactly as the game runs them with
// --input-script, then the files and the money checked.
//
// With SKYWRIGHT_SCREENSHOTS=<folder> in the environment the scripts' screenshots are written
// there (docs/images holds the committed ones); otherwise into the test's own folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <utility>

#include "economy/PlaneTreeCostTracker.h"
#include "economy/SavedPlanePanelPopulator.h"
#include "flight/ActivePlaneManager.h"
#include "flight/LastPlaneTracker.h"
#include "level/LevelIntro.h"
#include "plane/PartId.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/LaunchNotices.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "platform/render/EventPump.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRuntime.h"
#include "progress/PlayerDataPersistence.h"
#include "progress/SceneSwapData.h"
#include "shared/ConfirmationDialog.h"
#include "shared/TextureFile.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "ui/MenuPlaneShowcase.h"

namespace sw {
namespace {

std::string ScriptPath(std::string_view name) {
  return std::string(SW_RESOURCE_DIR) + "/Scripts/" + std::string(name);
}

class PlayerScriptsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = Window::TryOpenOffscreen(1280, 720, &why_); }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    if (!Engine::Get().CanLoadScene("Workshop")) GTEST_SKIP() << "no Workshop scene yet";
    Log::SetEchoToStderr(false);
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(true);
    Time::Reset();
    Input::Get().Reset();
    VirtualAxes::Reset();
    Screen::SetSize(ScreenSize().first, ScreenSize().second);
    PersistentDirectory::Set(data_.Path());
    PreferenceStore::Reopen(data_.File("preferences.sqlite"));
    LastPlaneTracker::LastPlane().reset();
    LevelIntro::LastPlayedLevel().clear();  // a level flown by an earlier test is not remembered
    SceneSwapData::Reset();
    // What the start-up scene does on a first launch, minus opening the tutorial.
    FirstTimeLaunchSequence::LaunchReset();
    FirstTimeLaunchSequence::SeedFirstLaunch();
    LaunchNotices::Take();  // none left over from another test's launch
    startMoney_ = PlayerDataPersistence::Instance().GetPlayerMoney();
    const char* shots = std::getenv("SKYWRIGHT_SCREENSHOTS");
    shots_ = shots ? shots : data_.File("screenshots");
    std::filesystem::create_directories(shots_);
  }
  void TearDown() override {
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(false);
    Screen::SetSize(1280, 720);
    Input::Get().Reset();
    LastPlaneTracker::LastPlane().reset();
    PreferenceStore::Reopen(data_.File("closed.sqlite"));
    PersistentDirectory::Set("");
    Log::SetEchoToStderr(true);
  }

  // The screen the scripts play on (the window's, when there is one).
  virtual std::pair<int, int> ScreenSize() const { return {1280, 720}; }

  // Plays the script in the Workshop scene (or `scene`) as the game's main loop does, calling
  // `eachFrame` after every frame; the script's screenshots land in shots_. Returns the script's
  // failures.
  std::vector<std::string> Play(std::string_view script, int maxFrames = 3000,
                                const std::string& scene = "Workshop",
                                const std::function<void()>& eachFrame = {}) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(shots_);
    std::vector<std::string> failures;
    {
      Engine& engine = Engine::Get();
      engine.LoadSceneNow(scene);
      UiRuntime ui(ScriptPath(script));
      for (int frame = 0; frame < maxFrames && !ui.ScriptFinished() && !engine.QuitRequested(); ++frame) {
        if (window_) EventPump::Pump();
        ui.BeforeFrame();
        engine.Frame(0.02f);
        if (window_ && ui.WantsPicture()) {  // drawn for the script's pictures only
          Renderer::Render(engine.ActiveScene());
          ui.AfterRender();
        }
        if (eachFrame) eachFrame();
      }
      if (!ui.ScriptFinished())
        failures.push_back("the script did not finish in " + std::to_string(maxFrames) + " frames");
      for (const std::string& f : ui.ScriptFailures()) failures.push_back(f);
    }
    std::filesystem::current_path(before);
    return failures;
  }

  static float Money() { return PlayerDataPersistence::Instance().GetPlayerMoney(); }
  static PlaneTreeJsonFormat SavedPlane(std::string_view name) {
    return ReadRecord<PlaneTreeJsonFormat>(
        fs::ReadText(fs::Join(UtilsPersistence::SavedPlanesPath(), std::string(name) + ".json")));
  }
  static float PriceOf(const PlaneTreeJsonFormat& plane) {
    return std::accumulate(plane.PlaneParts.begin(), plane.PlaneParts.end(), 0.0f,
                           [](float sum, const PlanePartData& p) { return sum + p.Cost; });
  }
  static std::vector<std::string> SavedPlaneList() {
    std::vector<std::string> names;
    if (auto* list = Engine::Get().ActiveScene().FindComponent<SavedPlanePanelPopulator>(true))
      for (SceneObject* b : list->Buttons()) names.push_back(b->Name());
    return names;
  }
  bool Drawn() const { return window_ != nullptr; }
  std::string Shot(std::string_view file) const { return (std::filesystem::path(shots_) / file).string(); }

  test::TempFolder data_;
  std::string shots_;
  float startMoney_ = 0;
  inline static std::unique_ptr<Window> window_;
  inline static std::string why_;
};

TEST_F(PlayerScriptsTest, BuildAndBuyAFirstPlane) {
  const std::vector<std::string> failures = Play("WorkshopBuyFirstPlane.json");
  for (const std::string& f : failures) ADD_FAILURE() << f;
  const PlaneTreeJsonFormat plane = SavedPlane("Falcon");
  ASSERT_EQ(plane.PlaneParts.size(), 3u);  // body, wing, thruster
  EXPECT_EQ(plane.StructuralParts.size(), 1u);
  EXPECT_EQ(plane.LiftParts.size(), 1u);
  EXPECT_EQ(plane.ThrustParts.size(), 1u);
  // Three new parts: the bill was their full price, and exactly that was taken.
  EXPECT_FLOAT_EQ(Money(), startMoney_ - PriceOf(plane));
  EXPECT_EQ(SavedPlaneList(), std::vector<std::string>{"Falcon"});
  EXPECT_FALSE(ActivePlaneManager::Instance().IsActivePlaneNew());
  if (Drawn()) {
    EXPECT_TRUE(fs::Exists(Shot("workshop-shop.png")));
    EXPECT_TRUE(fs::Exists(Shot("workshop-save-panel.png")));
  }
}

TEST_F(PlayerScriptsTest, BuyAPremadePlaneAndSellOneOfItsParts) {
  const std::vector<std::string> failures = Play("WorkshopPremadePlaneSale.json");
  for (const std::string& f : failures) ADD_FAILURE() << f;
  const PlaneTreeJsonFormat bought = SavedPlane("Darty");
  const PlaneTreeJsonFormat premade = ReadRecord<PlaneTreeJsonFormat>(
      fs::ReadText(fs::Join(UtilsPersistence::SavedPremadePlanesPath(), "Dart.json")));
  ASSERT_EQ(bought.PlaneParts.size() + 1, premade.PlaneParts.size());  // one part sold
  // Bought at the price of its parts, then the sold part refunded at half its price.
  const float sold = PriceOf(premade) - PriceOf(bought);
  EXPECT_FLOAT_EQ(Money(), startMoney_ - PriceOf(premade) + sold * 0.5f);
  if (Drawn()) {
    EXPECT_TRUE(fs::Exists(Shot("workshop-plane-shop.png")));
  }
}

TEST_F(PlayerScriptsTest, ANewPlayerTakesAPremadePlaneGoesToTheMenuAndComesBack) {
  const std::vector<std::string> failures = Play("WorkshopNewPlayerRoundTrip.json");
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_EQ(Engine::Get().ActiveScene().Name(), "Workshop");
  EXPECT_FLOAT_EQ(Money(), startMoney_);  // the premade plane was never paid for
}

TEST_F(PlayerScriptsTest, ATailHeavyPlanePutRightThenUndoneAndRedone) {
  // The script checks the verdicts and the bill at every step; here the end of it: back to the
  // empty stand by undo, then the body redone.
  for (const std::string& f : Play("WorkshopBalanceUndo.json")) ADD_FAILURE() << f;
  const auto active = ActivePlaneManager::Instance().GetActivePlane();
  ASSERT_NE(active.root, nullptr);
  EXPECT_EQ(active.root->GetComponentsInChildren<PlanePart>(true).size(), 1u);
  EXPECT_FLOAT_EQ(PlaneTreeCostTracker::Instance().GetCurrentCost(), 25);
  EXPECT_FLOAT_EQ(Money(), startMoney_);  // nothing was bought
  if (Drawn()) {
    EXPECT_TRUE(fs::Exists(Shot("workshop-undo-tail-heavy.png")));
    EXPECT_TRUE(fs::Exists(Shot("workshop-redo-balanced.png")));
  }
}

TEST_F(PlayerScriptsTest, PaintThePremadePlanesBodyAndBuyIt) {
  for (const std::string& f : Play("WorkshopPaintPremadePlane.json")) ADD_FAILURE() << f;
  const PlaneTreeJsonFormat bought = SavedPlane("Painted");
  const PlaneTreeJsonFormat premade = ReadRecord<PlaneTreeJsonFormat>(
      fs::ReadText(fs::Join(UtilsPersistence::SavedPremadePlanesPath(), "Dart.json")));
  // Painting is a change on the bill at no price: the plane cost exactly its parts.
  EXPECT_FLOAT_EQ(Money(), startMoney_ - PriceOf(premade));
  ASSERT_FALSE(bought.PlaneParts.empty());
  const PlanePartData& body = bought.PlaneParts[0];
  ASSERT_EQ(body.TemplateName, "PaperBody");
  ASSERT_TRUE(IsPartIDForm(body.PartPresentationData.TextureName)) << body.PartPresentationData.TextureName;
  const TexturePixels paint = UtilsPersistence::LoadTexture(body);
  int red = 0;
  for (std::size_t i = 0; i < paint.rgba.size(); i += 4) red += paint.rgba[i] > 200 && paint.rgba[i + 1] < 90;
  EXPECT_GT(red, 8 * 8 * 4) << "the stroke on the part and the dab on the picture";

  // The menu shows the plane just bought, in its paint.
  Engine::Get().LoadSceneNow("MainMenu");
  Engine::Get().Frame(0.02f);  // the showcase builds its plane before the first frame
  const auto* showcase = Engine::Get().ActiveScene().FindComponent<MenuPlaneShowcase>(true);
  ASSERT_NE(showcase, nullptr);
  ASSERT_NE(showcase->ShownPlane(), nullptr);
  const auto* shownBody = showcase->ShownPlane()->GetComponent<PlanePart>();
  ASSERT_NE(shownBody, nullptr);
  EXPECT_EQ(shownBody->data.PartPresentationData.TextureName, body.PartPresentationData.TextureName);

  // A second launch: nothing remembered, the plane loaded from its file wears the same pixels.
  Engine::Get().Reset();
  LastPlaneTracker::LastPlane().reset();
  Engine::Get().LoadSceneNow("Workshop");
  SceneObject* root = PlaneTreePersistence::Instance().LoadSavedPlane("Painted", true);
  ASSERT_NE(root, nullptr);
  const MeshRenderer* renderer = root->GetComponentInChildren<MeshRenderer>(true);
  ASSERT_TRUE(renderer && renderer->sharedMaterial && renderer->sharedMaterial->mainTexture);
  const Texture& worn = *renderer->sharedMaterial->mainTexture;
  EXPECT_EQ(std::vector<std::uint8_t>(worn.Data().begin(), worn.Data().end()), paint.rgba);
}

// A new player's first flight, from a fresh data folder: the main menu, the workshop, the paper
// dart taken from the plane shop, the level selection, First Flight (the intro skipped with a tap,
// a drag back from the launch point and a release), the plane into the red circle, the result
// dialog, and back in the workshop with the reward paid.
TEST_F(PlayerScriptsTest, ANewPlayerFliesTheFirstLevelFromTheMainMenuAndIsPaid) {
  std::string result;  // the level's dialog, as it first reads
  const auto watchTheDialog = [&result] {
    const ConfirmationDialog* dialog = ConfirmationDialog::Instance();
    const Text* text = dialog && dialog->IsOpen() ? dialog->questionTextObject.Get() : nullptr;
    if (result.empty() && text && text->text.starts_with("Level ")) result = text->text;
  };
  for (const std::string& f : Play("PlayerFirstFlight.json", 4000, "MainMenu", watchTheDialog))
    ADD_FAILURE() << f;
  EXPECT_EQ(result, "Level Completed!\nRewarded: 5$");
  EXPECT_EQ(Engine::Get().ActiveScene().Name(), "Workshop");
  EXPECT_FLOAT_EQ(Money(), startMoney_ + 5);
  const PlayerData data = PlayerDataPersistence::Instance().LoadPlayerData();
  EXPECT_TRUE(PlayerDataPersistence::GetLevelData(data, "Level1-1").Completed);
  if (Drawn()) {
    for (const char* shot : {"first-flight-selection.png", "first-flight-intro.png", "first-flight-throw.png",
                             "first-flight-in-flight.png", "first-flight-result.png"})
      EXPECT_TRUE(fs::Exists(Shot(shot))) << shot;
  }
}

// The purchase script taps widgets by path and drops parts at the plane's own parts, so it plays
// the same on a notched phone and on a tablet (drawn nowhere: the window is 1280 × 720).
class PlayerScriptsAtSizeTest : public PlayerScriptsTest,
                                public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}
  std::pair<int, int> ScreenSize() const override { return GetParam(); }
};

TEST_P(PlayerScriptsAtSizeTest, BuildAndBuyAFirstPlane) {
  for (const std::string& f : Play("WorkshopBuyFirstPlane.json")) ADD_FAILURE() << f;
  const PlaneTreeJsonFormat plane = SavedPlane("Falcon");
  EXPECT_EQ(plane.PlaneParts.size(), 3u);  // body, wing, thruster
  EXPECT_FLOAT_EQ(Money(), startMoney_ - PriceOf(plane));
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, PlayerScriptsAtSizeTest,
                         ::testing::Values(std::pair{2340, 1080}, std::pair{2732, 2048}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& size) {
                           return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });

}  // namespace
}  // namespace sw
