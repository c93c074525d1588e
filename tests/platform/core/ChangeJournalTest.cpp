// The journal that makes a change of several files and preference keys one change.
#include "platform/core/ChangeJournal.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"

namespace sw {
namespace {

using test::TempFolder;

class ChangeJournalTest : public ::testing::Test {
 protected:
  // The folder must be set before a test builds a change, because WriteStep refuses paths outside
  // it.
  void SetUp() override {
    PersistentDirectory::Set(data.Path());
    PreferenceStore::Reopen(data.File("preferences.sqlite"));
    Log::SetEchoToStderr(false);
  }
  void TearDown() override {
    Log::SetEchoToStderr(true);
    // While the store reopens, the folder is `outside`, so a store that follows it does not settle
    // in `data` again.
    PersistentDirectory::Set(outside.Path());
    PreferenceStore::Reopen("");  // follows the persistent folder again, as other tests expect
    PersistentDirectory::Set("");
  }

  // A purchase as the money desk journals it.
  JournalRecord Purchase() const {
    // Only builds the record; no file changes until it is applied or rolled forward. The order of
    // the steps matters to the failure test, which counts atomic writes to choose the one that
    // fails.
    JournalRecord change;
    change.What = "Buying Hawk";
    change.Files.push_back(ChangeJournal::WriteStep(data.File("SavedPlanes/Hawk.json"), "{\"plane\":1}"));
    change.Files.push_back(ChangeJournal::DeleteStep(data.File("SavedPlanes/Old.json")));
    change.Files.push_back(ChangeJournal::WriteStep(data.File("PlayerData.json"), "{\"Money\":40}"));
    // The new balance itself, not the difference from 10. That lets the change be repeated:
    // setting 7 twice gives 7, where taking off 3 twice would give 4.
    change.Preferences.push_back({"CrystalCurrency", 7});
    return change;
  }
  void ExpectPurchaseDone() {
    EXPECT_EQ(fs::ReadText(data.File("SavedPlanes/Hawk.json")), "{\"plane\":1}");
    EXPECT_FALSE(fs::Exists(data.File("SavedPlanes/Old.json")));
    EXPECT_EQ(fs::ReadText(data.File("PlayerData.json")), "{\"Money\":40}");
    // The default of -1 keeps a missing key from passing for a balance.
    EXPECT_EQ(PreferenceStore::Instance().GetInt("CrystalCurrency", -1), 7);
    EXPECT_FALSE(fs::Exists(ChangeJournal::Path()));
  }
  // The state before the purchase, each value different from what the purchase leaves, so both a
  // completed and an undone change can be told from it.
  void StartingFiles() {
    fs::CreateDirectories(data.File("SavedPlanes"));
    fs::WriteText(data.File("SavedPlanes/Old.json"), "old");
    fs::WriteText(data.File("PlayerData.json"), "{\"Money\":100}");
    PreferenceStore::Instance().SetInt("CrystalCurrency", 10);
    PreferenceStore::Instance().Save();
  }

  TempFolder data;
  TempFolder outside;
};

TEST_F(ChangeJournalTest, ApplyMakesEveryStepAndLeavesNoJournal) {
  StartingFiles();
  ChangeJournal::Apply(Purchase());
  ExpectPurchaseDone();
  PreferenceStore::Reopen(data.File("preferences.sqlite"));  // saved, not only in memory
  EXPECT_EQ(PreferenceStore::Instance().GetInt("CrystalCurrency", -1), 7);
}

TEST_F(ChangeJournalTest, AJournalLeftBehindIsCompletedOnceHoweverOftenItIsRolledForward) {
  StartingFiles();
  // Killed after the plane was written: the journal and half the steps are on disk.
  fs::WriteTextAtomic(ChangeJournal::Path(), WriteRecord(Purchase()));
  fs::CreateDirectories(data.File("SavedPlanes"));
  // Only the first step is done: Old.json is still there and the money still stands at 100.
  fs::WriteTextAtomic(data.File("SavedPlanes/Hawk.json"), "{\"plane\":1}");
  // Returns the record's What when it completed a change, and an empty string when there was no
  // journal to complete.
  EXPECT_EQ(ChangeJournal::RollForward(), "Buying Hawk");
  ExpectPurchaseDone();
  EXPECT_EQ(ChangeJournal::RollForward(), "");  // nothing left
  // Killed after every step but before the journal went: the same result again.
  fs::WriteTextAtomic(ChangeJournal::Path(), WriteRecord(Purchase()));
  // This time Old.json is already gone, so deleting a missing file must count as done.
  ChangeJournal::RollForward();
  ExpectPurchaseDone();
}

TEST_F(ChangeJournalTest, AFailedStepPutsBackTheStepsBefore) {
  StartingFiles();
  // Two atomic writes succeed and the third fails. Old.json has been deleted by then, so undoing
  // has to bring back its text as well as remove the new plane.
  fs::testing::FailNextAtomicWriteAfterTemp(2);  // journal, plane; the player data fails
  EXPECT_THROW(ChangeJournal::Apply(Purchase()), IoError);
  EXPECT_FALSE(fs::Exists(data.File("SavedPlanes/Hawk.json")));
  EXPECT_EQ(fs::ReadText(data.File("SavedPlanes/Old.json")), "old");
  EXPECT_EQ(fs::ReadText(data.File("PlayerData.json")), "{\"Money\":100}");
  EXPECT_EQ(PreferenceStore::Instance().GetInt("CrystalCurrency", -1), 10);
  // With the journal gone, a later RollForward cannot complete a purchase that the caller was told
  // had failed.
  EXPECT_FALSE(fs::Exists(ChangeJournal::Path()));
}

TEST_F(ChangeJournalTest, AJournalThatCannotBeTrustedIsSetAsideUnapplied) {
  JournalRecord escaping;
  escaping.Files.push_back({"../outside.json", false, "x"});
  JournalRecord self;
  self.Files.push_back({"Journal.json", false, "x"});
  // Three kinds of bad journal: text that breaks off, a step that climbs out of the folder, and a
  // step that names the journal itself.
  for (const std::string& text : {std::string("{\"Files\":[{"), WriteRecord(escaping), WriteRecord(self)}) {
    SCOPED_TRACE(text);
    fs::WriteText(ChangeJournal::Path(), text);
    EXPECT_EQ(ChangeJournal::RollForward(), "");
    EXPECT_FALSE(fs::Exists(ChangeJournal::Path()));
    // The text is kept unchanged under another name, so the next RollForward does not meet it
    // again. Each round replaces the file set aside by the round before.
    EXPECT_EQ(fs::ReadText(ChangeJournal::Path() + ".damaged"), text);
  }
  EXPECT_FALSE(fs::Exists(fs::Join(data.Path(), "../outside.json")));
  // Such a path is refused as soon as the step is built, before any journal exists.
  EXPECT_THROW(ChangeJournal::WriteStep(outside.File("x.json"), "x"), IoError);
}

}  // namespace
}  // namespace sw
