// Watching a level's runs from the level selection: "Watch" on a level button only while the
// level is open and has a run, the chooser opening only the kinds of run that exist, and a choice
// asking for the run and loading the level without touching the player's files.
#include <algorithm>
#include <string>
#include <vector>

#include "LevelSelectionFixture.h"
#include "shared/RunWatchRequest.h"
#include "ui/RunChooser.h"

namespace sw {
namespace {

using testing::Level;
using testing::World;

class RunChooserTest : public testing::LevelSelectionFixture {
 protected:
  void OpenSelectionWithChooser() {
    OpenSelection();
    GetScene().Instantiate(Templates::Get("Templates/UI/RunChooser"))->SetName("RunChooser");
    Frame();
    Frame();
  }
  void WriteRun(const std::string& level, RunKind kind) {
    fs::CreateDirectories(Data().File("Replays"));
    fs::WriteText(RunWatchRequest::RunPath(level, kind), "a run");  // only its being there counts here
  }
  SceneObject* WatchOf(const std::string& level) {
    const LevelWatchButton* watch = LevelButton(level).GetComponent<LevelWatchButton>();
    return watch && watch->watchButton.Get() ? &watch->watchButton.Get()->Object() : nullptr;
  }
  bool ChooserOpen() { return Active("RunChooser/Panel"); }
  Button& KindButton(RunKind kind) { return *RunChooser::Instance()->ButtonFor(kind); }
};

TEST_F(RunChooserTest, WatchIsOfferedOnlyForAnOpenLevelWithARun) {
  WriteProgress({World("A", {Level("Flown", {}, true), Level("Fresh"), Level("Closed", {"Fresh"}),
                             Level("TossTutorial", {}, true)})});
  for (const char* level : {"Flown", "Fresh", "Closed", "TossTutorial"}) AddLevelScene(level);
  WriteRun("Flown", RunKind::Last);
  WriteRun("Closed", RunKind::Best);        // flown once, then closed again by a progress reset
  WriteRun("TossTutorial", RunKind::Best);  // a tutorial's throw is recorded, but shown by its steps
  OpenSelectionWithChooser();
  ASSERT_NE(WatchOf("Flown"), nullptr);
  EXPECT_TRUE(WatchOf("Flown")->ActiveInHierarchy());
  EXPECT_FALSE(WatchOf("Fresh")->ActiveInHierarchy());
  EXPECT_FALSE(WatchOf("Closed")->ActiveInHierarchy());
  EXPECT_FALSE(WatchOf("TossTutorial")->ActiveInHierarchy());
  // A tap on Watch opens the chooser and does not play the level.
  TapObject(*WatchOf("Flown"));
  EXPECT_TRUE(ChooserOpen());
  EXPECT_EQ(Engine::Get().PendingScene(), "");
  EXPECT_EQ(RunChooser::Instance()->Level(), "Flown");
}

TEST_F(RunChooserTest, TheChooserOpensTheKindsThatExistAndAChoiceLoadsTheLevelToWatch) {
  struct Case {
    const char* what;
    std::vector<RunKind> present;
    RunKind chosen;
  };
  const Case cases[] = {
      {"best and last", {RunKind::Best, RunKind::Last}, RunKind::Last},
      {"only a shared run", {RunKind::Shared}, RunKind::Shared},
      {"all three", {RunKind::Best, RunKind::Last, RunKind::Shared}, RunKind::Best},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::DeleteDirectory(Data().File("Replays"));
    WriteProgress({World("A", {Level("Flown", {}, true)})});
    AddLevelScene("Flown");
    for (const RunKind kind : c.present) WriteRun("Flown", kind);
    OpenSelectionWithChooser();
    const std::string progress = fs::ReadText(PlayerDataPersistence::PlayerDataPath());
    TapObject(*WatchOf("Flown"));
    ASSERT_TRUE(ChooserOpen());
    for (const RunKind kind : RunWatchRequest::kKinds) {
      const bool present = std::find(c.present.begin(), c.present.end(), kind) != c.present.end();
      EXPECT_EQ(KindButton(kind).interactable, present) << RunWatchRequest::KindLabel(kind);
    }
    TapObject(KindButton(c.chosen).Object());
    EXPECT_FALSE(ChooserOpen());
    ASSERT_TRUE(RunWatchRequest::Pending());
    EXPECT_EQ(RunWatchRequest::Pending()->level, "Flown");
    EXPECT_EQ(RunWatchRequest::Pending()->kind, c.chosen);
    EXPECT_EQ(GetScene().Name(), "Flown");  // loaded at the end of the tap's frame
    EXPECT_EQ(fs::ReadText(PlayerDataPersistence::PlayerDataPath()), progress);
    RunWatchRequest::Clear();
  }
}

TEST_F(RunChooserTest, BackOrEscapeClosesTheChooserAndAsksForNothing) {
  WriteProgress({World("A", {Level("Flown", {}, true)})});
  AddLevelScene("Flown");
  WriteRun("Flown", RunKind::Best);
  OpenSelectionWithChooser();
  TapObject(*WatchOf("Flown"));
  ASSERT_TRUE(ChooserOpen());
  TapWidget("RunChooser/Panel/Window/BackButton");
  EXPECT_FALSE(ChooserOpen());
  TapObject(*WatchOf("Flown"));
  ASSERT_TRUE(ChooserOpen());
  Input::Get().PressKey(Key::Escape);
  Frame();
  EXPECT_FALSE(ChooserOpen());
  EXPECT_FALSE(RunWatchRequest::Pending());
  EXPECT_EQ(Engine::Get().PendingScene(), "");
}

}  // namespace
}  // namespace sw
