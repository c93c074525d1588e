// Buying writes the plane file first and takes the money only after; selling deletes first and
// pays after. A failed step leaves money and files as they were.
#include "economy/MoneyDesk.h"

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "plane/PlanePart.h"
#include "platform/core/ChangeJournal.h"
#include "shared/EventAggregator.h"

namespace sw {
namespace {

using test::EconomyFixture;
using test::MakeSamplePlane;

// Tests start with a balance of 500, so expected sums are counted from there, and after a refusal
// or failure the balance must still read 500.
class MoneyDeskTest : public EconomyFixture {
 protected:
  // Leaves all fields but the name at their defaults, so the name is the one part of the record
  // that a case varies.
  PlanePresentationData Named(std::string name) {
    PlanePresentationData record;
    record.PlaneName = std::move(name);
    return record;
  }
};

TEST_F(MoneyDeskTest, BuyingWritesThePlaneThenTakesExactlyTheBill) {
  SceneObject* root = Build(MakeSamplePlane("Unused"));
  // The root was built under the name "Unused", yet the file is expected as "Falcon": the name
  // comes from the record passed in, not from the plane in the scene.
  MoneyDesk::PayAndSave(root, Named("Falcon"), 62.5f, true);
  EXPECT_TRUE(fs::Exists(SavedPlaneFile("Falcon")));
  EXPECT_FLOAT_EQ(Money(), 437.5f);
  // A net refund (the bill of a sale) adds money.
  MoneyDesk::PayAndSave(root, Named("Falcon"), -20, false);
  // 437.5 + 20 = 457.5. The flag is false because the Falcon file exists by now; with true its
  // name would count as taken, as in the next test.
  EXPECT_FLOAT_EQ(Money(), 457.5f);
}

TEST_F(MoneyDeskTest, BuyingIsRefusedBeforeAnythingIsWritten) {
  SceneObject* root = Build(MakeSamplePlane("Unused"));
  WriteSavedPlane(MakeSamplePlane("Taken"));
  struct Case {
    const char* what;
    std::string name;
    float bill;
    bool isNew;
  };
  // Each row breaks one rule and is otherwise acceptable: 500.01 is just over the balance of 500,
  // while the others bill 10 so that money can't be the reason. The last row repeats the empty
  // name with isNew false, since saving over an existing plane needs a name too.
  const Case cases[] = {{"money short", "Falcon", 500.01f, true},
                        {"empty name", "", 10, true},
                        {"not letters and digits", "My Plane", 10, true},
                        {"a new plane under a saved plane's name", "Taken", 10, true},
                        {"no name at all", "", 10, false}};
  const std::string takenBefore = fs::ReadText(SavedPlaneFile("Taken"));
  for (const Case& c : cases) {
    EXPECT_THROW(MoneyDesk::PayAndSave(root, Named(c.name), c.bill, c.isNew), DeskError) << c.what;
    EXPECT_FLOAT_EQ(Money(), 500) << c.what;
  }
  EXPECT_EQ(fs::List(UtilsPersistence::SavedPlanesPath(), "*.json"), std::vector<std::string>{"Taken.json"});
  EXPECT_EQ(fs::ReadText(SavedPlaneFile("Taken")), takenBefore);
  // A bill of 0 and a valid, unused name leave the null root as the only ground for refusal.
  EXPECT_THROW(MoneyDesk::PayAndSave(nullptr, Named("Falcon"), 0, true), DeskError);
}

TEST_F(MoneyDeskTest, AFailedWriteTakesNoMoneyAndKeepsTheOldFile) {
  const PlaneTreeJsonFormat saved = MakeSamplePlane("Glider");
  WriteSavedPlane(saved);
  const std::string before = fs::ReadText(SavedPlaneFile("Glider"));
  SceneObject* root = Build(MakeSamplePlane("Glider"));
  // Without this difference, a write that wrongly went through could produce the same text, and
  // the comparison at the end would prove nothing.
  root->GetComponent<PlanePart>()->data.Cost = 99;  // the plane changed since it was saved
  fs::testing::FailNextAtomicWriteAfterTemp();
  try {
    MoneyDesk::PayAndSave(root, saved.PlanePresentationData, 40, false);
    FAIL() << "the write was meant to fail";
  } catch (const DeskError& e) {
    EXPECT_NE(std::string(e.what()).find("not changed"), std::string::npos) << e.what();
  }
  EXPECT_FLOAT_EQ(Money(), 500);
  EXPECT_EQ(fs::ReadText(SavedPlaneFile("Glider")), before);
}

TEST_F(MoneyDeskTest, WhenTheMoneyCannotBeTakenTheWrittenFileIsPutBack) {
  WriteSavedPlane(MakeSamplePlane("Glider"));
  const std::string before = fs::ReadText(SavedPlaneFile("Glider"));
  SceneObject* root = Build(MakeSamplePlane("Glider"));
  root->GetComponent<PlanePart>()->data.Cost = 99;
  // The two names need different undo work: Glider's file existed and must get its old text back,
  // while Falcon's is new and must be removed again.
  for (const char* name : {"Glider", "Falcon"}) {
    PlanePresentationData record;
    record.PlaneName = name;
    // The journal and the plane file are written; the player data's write fails.
    fs::testing::FailNextAtomicWriteAfterTemp(2);
    EXPECT_THROW(MoneyDesk::PayAndSave(root, record, 40, false), DeskError) << name;
    EXPECT_FALSE(fs::Exists(ChangeJournal::Path())) << name;
  }
  EXPECT_EQ(fs::ReadText(SavedPlaneFile("Glider")), before);
  EXPECT_FALSE(fs::Exists(SavedPlaneFile("Falcon")));
  EXPECT_FLOAT_EQ(Money(), 500);
}

TEST_F(MoneyDeskTest, SellingDeletesThenPays) {
  WriteSavedPlane(MakeSamplePlane("Glider"));
  int deletions = 0;
  EventAggregator::Instance().SavedPlaneDeletedEvent.AddListener([&] { ++deletions; });
  MoneyDesk::DeleteAndPay("Glider", 31.25f);
  EXPECT_FALSE(fs::Exists(SavedPlaneFile("Glider")));
  EXPECT_FLOAT_EQ(Money(), 531.25f);
  EXPECT_EQ(deletions, 1);
}

TEST_F(MoneyDeskTest, AFailedPaymentBringsTheSoldPlaneBack) {
  WriteSavedPlane(MakeSamplePlane("Glider"));
  const std::string before = fs::ReadText(SavedPlaneFile("Glider"));
  int deletions = 0;
  EventAggregator::Instance().SavedPlaneDeletedEvent.AddListener([&] { ++deletions; });
  // The argument is how many writes succeed before the failing one: 1 here, 2 where a plane file
  // is written as well.
  fs::testing::FailNextAtomicWriteAfterTemp(1);  // the journal is written, the payment fails
  EXPECT_THROW(MoneyDesk::DeleteAndPay("Glider", 31.25f), DeskError);
  EXPECT_EQ(fs::ReadText(SavedPlaneFile("Glider")), before);
  EXPECT_FLOAT_EQ(Money(), 500);
  EXPECT_FALSE(fs::Exists(ChangeJournal::Path()));
  EXPECT_EQ(deletions, 0);  // in the end nothing was deleted
}

TEST_F(MoneyDeskTest, AFileThatCannotBeDeletedIsNotPaidFor) {
  fs::CreateDirectories(SavedPlaneFile("Glider"));  // a folder where the plane file should be
  EXPECT_THROW(MoneyDesk::DeleteAndPay("Glider", 31.25f), DeskError);
  EXPECT_FLOAT_EQ(Money(), 500);
}

}  // namespace
}  // namespace sw
