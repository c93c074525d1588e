// Sharing in the workshop: a level's best run copied to the Shared folder and a run file taken in
// as the level's shared run; the Shared folder's window importing planes (asking before a saved
// plane of the same name is replaced) and the saved-plane entries' Share buttons.
#include <gtest/gtest.h>

#include <string>

#include "economy/PlaneSharing.h"
#include "economy/WorkshopFixture.h"
#include "level/FlightRecorder.h"
#include "level/RunSharing.h"
#include "level/SharedFilesPanel.h"
#include "shared/PlaneFileValidation.h"
#include "workshop/CurrentTouchMode.h"

namespace sw {
namespace {

// Checks sharing on real files, first by calling the run functions directly, then through the
// workshop window with taps and dialog answers. SetUp writes the progress, the part entries and
// the saved plane Hawk, and a test adds its own files before it calls OpenWorkshop. One recorded
// run serves as the reference: StoreBestRun puts it in place as the player's best run, and the
// copies made from it are compared byte for byte. Refusals are checked by their message and by
// what must stay as it was, such as the replay folder, the saved planes and the money.
const std::string kRunLevel = "Level1-3";

// The file is found by the level's name, and its header carries that name too, so another
// kRunLevel needs a run recorded in that level.
std::vector<std::uint8_t> SeedRun() {
  return fs::ReadBytes(std::string(SW_RESOURCE_DIR) + "/../tests/data/Runs/" + kRunLevel + ".skyrun");
}

class SharingTest : public test::WorkshopFixture {
 protected:
  void SetUp() override {
    WorkshopFixture::SetUp();
    // Progress that knows the run's level.
    PlayerData data;
    data.Money = 500;
    // Built from the inside out: the braces copy the level into the world and the world into the
    // data, so each must be filled in before it is added.
    WorldData world;
    world.Name = "Meadows";
    LevelData level;
    level.Name = kRunLevel;
    world.Levels = {level};
    data.Progress.Worlds = {world};
    fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), WriteRecord(data));
    // These prices decide the sums further down: Hawk is made of this body and wing, so importing
    // it costs 10 + 12 = 22.
    WriteStructural("S_PaperBody.json", Entry("PaperBody", "Paper Body", 10));
    WriteLift("L_PaperWing.json", Entry("PaperWing", "Paper Wing", 12));
    WriteSavedPlane(TwoPartPlane("Hawk"));
  }
  // Not part of SetUp, because other tests depend on there being no best run: one expects sharing
  // to throw, another expects an empty Replays folder.
  static void StoreBestRun() {
    fs::CreateDirectories(PersistentDirectory::File("Replays"));
    fs::WriteBytesAtomic(FlightRecorder::BestRunPath(kRunLevel), SeedRun());
  }
  static std::string Shared(const std::string& name) { return fs::Join(SharedFolderPath(), name); }
  SharedFilesPanel& Panel() { return Get<SharedFilesPanel>("SharedFiles"); }
};

TEST_F(SharingTest, ABestRunIsSharedAndTakenInAsTheLevelsSharedRun) {
  EXPECT_THROW(ShareBestRun(kRunLevel), SharingError);  // none yet
  StoreBestRun();
  EXPECT_EQ(LevelsWithBestRun(), std::vector<std::string>{kRunLevel});
  const std::string progress = fs::ReadText(PlayerDataPersistence::PlayerDataPath());

  const std::string path = ShareBestRun(kRunLevel);
  EXPECT_EQ(path, Shared(kRunLevel + ".skyrun"));
  EXPECT_EQ(fs::ReadBytes(path), SeedRun());
  EXPECT_EQ(ImportRun(path), kRunLevel);
  EXPECT_EQ(fs::ReadBytes(SharedRunPath(kRunLevel)), SeedRun());
  EXPECT_EQ(SharedRunPath(kRunLevel), PersistentDirectory::File("Replays/" + kRunLevel + ".shared.skyrun"));
  EXPECT_EQ(fs::ReadBytes(FlightRecorder::BestRunPath(kRunLevel)), SeedRun());  // the player's own stays
  EXPECT_EQ(fs::ReadText(PlayerDataPersistence::PlayerDataPath()), progress);   // no progress, no money
}

TEST_F(SharingTest, DamagedRunsAndRunsOfUnknownLevelsAreRefusedAndWriteNothing) {
  const std::vector<std::uint8_t> run = SeedRun();
  std::vector<std::uint8_t> flipped = run;
  flipped[30] ^= 0x5a;  // inside the header's JSON
  std::vector<std::uint8_t> otherLevel = run;
  // Both strings have the same length, so the name is overwritten in place and the rest of the
  // file stays as it was. The run is then refused for its level and not as damaged.
  const std::string from = "\"level\":\"" + kRunLevel + "\"";
  const std::string to = "\"level\":\"Level9-9\"";
  auto at = std::search(otherLevel.begin(), otherLevel.end(), from.begin(), from.end());
  // Without a match `at` would be the end, and the copy below would write past the vector.
  ASSERT_NE(at, otherLevel.end());
  std::copy(to.begin(), to.end(), at);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"empty", {}, "cannot be imported"},
      {"cut short", std::vector<std::uint8_t>(run.begin(), run.begin() + run.size() / 2),
       "cannot be imported"},
      {"a byte changed", flipped, "cannot be imported"},
      {"a plane file instead", std::vector<std::uint8_t>{'{', '}'}, "cannot be imported"},
      {"a level this game does not have", otherLevel, "does not have"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Shared("Bad.skyrun");
    fs::WriteBytesAtomic(path, c.bytes);
    try {
      ImportRun(path);
      // Notes the failure and goes on, so the remaining cases still run.
      ADD_FAILURE() << "imported";
    } catch (const SharingError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::List(PersistentDirectory::File("Replays")).empty());
  }
}

TEST_F(SharingTest, ImportingOverASavedPlaneOfTheSameNameAsksFirst) {
  SharePlane("Hawk");
  // The saved Hawk changes after it was shared: which one is kept shows.
  PlaneTreeJsonFormat changed = TwoPartPlane("Hawk");
  // The wing now sits at x 0.3, while the shared file still has 0.1; the last checks tell the two
  // planes apart by this value.
  changed.PlaneParts[1].LocalPosition = {0.3f, -0.2f};
  WriteSavedPlane(changed);
  const std::string savedText = fs::ReadText(SavedPlaneFile("Hawk"));
  OpenWorkshop({"SavedPlanes", "SharedFiles"});
  PlaneTreePersistence::Instance().LoadSavedPlane("Hawk", true);  // the plane being built
  EXPECT_FALSE(Panel().IsOpen());
  Panel().Show();
  Frame();
  ASSERT_EQ(Panel().FileButtons().size(), 1u);
  EXPECT_EQ(Panel().FileButtons()[0]->Name(), "Hawk.skyplane");
  // A long path is shown over several lines, broken only by line breaks.
  std::string folderShown = TextAt("SharedFiles/Window/Box/Folder");
  // Where the lines break depends on the layout, so the breaks are taken out before comparing.
  std::erase(folderShown, '\n');
  EXPECT_EQ(folderShown, "Shared folder:" + SharedFolderPath());

  // No keeps both.
  Tap("SharedFiles/Window/Box/Files/Content/Hawk.skyplane");
  ASSERT_TRUE(DialogOpen());
  EXPECT_NE(DialogText().find("A plane named Hawk is already saved. Replace it?"), std::string::npos);
  EXPECT_EQ(fs::ReadText(SavedPlaneFile("Hawk")), savedText);
  // No does not cancel the import: it goes on under the free name Hawk2, with the price still to
  // be agreed.
  AnswerNo();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogText(), "Import Hawk2 for 22$?");
  AnswerYes();
  EXPECT_EQ(fs::ReadText(SavedPlaneFile("Hawk")), savedText);
  ASSERT_TRUE(fs::Exists(SavedPlaneFile("Hawk2")));
  // 500 - 22 = 478.
  EXPECT_FLOAT_EQ(Money(), 478);
  EXPECT_NE(DialogText().find("Hawk2 is imported"), std::string::npos);
  Tap("ConfirmationDialog/Window/Buttons/Cancel");
  // The list shows it; the plane being built is still Hawk, not renamed to the import.
  EXPECT_TRUE(GetScene().Find("SavedPlanes/Panel/Page/Content/Hawk2", true));
  ASSERT_NE(ActivePlaneManager::Instance().GetActivePlane().presentation, nullptr);
  EXPECT_EQ(ActivePlaneManager::Instance().GetActivePlane().presentation->PlaneName, "Hawk");

  // Yes replaces it, once the price is agreed.
  Tap("SharedFiles/Window/Box/Files/Content/Hawk.skyplane");
  AnswerYes();
  EXPECT_EQ(DialogText(), "Import Hawk for 22$?");
  // Agreeing to replace has written nothing yet; the old plane stays until the price is accepted
  // as well.
  EXPECT_EQ(fs::ReadText(SavedPlaneFile("Hawk")), savedText);
  AnswerYes();
  const PlaneTreeJsonFormat replaced = ReadPlaneFile(fs::ReadText(SavedPlaneFile("Hawk")), "Hawk.json");
  EXPECT_FLOAT_EQ(replaced.PlaneParts[1].LocalPosition.x, 0.1f);
  // Replacing costs the same as a new plane: 478 - 22 = 456.
  EXPECT_FLOAT_EQ(Money(), 456);
}

TEST_F(SharingTest, AHostileFileTappedGivesOneMessageAndWritesNothing) {
  // The file is six bytes long and its window entry can still be tapped, so the refusal comes at
  // the tap and not by leaving it out of the list.
  fs::WriteBytesAtomic(Shared("Bad.skyplane"), std::vector<std::uint8_t>{'P', 'K', 3, 4, 0, 0});
  OpenWorkshop({"SavedPlanes", "SharedFiles"});
  Panel().Show();
  Frame();
  const std::vector<std::string> planes = fs::List(UtilsPersistence::SavedPlanesPath());
  Tap("SharedFiles/Window/Box/Files/Content/Bad.skyplane");
  ASSERT_TRUE(DialogOpen());
  EXPECT_NE(DialogText().find("Bad.skyplane is not a zip archive"), std::string::npos) << DialogText();
  EXPECT_EQ(fs::List(UtilsPersistence::SavedPlanesPath()), planes);
  EXPECT_FLOAT_EQ(Money(), 500);
}

TEST_F(SharingTest, TheShareButtonsWriteToTheSharedFolder) {
  StoreBestRun();
  OpenWorkshop({"SavedPlanes", "SharedFiles"});
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::PremadePlane, nullptr);
  Frames(30);  // the panel slides in
  // The Share button lies inside Hawk's entry. The root is kept to show that the tap did not also
  // reach the entry and change the plane being built.
  SceneObject* before = ActiveRoot();
  Tap("SavedPlanes/Panel/Page/Content/Hawk/Share");
  EXPECT_TRUE(fs::Exists(Shared("Hawk.skyplane")));
  ASSERT_TRUE(DialogOpen());
  EXPECT_NE(DialogText().find("Hawk is shared as"), std::string::npos);
  EXPECT_EQ(ActiveRoot(), before);  // the entry itself was not pressed
  Tap("ConfirmationDialog/Window/Buttons/Cancel");

  Tap("SavedPlanes/Panel/Import");
  ASSERT_TRUE(Panel().IsOpen());
  ASSERT_EQ(Panel().RunButtons().size(), 1u);
  Tap("SharedFiles/Window/Box/Runs/Content/" + kRunLevel);
  EXPECT_EQ(fs::ReadBytes(Shared(kRunLevel + ".skyrun")), SeedRun());
  Tap("ConfirmationDialog/Window/Buttons/Cancel");
  // The run just shared is listed to import.
  EXPECT_EQ(Panel().FileButtons().size(), 2u);
  Tap("SharedFiles/Window/Box/Close");
  EXPECT_FALSE(Panel().IsOpen());
}

}  // namespace
}  // namespace sw
