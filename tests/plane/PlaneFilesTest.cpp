// The plane store's files: the name rule, saving, loading, deleting, and names that must never
// become paths.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlaneTestSupport.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/RudderPart.h"
#include "plane/UtilsPersistence.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

using test::Id;
using test::MakeSamplePlane;

// The helpers reach the disk directly, beside the store, so a test can set up or inspect files
// without relying on the code it checks.
class PlaneFilesTest : public test::PlaneFixture {
 protected:
  PlaneTreePersistence& store() { return PlaneTreePersistence::Instance(); }
  std::string SavedFile(const std::string& name) {
    return fs::Join(UtilsPersistence::SavedPlanesPath(), name);
  }
  // The parent folder is made first because a file can't be created in a folder that doesn't
  // exist. The text is not a plane record, so these files only serve tests that look at names.
  void Touch(const std::string& path) {
    fs::CreateDirectories(std::filesystem::path(path).parent_path().string());
    fs::WriteText(path, "x");
  }
  // Everything under the test's persistent folder and its parent, to show nothing was written.
  std::set<std::string> Everything() {
    // Full paths go into an ordered set, so two snapshots compare equal whatever order the folders
    // are walked in. Only paths are kept: a file whose text changed in place would not show.
    std::set<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data().Path()))
      if (!e.path().filename().string().starts_with("preferences")) out.insert(e.path().string());
    return out;
  }
};

TEST_F(PlaneFilesTest, TheNameRule) {
  // No plane has been saved yet, so the form of the name alone decides here and in the loop below.
  EXPECT_TRUE(store().IsPlaneNameUnusedAndValid("Plane1"));
  for (const char* bad : {"", "Plane 1", "Plane_1", "Plan\xc3\xa9", "Plane-1", "../Plane1", "Plane1.json"})
    EXPECT_FALSE(store().IsPlaneNameUnusedAndValid(bad)) << bad;
  Touch(SavedFile("plane1.json"));                                             // another case: no clash
  Touch(fs::Join(UtilsPersistence::SavedPremadePlanesPath(), "Plane1.json"));  // sub-folders are not searched
  EXPECT_TRUE(store().IsPlaneNameUnusedAndValid("Plane1"));
  Touch(SavedFile("Plane1.txt"));  // any extension clashes
  EXPECT_FALSE(store().IsPlaneNameUnusedAndValid("Plane1"));
  // With the text file gone, the next refusal can only come from the .json file.
  fs::Delete(SavedFile("Plane1.txt"));
  Touch(SavedFile("Plane1.json"));
  EXPECT_FALSE(store().IsPlaneNameUnusedAndValid("Plane1"));
}

TEST_F(PlaneFilesTest, HostileNamesNeverBecomePaths) {
  // A saved plane gives the snapshot something to lose, so a stray delete would show as well as a
  // stray write.
  store().SavePlane(MakeSamplePlane("Keep"));
  const auto before = Everything();
  for (const char* name : {"../Evil", "..", "a/b", "/tmp/x", "C:x", "Evil.json", "Ev il", "\xe2\x80\xae"}) {
    SCOPED_TRACE(name);
    // The exception type matters: a well-formed name without a file gives IoError on loading, so
    // PlaneNameError shows that the name itself was refused.
    EXPECT_THROW(store().SavePlane(MakeSamplePlane(name)), PlaneNameError);
    EXPECT_THROW(store().LoadSavedPlane(name, false), PlaneNameError);
    EXPECT_THROW(store().LoadPremadePlane(name, Vec2(0), false), PlaneNameError);
    EXPECT_THROW(store().DeletePlane(name), PlaneNameError);
    EXPECT_THROW(store().LoadPlaneTreeJson(UtilsPersistence::SavedPlanesPath(), name), PlaneNameError);
  }
  EXPECT_EQ(Everything(), before);
  // A refused load must also leave no half-built plane in the scene.
  EXPECT_EQ(scene().FindComponents<PlanePart>().size(), 0u);
}

TEST_F(PlaneFilesTest, SavingLoadingAndSavingAgainGivesTheSameText) {
  store().SavePlane(MakeSamplePlane("Glider"));
  const std::string first = fs::ReadText(SavedFile("Glider.json"));
  // This relies on MakeSamplePlane giving equal records, part identifiers included, each time it
  // is called with the same name.
  EXPECT_EQ(first, WriteRecord(MakeSamplePlane("Glider")));
  // The plane is placed away from the origin on purpose: where it stands in the world must not
  // reach the file, or the final comparison of texts would fail.
  SceneObject* root = store().LoadSavedPlane("Glider", Vec2(3, 4), 30, false);
  EXPECT_EQ(root->GetTransform().Position(), Vec3(3, 4, 0));
  RunFrames(2);
  // Without this delete, a second save that wrote nothing would still pass, because the first file
  // would be read again.
  fs::Delete(SavedFile("Glider.json"));
  store().SavePlane(root, MakeSamplePlane("Glider").PlanePresentationData);
  EXPECT_EQ(fs::ReadText(SavedFile("Glider.json")), first);
}

TEST_F(PlaneFilesTest, ASavedRudderHasItsRestAngleWhateverItsDeflection) {
  SceneObject* root = store().CreatePlaneFromJsonFormat(MakeSamplePlane("Glider"));
  RunFrames(1);
  // The axis is set between two frames: the plane runs once at rest, then the next frame turns the
  // rudder before its angle is read.
  VirtualAxes::Set("VerticalStick1", 1);
  RunFrames(1);
  auto* rudder = store().planePartIDMapping.at(Id(3)).Get()->GetComponent<RudderPart>();
  EXPECT_NEAR(rudder->CurrentAngleToWing(), 30, 1e-3f);  // deflected fully
  store().SavePlane(root, MakeSamplePlane("Glider").PlanePresentationData);
  const auto saved = ReadPlaneFile(fs::ReadText(SavedFile("Glider.json")), "Glider.json");
  // The third record is the rudder looked up above as Id(3). Its rotation must be the rest value,
  // so loading the file doesn't start from a deflected rudder.
  EXPECT_NEAR(saved.PlaneParts[2].LocalRotation, 17.77f, 1e-3f);
}

TEST_F(PlaneFilesTest, ANewPlaneIsNotWritten) {
  SceneObject* root = store().CreatePlaneFromJsonFormat(MakeSamplePlane());
  // The returned root says which plane was found, not that a file was written; the folder check
  // below settles that.
  EXPECT_EQ(store().SavePlane(root, PlanePresentationData{}), root);  // no name yet
  EXPECT_EQ(store().SavePlane(), nullptr);                            // no active plane
  EXPECT_EQ(store().SavePlane(PlanePresentationData{"Named", "", 1.5f}), nullptr);
  PlaneLinks::Get().activePlaneRoot = [root] { return root; };
  EXPECT_EQ(store().SavePlane(), root);  // active, but never saved: no presentation record
  // None of the four calls above may even create the folder.
  EXPECT_FALSE(fs::Exists(UtilsPersistence::SavedPlanesPath()));
  // Once it has a record, the same call writes it.
  const PlanePresentationData named{"Named", "", 1.5f};
  // The link hands out a pointer to a local record, which must stay alive for as long as the link
  // may be called.
  PlaneLinks::Get().activePlanePresentation = [&named] { return &named; };
  EXPECT_EQ(store().SavePlane(), root);
  EXPECT_TRUE(fs::Exists(SavedFile("Named.json")));
  // The record passed in wins over the active plane's own, which still says "Named".
  EXPECT_EQ(store().SavePlane(PlanePresentationData{"Other", "", 1.5f}), root);
  EXPECT_TRUE(fs::Exists(SavedFile("Other.json")));
}

TEST_F(PlaneFilesTest, RecordsThatWouldNotLoadAgainAreNotWritten) {
  store().SavePlane(MakeSamplePlane("Glider"));
  const std::string kept = fs::ReadText(SavedFile("Glider.json"));
  PlaneTreeJsonFormat broken = MakeSamplePlane("Glider");
  // No part has this identifier, so the tree check fails.
  broken.PlaneParts[2].ParentID = Id(77);
  EXPECT_THROW(store().SavePlane(broken), PlaneFileError);
  PlaneTreeJsonFormat infinite = MakeSamplePlane("Glider");
  // JSON has no way to write infinity, so this fails as a record error and not as a fault in the
  // tree.
  infinite.PlaneParts[1].Cost = std::numeric_limits<float>::infinity();
  EXPECT_THROW(store().SavePlane(infinite), RecordError);
  // Both refusals must come before the existing file is touched.
  EXPECT_EQ(fs::ReadText(SavedFile("Glider.json")), kept);
}

TEST_F(PlaneFilesTest, LoadingAsTheActivePlaneReplacesTheOldOne) {
  store().SavePlane(MakeSamplePlane("Glider"));
  std::vector<std::string> calls;
  PlaneLinks::Get().deleteActivePlane = [&] { calls.push_back("delete"); };
  PlaneLinks::Get().setActivePlane = [&](SceneObject* root, const PlanePresentationData& data) {
    // Reading the root's part inside the callback requires the plane to be built before it is made
    // active.
    calls.push_back("set " + data.PlaneName + " " + root->GetComponent<PlanePart>()->data.PartID);
  };
  store().LoadSavedPlane("Glider", true);
  EXPECT_EQ(calls, (std::vector<std::string>{"delete", "set Glider " + Id(1)}));
  calls.clear();
  // With false, neither callback runs, so the active plane stays as it is.
  store().LoadSavedPlane("Glider", false);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PlaneFilesTest, PremadePlanesComeFromTheirOwnFolder) {
  const std::string folder = UtilsPersistence::SavedPremadePlanesPath();
  fs::CreateDirectories(folder);
  // The file is written by hand because SavePlane writes to the saved planes' folder.
  fs::WriteTextAtomic(fs::Join(folder, "Shop1.json"), WriteRecord(MakeSamplePlane("Shop1")));
  SceneObject* root = store().LoadPremadePlane("Shop1", Vec2(1, 2), false);
  EXPECT_EQ(root->GetTransform().Position(), Vec3(1, 2, 0));
  EXPECT_THROW(store().LoadSavedPlane("Shop1", false), IoError);
}

TEST_F(PlaneFilesTest, DamagedFilesAreRefusedWithTheirName) {
  fs::CreateDirectories(UtilsPersistence::SavedPlanesPath());
  // The texts fail at different stages: broken JSON, a wrong type at the top, a wrong type for the
  // list, an empty list, and a number too large to hold.
  for (const char* text : {"", "{", "[]", "{\"PlaneParts\":7}", "{\"PlaneParts\":[]}",
                           "{\"PlaneParts\":[{\"PartID\":\"a\",\"Cost\":1e400}]}"}) {
    SCOPED_TRACE(text);
    fs::WriteText(SavedFile("Broken.json"), text);
    try {
      store().LoadSavedPlane("Broken", false);
      FAIL() << "loaded";
    } catch (const RecordError& e) {
      EXPECT_NE(std::string(e.what()).find("Broken.json"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(scene().FindComponents<PlanePart>().size(), 0u);
}

TEST_F(PlaneFilesTest, DeletingRaisesTheEventOnlyForAFileThatWasThere) {
  int deleted = 0;
  EventAggregator::Instance().SavedPlaneDeletedEvent.AddListener([&] { ++deleted; }, this, 1);
  // Deleting a plane that has no file is not an error; it just raises no event.
  store().DeletePlane("Nothing");
  EXPECT_EQ(deleted, 0);
  store().SavePlane(MakeSamplePlane("Glider"));
  store().DeletePlane("Glider");
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(fs::Exists(SavedFile("Glider.json")));
}

// The picture drawn of a plane when it was bought goes with it, unless another saved plane took
// it as its icon; pictures of other planes stay.
TEST_F(PlaneFilesTest, DeletingAPlaneDeletesItsPictureUnlessAnotherPlaneShowsIt) {
  const auto picture = [](std::string_view name) {
    return fs::Join(UtilsPersistence::SavedTexturesPath(), GlobalNames::PlanePictureName(name));
  };
  fs::CreateDirectories(UtilsPersistence::SavedTexturesPath());
  for (const char* name : {"Glider", "Kite", "Moth"}) fs::WriteText(picture(name), "rgba");
  PlaneTreeJsonFormat kite = MakeSamplePlane("Kite");
  kite.PlanePresentationData.ButtonIconName = GlobalNames::PlanePictureName("Moth");  // borrowed
  store().SavePlane(MakeSamplePlane("Glider"));
  store().SavePlane(kite);
  store().SavePlane(MakeSamplePlane("Moth"));

  store().DeletePlane("Glider");
  EXPECT_FALSE(fs::Exists(picture("Glider")));
  // Kite's record still names Moth's picture as its icon, so the picture outlives its own plane.
  store().DeletePlane("Moth");
  EXPECT_TRUE(fs::Exists(picture("Moth"))) << "the Kite shows it";
  // Kite shows another icon, yet its own picture stays because Kite itself was not deleted.
  EXPECT_TRUE(fs::Exists(picture("Kite")));
}

}  // namespace
}  // namespace sw
