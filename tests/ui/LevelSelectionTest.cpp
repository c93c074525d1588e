// The level selection over the workshop: which worlds and levels its buttons open, what they
// show, buying a world with crystals, coming back from a level, bad progress and levels that
// cannot be loaded, and the way from the main menu to the first level.
#include <string>
#include <vector>

#include "LevelSelectionFixture.h"
#include "economy/PlaneTreeCostTracker.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "progress/ProgressRules.h"
#include "shared/GlobalNames.h"
#include "shared/GuiHider.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "ui/CreateJsonFromProgressGUIState.h"
#include "ui/SceneLoader.h"

namespace sw {
namespace {

using testing::Level;
using testing::World;

class LevelSelectionTest : public testing::LevelSelectionFixture {};

// The access rules, applied to the buttons: per case a progress, the products bought, and for
// each world (locked marker, price marker) and each level (playable) what the buttons show.
TEST_F(LevelSelectionTest, ButtonsFollowTheAccessRules) {
  struct Case {
    const char* what;
    std::vector<WorldData> worlds;
    std::vector<std::string> bought;
    // Lists just the worlds to check; a world left out, as in the last two cases, is not looked
    // at.
    std::vector<std::pair<std::string, std::pair<bool, bool>>> worldMarkers;  // name, (lock, pay)
    std::vector<std::pair<std::string, bool>> playable;
  };
  // The lock shows while a world is closed for either reason, the price marker while its price is
  // unpaid. An unbought world with a price gives {true, true}; a bought one still waiting for
  // another world gives {true, false}. A level needs its own requirements and an open world: B1
  // has its A1 completed in the last case and stays closed because WorldB is not bought.
  const std::vector<Case> cases = {
      {"a free world without requirements is open from the start",
       {World("A", {Level("A1"), Level("A2", {"A1"})})},
       {},
       {{"A", {false, false}}},
       {{"A1", true}, {"A2", false}}},
      {"completing a level opens the one that needs it",
       {World("A", {Level("A1", {}, true), Level("A2", {"A1"})})},
       {},
       {{"A", {false, false}}},
       {{"A1", true}, {"A2", true}}},
      {"a world waits for the worlds it requires",
       {World("A", {Level("A1")}), World("B", {Level("B1")}, {"A"})},
       {},
       {{"A", {false, false}}, {"B", {true, false}}},
       {{"A1", true}, {"B1", false}}},
      {"a world opens once the worlds it requires are completed",
       {World("A", {Level("A1", {}, true)}), World("B", {Level("B1")}, {"A"})},
       {},
       {{"A", {false, false}}, {"B", {false, false}}},
       {{"B1", true}}},
      {"a world with a price is closed until bought",
       {World("A", {Level("A1")}, {}, "WorldA", 30)},
       {},
       {{"A", {true, true}}},
       {{"A1", false}}},
      {"a bought world is open",
       {World("A", {Level("A1")}, {}, "WorldA", 30)},
       {"WorldA"},
       {{"A", {false, false}}},
       {{"A1", true}}},
      {"bought but still waiting for a world: locked, no price",
       {World("A", {Level("A1")}), World("B", {Level("B1")}, {"A"}, "WorldB", 5)},
       {"WorldB"},
       {{"B", {true, false}}},
       {{"B1", false}}},
      {"a level needing a level of another world opens when that one is completed",
       {World("A", {Level("A1", {}, true)}), World("B", {Level("B1", {"A1"}), Level("B2", {"A2x"})}),
        World("C", {Level("A2x")})},
       {},
       {},
       {{"B1", true}, {"B2", false}}},
      {"...provided its own world is open",
       {World("A", {Level("A1", {}, true)}), World("B", {Level("B1", {"A1"})}, {}, "WorldB", 5)},
       {},
       {},
       {{"B1", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteProgress(c.worlds);
    // Every case gets a preference store of its own, named by its index: the first uses
    // prefs0.sqlite. With a shared store, the "WorldB" bought in prefs6 would still count in
    // prefs8, where that world has to be closed. The index comes from the element's address, so
    // `c` must stay a reference and not become a copy.
    PreferenceStore::Reopen(
        Data().File(std::string("prefs") + std::to_string(&c - cases.data()) + ".sqlite"));
    // The value 1 under the product's ID is what marks it as bought. It has to be there before
    // OpenSelection, since the buttons are judged right after that.
    for (const std::string& product : c.bought) PreferenceStore::Instance().SetInt(product, 1);
    OpenSelection();
    for (const auto& [name, markers] : c.worldMarkers) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Shown(WorldButton(name).lockImage), markers.first);
      EXPECT_EQ(Shown(WorldButton(name).payImage), markers.second);
      EXPECT_TRUE(WorldButton(name).button->IsInteractable()) << "a world can always be opened";
    }
    // Being unlocked and showing the lock must be exact opposites on a level button.
    for (const auto& [name, open] : c.playable) {
      EXPECT_EQ(LevelButton(name).IsUnlocked(), open) << name;
      EXPECT_EQ(Shown(LevelButton(name).lockImage), !open) << name;
    }
  }
}

TEST_F(LevelSelectionTest, ALevelButtonShowsItsNameRewardAndPickups) {
  LevelData none = Level("Plain");
  none.DisplayName = "";
  LevelData rewarded = Level("Rewarded", {}, true);
  rewarded.DisplayName = "Over the Hedge";
  rewarded.Unlock = {"T_Missing", "Thrust"};  // its icon cannot be read: the markers still show
  rewarded.TotalPickups = 5;
  rewarded.PickupsCompleted = 3;
  rewarded.RequiredPickups = 2;
  WriteProgress({World("A", {none, rewarded})});
  // Capturing holds back what is logged while the buttons are built, the unreadable icon included.
  // The text is dropped, as the test judges the buttons alone.
  Log::StartCapture();
  OpenSelection();
  Log::StopCapture();

  LevelGO& plain = LevelButton("Plain");
  EXPECT_EQ(FirstText(plain), "Plain") << "no display name: the level's name";
  EXPECT_FALSE(Shown(plain.unlockImage));
  EXPECT_FALSE(Shown(plain.unlockArrowImage));
  EXPECT_FALSE(plain.unlockPartIcon->Object().ActiveInHierarchy());
  EXPECT_FALSE(Shown(plain.completedImage));
  EXPECT_FALSE(plain.requiredPickupsText->Object().ActiveInHierarchy()) << "no pickups, no count";

  LevelGO& done = LevelButton("Rewarded");
  EXPECT_EQ(FirstText(done), "Over the Hedge");
  EXPECT_TRUE(Shown(done.unlockImage));
  EXPECT_TRUE(Shown(done.unlockArrowImage));
  EXPECT_TRUE(Shown(done.completedImage));
  EXPECT_TRUE(done.requiredPickupsText->Object().ActiveInHierarchy());
  // The order is collected, total, then required in brackets.
  EXPECT_EQ(done.requiredPickupsText->text, "3 / 5 (2)");
  // The colour follows the collected share of the total, 3 / 5 = 0.6; the 2 required pickups play
  // no part in it.
  const Color expected = done.colorGradient.Evaluate(0.6f);
  EXPECT_EQ(done.requiredPickupsText->color, expected);
}

TEST_F(LevelSelectionTest, AWorldBoughtWithCrystalsAsksFirstAndStaysBought) {
  WriteProgress({World("Meadows", {Level("A1")}), World("Canyons", {Level("B1")}, {}, "WorldCanyons", 30)});
  // The store of the running scene (each scene has its own).
  auto store = []() -> PlayerDataPersistence& { return PlayerDataPersistence::Instance(); };
  // Added before the selection opens, so the 29 crystals also have to reach the store of the scene
  // that OpenSelection makes.
  store().AdjustCrystalsCurrency(29);
  OpenSelection();
  // A copy whose references point into the present scene. It serves until the next OpenSelection,
  // after which the loop at the end reads the panel from the new manager.
  const UnlockWorldPanel panel = Manager().unlockWorldPanel;
  EXPECT_FALSE(panel.panel->ActiveInHierarchy()) << "Meadows is free";

  TapObject(WorldButton("Canyons").button->Object());
  ASSERT_TRUE(WorldButton("Canyons").IsWorldGuiShowing());
  EXPECT_FALSE(WorldButton("Meadows").IsWorldGuiShowing());
  ASSERT_TRUE(panel.panel->ActiveInHierarchy());
  EXPECT_EQ(panel.unlockCostText->text, "-30");
  EXPECT_FALSE(panel.unlockButton->IsInteractable()) << "29 crystals do not buy a world of 30";
  // Tapping the disabled button must neither open the question nor take crystals.
  TapObject(panel.unlockButton->Object());
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(store().GetCrystalsCurrency(), 29);

  // 29 + 1 is exactly the price, so a balance equal to the cost has to be enough.
  store().AdjustCrystalsCurrency(1);
  TapObject(WorldButton("Canyons").button->Object());  // the panel is refreshed when the world opens
  ASSERT_TRUE(panel.unlockButton->IsInteractable());
  TapObject(panel.unlockButton->Object());
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogText(), "Unlock Canyons for 30 crystals?");
  TapWidget("ConfirmationDialog/Window/Buttons/No");
  EXPECT_EQ(store().GetCrystalsCurrency(), 30) << "no: nothing is bought";
  EXPECT_FALSE(LevelButton("B1").IsUnlocked());

  // The button has to work again after a No: declining leaves both the panel and the balance of 30
  // as they were.
  TapObject(panel.unlockButton->Object());
  TapWidget("ConfirmationDialog/Window/Buttons/Yes");
  // 30 - 30 leaves nothing, and the checks below follow without opening the world again, so the
  // purchase itself has to refresh the markers.
  EXPECT_EQ(store().GetCrystalsCurrency(), 0);
  EXPECT_TRUE(store().IsProductUnlocked("WorldCanyons"));
  EXPECT_FALSE(panel.panel->ActiveInHierarchy());
  EXPECT_FALSE(Shown(WorldButton("Canyons").lockImage));
  EXPECT_FALSE(Shown(WorldButton("Canyons").payImage));
  EXPECT_TRUE(LevelButton("B1").IsUnlocked()) << "the purchase refreshed every button";

  // Restored from the preference store: in the next workshop and after a restart of the game.
  for (const char* when : {"next workshop", "restart"}) {
    SCOPED_TRACE(when);
    // Reopening makes the values come back from the file, while the first round merely changes the
    // scene.
    if (std::string(when) == "restart") PreferenceStore::Reopen(Data().File("preferences.sqlite"));
    OpenSelection();
    TapObject(WorldButton("Canyons").button->Object());
    EXPECT_FALSE(Manager().unlockWorldPanel.panel->ActiveInHierarchy());
    EXPECT_TRUE(LevelButton("B1").IsUnlocked());
    // The spending has to last as well as the purchase; otherwise the player would own the world
    // and have the 30 crystals back.
    EXPECT_EQ(store().GetCrystalsCurrency(), 0);
  }
}

TEST_F(LevelSelectionTest, TheOverlayShowsToPlayAndAfterALevelButNeverInATutorial) {
  WriteProgress({World("A", {Level("A1")}), World("B", {Level("B1"), Level("B2")})});
  struct Case {
    const char* what;
    const char* scene;
    std::string lastPlayed;
    bool openSelection;
    bool shown;
    const char* world;  // the world panel open
  };
  // Either the request to play or a last played level shows the overlay, and a tutorial scene
  // overrides both. The open world is the one holding the last played level, B for "B2", and the
  // first world when there is none.
  const Case cases[] = {
      {"the workshop, entered to build", "Workshop", "", false, false, "A"},
      {"entered to play", "Workshop", "", true, true, "A"},
      {"back from a level: its world", "Workshop", "B2", false, true, "B"},
      {"a tutorial keeps it hidden", "WorkshopTutorial", "B2", true, false, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before left behind, such as the last opened world, which would
    // otherwise influence the choice of panel.
    SceneSwapData::Reset();
    SceneSwapData::LastPlayedLevel = c.lastPlayed;
    SceneSwapData::OpenSelection = c.openSelection;
    // Passes false so that the fixture does not overwrite the flag this case has just set.
    OpenSelection(c.scene, false);
    EXPECT_EQ(Manager().IsShowingSelection(), c.shown);
    EXPECT_TRUE(WorldButton(c.world).IsWorldGuiShowing());
    // The request is used up even where the tutorial kept the overlay hidden, so it cannot open
    // the selection in a later scene.
    EXPECT_FALSE(SceneSwapData::OpenSelection) << "asked once";
  }
}

TEST_F(LevelSelectionTest, ScrollPositionsAndTheOpenWorldOutliveTheScene) {
  std::vector<LevelData> many;
  for (int i = 0; i < 16; ++i) many.push_back(Level("B" + std::to_string(i)));
  WriteProgress({World("A", {Level("A1")}), World("B", many)});
  OpenSelection();
  for (int i = 0; i < 10; ++i) Frame();
  // Opening B by its button is what records it as the last opened world; without that the new
  // scene would show A, the first.
  TapObject(WorldButton("B").button->Object());
  // The search takes in inactive children, so the bar is found even if it is hidden.
  Scrollbar* bar = WorldButton("B").WorldGuiHider->Object().GetComponentInChildren<Scrollbar>(true);
  ASSERT_NE(bar, nullptr);
  // SetValue has to notify the selection, which files the position under the world's name. Nothing
  // else in the test writes that entry.
  bar->SetValue(0.75f);
  EXPECT_FLOAT_EQ(SceneSwapData::LevelsScrollValue["B"], 0.75f);
  EXPECT_EQ(SceneSwapData::LastOpenedWorld, "B");

  // SceneSwapData is not reset here, as it is the only thing that carries the position and the
  // world over to the new scene.
  OpenSelection();
  // The restored position also has to survive these frames and not be overwritten while the new
  // scene settles.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_TRUE(WorldButton("B").IsWorldGuiShowing()) << "the world opened last";
  // Fetched again, since the earlier bar went with the old scene.
  bar = WorldButton("B").WorldGuiHider->Object().GetComponentInChildren<Scrollbar>(true);
  EXPECT_FLOAT_EQ(bar->value, 0.75f);
}

TEST_F(LevelSelectionTest, AProgressThatNamesALevelTwiceOrNothingIsReportedNotCrashed) {
  struct Case {
    const char* what;
    std::vector<WorldData> worlds;
    const char* message;
  };
  // Two kinds of bad progress: a name that appears twice, even in different worlds as X does in A
  // and B, and a requirement that matches no level or world. The messages name the culprit, so the
  // progress can be corrected from the text alone.
  const std::vector<Case> cases = {
      {"a level twice", {World("A", {Level("X")}), World("B", {Level("X")})}, "two levels named 'X'"},
      {"a world twice", {World("A", {Level("A1")}), World("A", {Level("A2")})}, "two worlds named 'A'"},
      {"a level requirement naming no level",
       {World("A", {Level("A1", {"Nowhere"})})},
       "'A1' requires 'Nowhere', which is no level"},
      {"a world requirement naming no world",
       {World("A", {Level("A1")}, {"Atlantis"})},
       "'A' requires 'Atlantis', which is no world"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteProgress(c.worlds);
    SceneSwapData::OpenSelection = true;
    Log::StartCapture();
    ASSERT_NO_THROW(OpenSelection());
    // Further frames show that the selection keeps running with the bad progress and does not just
    // survive being opened.
    for (int i = 0; i < 3; ++i) Frame();
    const std::string log = Log::StopCapture();
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    Text* error = Manager().errorText.Get();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->Object().ActiveInHierarchy());
    // The same message has to be in the log and on the screen.
    EXPECT_NE(error->text.find(c.message), std::string::npos) << error->text;
    // The dictionary may hold a name without a button, hence the null check. Even A1, which has no
    // requirement of its own in the last case, must stay closed.
    for (const auto& [name, level] : Manager().levelsDict)
      if (level) {
        EXPECT_FALSE(level->IsUnlocked()) << name << ": nothing opens on a bad progress";
      }
  }
}

// A level button whose scene cannot be had tells the player and keeps the workshop as it was.
TEST_F(LevelSelectionTest, ALevelThatCannotBeLoadedIsReportedAndNothingIsLoaded) {
  struct Case {
    const char* level;
    std::string sceneText;  // "" = no such scene
    std::string bundle;
    const char* told;
  };
  // The cases fail at different points: no scene text at all, a named download that cannot be
  // opened, text that is not JSON, and valid JSON naming an unknown component. `told` is the part
  // of the message that tells them apart.
  const Case cases[] = {
      {"Missing", "", "", "Missing cannot be played: its scene is not in the game"},
      {"InABundle", "", "meadows-pack", "its download 'meadows-pack' cannot be opened"},
      {"NotJson", "{ this is not JSON", "", "'NotJson' cannot be opened."},
      {"UnknownPart", R"({"objects": [{"name": "Thing", "components": [{"type": "NoSuchComponent"}]}]})", "",
       "NoSuchComponent"},
  };
  std::vector<LevelData> levels;
  for (const Case& c : cases) {
    LevelData level = Level(c.level);
    level.AssetBundleName = c.bundle;
    levels.push_back(level);
    // A level without text is left out of the source on purpose: an empty string stored there
    // would count as a scene that was found.
    if (!c.sceneText.empty()) AddSceneText(c.level, c.sceneText);
  }
  WriteProgress({World("A", levels)});
  OpenSelection();
  // The selection is opened once for all cases, so after a failure the workshop has to be usable
  // enough for the next button to work.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // A locked level would not get as far as loading, and the checks below would then say nothing
    // about the failure.
    ASSERT_TRUE(LevelButton(c.level).IsUnlocked());
    Log::StartCapture();
    TapObject(LevelButton(c.level).button->Object());
    Log::StopCapture();
    EXPECT_EQ(GetScene().Name(), "Workshop");
    // No scene may be left waiting either, or the workshop would be replaced in a later frame
    // although the name above is still right.
    EXPECT_EQ(Engine::Get().PendingScene(), "");
    ASSERT_TRUE(DialogOpen());
    EXPECT_NE(DialogText().find(c.told), std::string::npos) << DialogText();
    // The report is a message, and Cancel is the one button such a dialog shows.
    TapWidget("ConfirmationDialog/Window/Buttons/Cancel");
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(Time::TimeScale(), 1);
  }
}

TEST_F(LevelSelectionTest, LeavingWithUnpaidChangesAsksFirst) {
  WriteProgress({World("A", {Level("A1")})});
  // The scene has to exist, so that staying in the workshop can be put down to the question and
  // not to a failed load.
  AddLevelScene("A1");
  struct Case {
    const char* what;
    float added, sold;
    bool asks;
  };
  // A case uses either `added` or `sold`, and the one in use becomes the part's cost. The bill is
  // then 0, 40 or -30, so the question depends on it being other than zero, not on it being
  // positive.
  const Case cases[] = {
      {"nothing to pay", 0, 0, false},
      {"parts added", 40, 0, true},
      {"only sold parts (a negative bill)", 0, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opened anew for each case, because the case before ended in the level A1.
    OpenSelection();
    PlaneTreeCostTracker& bill = PlaneTreeCostTracker::Instance();
    PlanePartData part;
    part.Cost = c.added > 0 ? c.added : c.sold;
    part.PartID = "p";
    if (c.added > 0) bill.PartAdded(part);
    if (c.sold > 0) bill.PartsSold({part});
    TapObject(LevelButton("A1").button->Object());
    if (!c.asks) {
      // With nothing to pay, the tap alone leads to the level without a question in between.
      EXPECT_EQ(GetScene().Name(), "A1");
      continue;
    }
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogText(), SceneLoader::kUnpaidQuestion);
    TapWidget("ConfirmationDialog/Window/Buttons/No");
    EXPECT_EQ(GetScene().Name(), "Workshop");
    // A No leaves the bill as it was, so the same button has to ask again; if it did not, the tap
    // on Yes would fail for want of an active widget.
    TapObject(LevelButton("A1").button->Object());
    TapWidget("ConfirmationDialog/Window/Buttons/Yes");
    EXPECT_EQ(GetScene().Name(), "A1");
  }
}

// From the main menu: Play, then the first level's button (the first tutorial's).
TEST_F(LevelSelectionTest, TheFirstLevelIsTwoTapsFromTheMainMenu) {
  FirstTimeLaunchSequence::LaunchReset();  // the shipped player data and catalogue
  Engine::Get().LoadSceneNow(GlobalNames::MainMenuScene);
  Frame();
  TapWidget("Canvas/Menu/Buttons/PlayButton");
  ASSERT_EQ(GetScene().Name(), "Workshop");
  // The tap's frames have already changed the scene; this one lets the workshop's objects start
  // before the manager is asked for.
  Frame();
  ASSERT_NE(LevelProgressGUIManager::Instance(), nullptr);
  // Nothing in the test sets the flag in SceneSwapData, so the Play button itself has to ask for
  // the selection.
  EXPECT_TRUE(Manager().IsShowingSelection());
  LevelGO& first = LevelButton("WorkshopTutorial");
  ASSERT_TRUE(first.IsUnlocked());
  // Tapped without opening a world first, so the panel holding this level has to be the one
  // already showing.
  TapObject(first.button->Object());
  EXPECT_EQ(GetScene().Name(), "WorkshopTutorial");
}

// What a level leads to after the last level of a world: the selection in the workshop.
TEST_F(LevelSelectionTest, TheNextLevelAfterAWorldsLastOpensTheSelection) {
  WriteProgress({World("A", {Level("A1"), Level("A2")})});
  const Progress progress = PlayerDataPersistence::Instance().GetProgress();
  // A2 is the last level of its world, yet the rule has to give a scene that can be loaded, here
  // the one that ends in the workshop.
  const std::string next = ProgressRules::GetNextLevelInWorld(progress, "A2");
  ASSERT_TRUE(Engine::Get().CanLoadScene(next));
  // Stands in for having played A2; OpenSelection stays unset, so this name alone has to bring up
  // the overlay and world A.
  SceneSwapData::LastPlayedLevel = "A2";
  // Makes an empty scene with the level's name, so A2 needs no scene file.
  Engine::Get().ResetScene("A2");
  ASSERT_TRUE(SceneLoader::LoadScene(next));
  Frame();
  EXPECT_EQ(GetScene().Name(), "Workshop");
  // The first frame carries out the load, and this one lets the selection in the new scene start.
  Frame();
  EXPECT_TRUE(Manager().IsShowingSelection());
  EXPECT_TRUE(WorldButton("A").IsWorldGuiShowing());
}

// The designer's aid: worlds and levels laid out as objects come out as the progress they make.
TEST_F(LevelSelectionTest, ALaidOutProgressIsWrittenToTheLog) {
  Engine::Get().ResetScene("Layout");
  Scene& scene = GetScene();
  SceneObject* layout = scene.CreateObject("Layout");
  // Kept inactive while the tree is built, so that the component does not start on a half-finished
  // layout; it is activated further down.
  layout->SetActive(false);
  layout->AddComponent<CreateJsonFromProgressGUIState>();
  // The worlds are made without levels and the levels listed beside them, since the output has to
  // take the levels from the child objects.
  const std::vector<std::pair<WorldData, std::vector<LevelData>>> laidOut = {
      {World("Meadows", {}), {Level("Level1-1"), Level("Level1-2", {"Level1-1"})}},
      {World("Canyons", {}, {"Meadows"}, "WorldCanyons", 30), {Level("Level2-1")}}};
  Progress expected;
  for (const auto& [world, levels] : laidOut) {
    SceneObject* w = scene.CreateObject(world.Name, &layout->GetTransform());
    w->AddComponent<Button>();
    auto* worldGo = w->AddComponent<WorldGO>();
    worldGo->data = world;
    worldGo->data.Levels = {Level("stale")};  // replaced by the levels below it
    // Copied from `world` and not from the component's data, so the stale level does not get into
    // the expected result.
    WorldData record = world;
    for (const LevelData& level : levels) {
      SceneObject* l = scene.CreateObject(level.Name, &w->GetTransform());
      l->AddComponent<Button>();
      l->AddComponent<LevelGO>()->data = level;
      record.Levels.push_back(level);
    }
    expected.Worlds.push_back(record);
  }
  layout->SetActive(true);
  Log::StartCapture();
  // The capture spans all 70 frames, so the test does not depend on the frame in which the text is
  // written.
  for (int i = 0; i < 70; ++i) Frame();
  const std::string log = Log::StopCapture();
  const std::size_t json = log.find("{\"Worlds\"");
  ASSERT_NE(json, std::string::npos) << log;
  // Cuts from the opening brace to the end of that line. If no newline follows, the count is
  // larger than what remains and substr stops at the end of the log.
  const std::string text = log.substr(json, log.find('\n', json) - json);
  // Compares the records after reading the text back, so the order of keys or the spacing in the
  // JSON does not matter.
  EXPECT_EQ(ReadRecord<Progress>(text), expected) << text;
}

}  // namespace
}  // namespace sw
