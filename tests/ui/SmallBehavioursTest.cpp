// The community link (only web addresses from the configuration reach the system), the
// development aid's four-finger tap, and the click sound on every button of a menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameUiFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/SystemLinks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "shared/RemoteConfigValues.h"
#include "ui/ApplicationFunctions.h"
#include "ui/ButtonClickFX.h"
#include "ui/Cheats.h"
#include "ui/SettingsPanel.h"

namespace sw::testing {
namespace {

// Drives single components in a small scene built by each test and checks what comes out the far
// end: the address given to the system, a playing sound, a stored preference, the player's money.
// Input arrives through direct calls, button events or finger touches, and Frame() lets the
// components act on it. The link opener is swapped for one that records into opened, so no browser
// starts. That recorder points into the fixture, so TearDown removes it before the base class
// cleans up. Preferences and shadows are shared state outside the scene, which is why the tests
// set a known value before they check a change.
class SmallBehavioursTest : public GameUiFixture {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    SystemLinks::SetOpenerForTests([this](const std::string& address) {
      opened.push_back(address);
      return true;
    });
  }
  void TearDown() override {
    SystemLinks::SetOpenerForTests(nullptr);
    GameUiFixture::TearDown();
  }
  std::vector<std::string> opened;
};

TEST_F(SmallBehavioursTest, TheCommunityLinkOpensOnlyWebAddressesFromTheConfiguration) {
  auto* functions = Engine::Get().ActiveScene().CreateObject("App")->AddComponent<ApplicationFunctions>();
  const struct {
    const char* value;  // nullptr: the configuration has no such key
    bool opens;
  } cases[] = {
      {nullptr, false},
      {"", false},
      {"https://discord.gg/skywright", true},
      {"http://example.org/community", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
      {"ftp://example.org", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(no key)");
    // Cleared each round, or the value of the previous case would still be there when a case has
    // no key.
    RemoteConfigValues::Clear();
    // The empty string is really stored, so "key missing" and "key empty" are two different cases.
    if (c.value) RemoteConfigValues::SetString(GlobalNames::RemoteConfigDiscordLink, c.value);
    opened.clear();
    // Only the call itself is captured, so the search for "refused" sees no messages from the
    // setup.
    Log::StartCapture();
    functions->OpenDiscordLink();
    const std::string log = Log::StopCapture();
    if (c.opens) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], c.value);
    } else {
      EXPECT_TRUE(opened.empty());
      // A refusal is logged; an empty link quietly does nothing.
      EXPECT_EQ(log.find("refused") != std::string::npos, c.value && *c.value) << log;
    }
  }
}

TEST_F(SmallBehavioursTest, EveryButtonOfTheMenuClicksIncludingHiddenOnes) {
  AudioClipRegistry::Add(synth::Tone("TestClick", 2000, 0.05f));
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* menu = scene.CreateObject("Menu");
  SceneObject* shown = scene.CreateObject("Shown", &menu->GetTransform());
  auto* first = shown->AddComponent<Button>();
  SceneObject* hidden = scene.CreateObject("Hidden", &menu->GetTransform());
  auto* second = hidden->AddComponent<Button>();
  // Switched off before ButtonClickFX is added, so the click sound has to reach a button that was
  // inactive at that time.
  hidden->SetActive(false);
  SceneObject* fx = scene.CreateObject("Clicks", &menu->GetTransform());
  auto* sound = fx->AddComponent<AudioSource>();
  sound->SetClip("TestClick");
  fx->AddComponent<ButtonClickFX>();
  Frame();
  first->onClick.Invoke();
  EXPECT_TRUE(sound->IsPlaying());
  // Without this stop the last check could pass on the sound started by the first button.
  sound->Stop();
  hidden->SetActive(true);
  // No frame runs between showing the button and clicking it, so the sound must have been tied to
  // it while it was hidden.
  second->onClick.Invoke();
  EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(SmallBehavioursTest, TheBlurSettingIsStoredOnlyWhenConfirmed) {
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* panelObject = scene.CreateObject("Settings");
  auto* toggle = scene.CreateObject("Blur", &panelObject->GetTransform())->AddComponent<Toggle>();
  auto* panel = panelObject->AddComponent<SettingsPanel>();
  panel->depthOfFieldToggle.Set(toggle);
  // Sets the opposite of the default, so the reopened panel has something to correct.
  toggle->SetIsOnWithoutNotify(false);
  panelObject->SetActive(false);  // closed and opened again
  panelObject->SetActive(true);
  Frame();
  EXPECT_TRUE(toggle->isOn) << "on until set";
  toggle->SetIsOnWithoutNotify(false);
  panel->ShowStoredValues();
  EXPECT_TRUE(toggle->isOn) << "not confirmed: the stored value comes back";
  toggle->SetIsOnWithoutNotify(false);
  panel->OnConfirmClick();
  // The fallback passed here is 1, so a 0 can only come from a value that was really written.
  EXPECT_EQ(PreferenceStore::Instance().GetInt(GlobalNames::DepthOfFieldPref, 1), 0);
  EXPECT_FALSE(SettingsPanel::StoredDepthOfField());
}

TEST_F(SmallBehavioursTest, TheShadowSettingIsStoredWhenConfirmedAndSwitchesTheShadowsAtOnce) {
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* panelObject = scene.CreateObject("Settings");
  auto* toggle = scene.CreateObject("Shadows", &panelObject->GetTransform())->AddComponent<Toggle>();
  auto* panel = panelObject->AddComponent<SettingsPanel>();
  panel->shadowsToggle.Set(toggle);
  // Nothing is stored yet, so this applies the default.
  SettingsPanel::ApplyStoredShadows();
  EXPECT_TRUE(PostProcessing::Shadows().enabled) << "on until set";
  toggle->SetIsOnWithoutNotify(false);
  panelObject->SetActive(false);  // closed and opened again without confirming
  panelObject->SetActive(true);
  Frame();
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(PostProcessing::Shadows().enabled);

  toggle->SetIsOnWithoutNotify(false);
  panel->OnConfirmClick();
  EXPECT_FALSE(PostProcessing::Shadows().enabled) << "off at once, not at the next start";
  EXPECT_EQ(PreferenceStore::Instance().GetInt(GlobalNames::ShadowsPref, 1), 0);
  // The path is read before the store is replaced, so the same file is opened again.
  const std::string stored = PreferenceStore::Instance().Path();
  PreferenceStore::Reopen(stored);  // the next start reads the file
  // Switched on by hand to undo the confirm above; the false that follows can then only come from
  // the reopened file.
  PostProcessing::Shadows().enabled = true;
  SettingsPanel::ApplyStoredShadows();
  EXPECT_FALSE(PostProcessing::Shadows().enabled);
  panel->ShowStoredValues();
  EXPECT_FALSE(toggle->isOn);

  // The way back on is checked too, from a stored 0.
  toggle->SetIsOnWithoutNotify(true);
  panel->OnConfirmClick();
  EXPECT_TRUE(PostProcessing::Shadows().enabled);
  EXPECT_TRUE(SettingsPanel::StoredShadows());
}

#if SKYWRIGHT_CHEATS
TEST_F(SmallBehavioursTest, AFourFingerTapAddsAThousandOnce) {
  Engine::Get().ActiveScene().CreateObject("Cheats")->AddComponent<Cheats>();
  Frame();
  const float before = PlayerDataPersistence::Instance().GetPlayerMoney();
  int announced = 0;
  // The event carries the amount added, not the new balance; the balance is compared with before +
  // 1000 at the end.
  EventAggregator::Instance().PlayerMoneyModifiedEvent.AddListener([&](float amount) {
    EXPECT_FLOAT_EQ(amount, 1000);
    ++announced;
  });
  // Three fingers at x 100, 200 and 300 go down and stay down, so the next one arrives in a later
  // frame than they did.
  for (int f = 0; f < 3; ++f) Input::Get().FingerDown(f, Vec2(100 + 100 * f, 300));
  Frame();
  EXPECT_EQ(announced, 0) << "three fingers do nothing";
  Input::Get().FingerDown(3, Vec2(500, 300));
  Frame();
  EXPECT_EQ(announced, 0) << "a fourth finger joining three held ones is no four-finger tap";
  // All four are lifted and two frames pass, so the next touches count as a new gesture.
  for (int f = 0; f < 4; ++f) Input::Get().FingerUp(f);
  Frame();
  Frame();
  // Fingers 10 to 13 go down within the same frame, at x 100 to 400; this is what counts as the
  // tap.
  for (int f = 10; f < 14; ++f) Input::Get().FingerDown(f, Vec2(100 * (f - 9), 400));
  Frame();
  Frame();  // still held: not again
  EXPECT_EQ(announced, 1);
  EXPECT_FLOAT_EQ(PlayerDataPersistence::Instance().GetPlayerMoney(), before + 1000);
}
#else
// Looks the component up by its name as text, so the check does not need the type itself.
TEST_F(SmallBehavioursTest, AReleaseBuildHasNoWayToAddMoney) {
  EXPECT_FALSE(ComponentRegistry::Has("Cheats"));
}
#endif

}  // namespace
}  // namespace sw::testing
