// The main menu as shipped: its buttons lead where they say (tapped by widget path, without a
// window), its settings are kept in the preference store, and it has a plane on show.
#include <string>

#include "GameUiFixture.h"
#include "economy/WorkshopButtonText.h"
#include "platform/core/Engine.h"
#include "platform/render/PostProcessing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "shared/GlobalNames.h"
#include "ui/LoadSceneButton.h"
#include "ui/MenuPlaneShowcase.h"
#include "ui/PanelSlide.h"
#include "ui/SettingsPanel.h"

namespace sw {
namespace {

constexpr const char* kButtons = "Canvas/Menu/Buttons/";
constexpr const char* kSettings = "Canvas/SettingsPanel";

class MainMenuTest : public testing::GameUiFixture {
 protected:
  void OpenMenu() {
    Engine::Get().LoadSceneNow(GlobalNames::MainMenuScene);
    Frame();
  }
  std::string Button(const char* name) { return std::string(kButtons) + name; }
  sw::Button* ButtonAt(const std::string& path) { return &WidgetAt<sw::Button>(path); }
  std::string SceneName() { return GetScene().Name(); }
  Slider& Volume() { return WidgetAt<Slider>(std::string(kSettings) + "/Volume"); }
  Toggle& InvertY() { return WidgetAt<Toggle>(std::string(kSettings) + "/InvertYToggle"); }
  // Opens the settings panel and waits until it has slid in.
  void OpenSettings() {
    TapWidget(Button("SettingsButton"));
    for (int i = 0; i < 120; ++i) Frame();
  }
};

TEST_F(MainMenuTest, EachButtonLeadsToItsScene) {
  struct Case {
    const char* button;
    const char* scene;
  };
  // Play opens the workshop with its level selection showing.
  const Case cases[] = {{"WorkshopButton", "Workshop"}, {"PlayButton", "Workshop"}};
  for (const Case& c : cases) {
    OpenMenu();
    ASSERT_TRUE(ButtonAt(Button(c.button))->IsInteractable()) << c.button;
    TapWidget(Button(c.button));
    EXPECT_EQ(SceneName(), c.scene) << c.button;
    EXPECT_EQ(Time::TimeScale(), 1);
  }
  for (const Case& c : cases)
    Engine::Get().RemoveSceneBuilder(c.scene);  // the other tests get the real screens
}

// The first-launch tutorial never leaves the player stuck: the workshop's Menu button stays and
// leads to the main menu.
TEST_F(MainMenuTest, TheTutorialKeepsAWayToTheMenu) {
  Engine::Get().LoadSceneNow("WorkshopTutorial");
  Frame();
  Frame();
  ASSERT_TRUE(ButtonAt("WorkshopExit/Back")->IsInteractable());
  TapWidget("WorkshopExit/Back");
  EXPECT_EQ(SceneName(), "MainMenu");
}

// The menu's Play button carries the label that names where the button leads: "Play" in the main
// menu, "Workshop" once another scene is the active one.
TEST_F(MainMenuTest, ThePlayButtonsLabelFollowsTheActiveScene) {
  Engine::Get().LoadSceneNow(GlobalNames::MainMenuScene);
  auto* label = GetScene().Find(Button("PlayButton"))->GetComponent<WorkshopButtonText>();
  ASSERT_NE(label, nullptr);
  Text& text = WidgetAt<Text>(Button("PlayButton") + "/Text");
  text.text = "";  // whatever the scene file says, the component writes the label
  Frame();
  EXPECT_EQ(text.text, "Play");
  Scene workshop{std::string(GlobalNames::WorkshopScene)};
  Engine::Get().SceneLoaded.Invoke(workshop);
  EXPECT_EQ(text.text, "Workshop");
  label->SetText(std::string(GlobalNames::WorkshopScene), std::string(GlobalNames::MainMenuScene));
  EXPECT_EQ(text.text, "Play");
}

TEST_F(MainMenuTest, AButtonToAScreenThatIsNotThereIsDisabled) {
  Engine::Get().LoadSceneNow(GlobalNames::MainMenuScene);
  GetScene().Find(Button("PlayButton"))->GetComponent<LoadSceneButton>()->sceneName = "NoSuchScreen";
  Frame();
  EXPECT_FALSE(ButtonAt(Button("PlayButton"))->IsInteractable());
  EXPECT_TRUE(ButtonAt(Button("SettingsButton"))->IsInteractable());
  TapWidget(Button("PlayButton"));
  EXPECT_EQ(SceneName(), "MainMenu");
}

TEST_F(MainMenuTest, QuittingAsksFirstAndLeavesTheMenuRunningMeanwhile) {
  OpenMenu();
  TapWidget(Button("QuitButton"));
  ASSERT_TRUE(Active("ConfirmationDialog"));
  EXPECT_EQ(WidgetAt<Text>("ConfirmationDialog/Window/Question").text, "Leave Skywright?");
  EXPECT_EQ(Time::TimeScale(), 1);  // the plane on show keeps turning
  TapWidget("ConfirmationDialog/Window/Buttons/No");
  EXPECT_FALSE(Active("ConfirmationDialog"));
  EXPECT_FALSE(Engine::Get().QuitRequested());
  EXPECT_EQ(Time::TimeScale(), 1);

  TapWidget(Button("QuitButton"));
  TapWidget("ConfirmationDialog/Window/Buttons/Yes");
  EXPECT_TRUE(Engine::Get().QuitRequested());
}

TEST_F(MainMenuTest, SettingsShowTheStoredValuesAndKeepThemOnlyWhenSaved) {
  PreferenceStore& store = PreferenceStore::Instance();
  store.SetFloat(GlobalNames::MasterVolume, 0.8f);
  store.SetInt(GlobalNames::InvertYAxisPref, 1);
  store.Save();
  OpenMenu();
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.8f);  // the menu applies the stored volume
  OpenSettings();
  EXPECT_FLOAT_EQ(Volume().value, 0.8f);
  EXPECT_TRUE(InvertY().isOn);

  // Changed, then closed without saving: nothing is kept, and the next opening shows the store.
  Volume().SetValue(0.3f);
  TapWidget(std::string(kSettings) + "/InvertYToggle/Label");
  EXPECT_FALSE(InvertY().isOn);
  TapWidget(std::string(kSettings) + "/Actions/CloseButton");
  EXPECT_FLOAT_EQ(store.GetFloat(GlobalNames::MasterVolume), 0.8f);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.8f);
  for (int i = 0; i < 120; ++i) Frame();
  OpenSettings();
  EXPECT_FLOAT_EQ(Volume().value, 0.8f);
  EXPECT_TRUE(InvertY().isOn);

  // Changed and saved: stored on disk, heard at once, and the panel slides away.
  Volume().SetValue(0.25f);
  TapWidget(std::string(kSettings) + "/InvertYToggle/Label");
  PostProcessing::Shadows().enabled = true;
  EXPECT_TRUE(WidgetAt<Toggle>(std::string(kSettings) + "/ShadowsToggle").isOn);
  TapWidget(std::string(kSettings) + "/ShadowsToggle/Label");
  TapWidget(std::string(kSettings) + "/Actions/SaveButton");
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.25f);
  EXPECT_FALSE(PostProcessing::Shadows().enabled) << "the shadows go off at once";
  EXPECT_TRUE(WidgetAt<PanelSlide>(kSettings).isSlidingBackOrAtBackPosition);
  PreferenceStore reread(Data().File("preferences.sqlite"));
  EXPECT_FLOAT_EQ(reread.GetFloat(GlobalNames::MasterVolume), 0.25f);
  EXPECT_EQ(reread.GetInt(GlobalNames::InvertYAxisPref), 0);
  EXPECT_EQ(reread.GetInt(GlobalNames::ShadowsPref), 0);
}

TEST_F(MainMenuTest, SettingsStartFromTheFirstLaunchValues) {
  OpenMenu();
  OpenSettings();
  EXPECT_FLOAT_EQ(Volume().value, 1);
  EXPECT_TRUE(InvertY().isOn);
}

TEST_F(MainMenuTest, APlaneIsOnShow) {
  OpenMenu();
  auto* showcase = GetScene().FindComponent<MenuPlaneShowcase>();
  ASSERT_NE(showcase, nullptr);
  SceneObject* standIn = showcase->fallbackPlane.Object();
  ASSERT_NE(standIn, nullptr);
  // The premade plane when the shipped content has one, else the stand-in: exactly one shows.
  EXPECT_NE(showcase->ShownPlane() != nullptr, standIn->ActiveSelf());
  if (!Resources::List(GlobalNames::ResourcesPremadePlanesRelativePath, "*.json").empty()) {
    EXPECT_NE(showcase->ShownPlane(), nullptr);
  }
  const Vec3 before = (showcase->ShownPlane() ? showcase->ShownPlane() : standIn)->GetTransform().Position();
  for (int i = 0; i < 30; ++i) Frame();
  const Vec3 after = (showcase->ShownPlane() ? showcase->ShownPlane() : standIn)->GetTransform().Position();
  EXPECT_GT(glm::length(after - before), 0.1f);  // circling
}

}  // namespace
}  // namespace sw
