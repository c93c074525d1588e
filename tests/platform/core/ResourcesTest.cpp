/*
 * Checks, against real files in a temporary folder, how resources are found by folder and name and
 * where the program keeps its persistent data. Both Resources and PersistentDirectory hold their
 * folder in process-wide state, so each fixture puts that state back in TearDown, and a test that
 * skipped this would pass its folder on to the next. Setting either one to an empty string makes
 * it work out its default again, from environment variables first. Names that would lead outside
 * the folder must raise IoError rather than read as missing.
 */
#include <gtest/gtest.h>

#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"

namespace sw {
namespace {

using test::ScopedEnvironment;
using test::TempFolder;

// A small resources tree in a temporary folder; the real root comes back afterwards.
class ResourcesTest : public ::testing::Test {
 protected:
  // The old root is read before SetRoot replaces it, since TearDown has no other copy. The file
  // "secret" lies beside the resources folder, not in it, so "../secret" names a file that exists
  // and a refusal cannot be mistaken for a missing file.
  void SetUp() override {
    previousRoot = Resources::Root();
    root = temp.File("resources");
    fs::CreateDirectories(root + "/PartButtons/LiftPartButtons/Old");
    fs::CreateDirectories(root + "/Textures");
    fs::WriteText(root + "/PartButtons/LiftPartButtons/Wing.json", "wing");
    fs::WriteText(root + "/PartButtons/LiftPartButtons/Basic.json", "basic");
    fs::WriteText(root + "/PartButtons/LiftPartButtons/Old/Ignored.json", "ignored");
    fs::WriteText(root + "/PlayerData.json", "player");
    // Both spellings exist, so the lookup of "Notes" has to choose: the exact name wins over the
    // one with .json added.
    fs::WriteText(root + "/Notes", "exact name");
    fs::WriteText(root + "/Notes.json", "with extension");
    fs::WriteBytesAtomic(root + "/Textures/Checker", std::vector<std::uint8_t>{0, 255, 0, 255});
    fs::WriteText(temp.File("secret"), "outside the resources");
    Resources::SetRoot(root);
  }
  void TearDown() override { Resources::SetRoot(previousRoot); }

  TempFolder temp;
  std::string root;
  std::string previousRoot;
};

TEST_F(ResourcesTest, FindsTextsWithOrWithoutTheExtension) {
  EXPECT_EQ(Resources::LoadText("PartButtons/LiftPartButtons", "Wing"), "wing");
  EXPECT_EQ(Resources::LoadText("PartButtons/LiftPartButtons", "Wing.json"), "wing");
  EXPECT_EQ(Resources::LoadText("", "PlayerData"), "player");
  EXPECT_EQ(Resources::LoadText("", "Notes"), "exact name");
  EXPECT_EQ(Resources::LoadText("PartButtons/LiftPartButtons", "Rudder"), std::nullopt);
  EXPECT_EQ(Resources::LoadText("PartButtons", "LiftPartButtons"), std::nullopt);  // a folder

  EXPECT_TRUE(Resources::Exists("PartButtons/LiftPartButtons", "Basic"));
  EXPECT_FALSE(Resources::Exists("Missing", "Basic"));
  EXPECT_EQ(Resources::PathOf("PartButtons/LiftPartButtons", "Wing"),
            root + "/PartButtons/LiftPartButtons/Wing.json");
  // A missing file gives the plain joined path, with no extension added and no error.
  EXPECT_EQ(Resources::PathOf("Textures", "Missing"), root + "/Textures/Missing");
}

TEST_F(ResourcesTest, LoadsBytes) {
  EXPECT_EQ(Resources::LoadBytes("Textures", "Checker"), (std::vector<std::uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(Resources::LoadBytes("Textures", "Missing"), std::nullopt);
}

TEST_F(ResourcesTest, LoadsAllTextsOfAFolderSortedByName) {
  const std::vector<std::pair<std::string, std::string>> expected = {{"Basic", "basic"}, {"Wing", "wing"}};
  EXPECT_EQ(Resources::LoadAllTexts("PartButtons/LiftPartButtons"), expected);
  EXPECT_TRUE(Resources::LoadAllTexts("PartButtons/RudderPartButtons").empty());
  EXPECT_EQ(Resources::List("Textures"), std::vector<std::string>{"Checker"});
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheResources) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the characters after the embedded zero byte. A plain literal would become
  // a view that ends at "secret". The last case has an empty name, which is refused although its
  // folder exists.
  const struct {
    std::string_view folder, name;
  } cases[] = {
      {"", "../secret"},
      {"..", "secret"},
      {"PartButtons/../..", "secret"},
      {"PartButtons/LiftPartButtons", "../../../secret"},
      {"/etc", "passwd"},
      {"", "/etc/passwd"},
      {"PartButtons\\..\\..", "secret"},
      {"", "secret\0.json"sv},
      {"Textures", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " | " + std::string(c.name));
    EXPECT_THROW(Resources::LoadText(c.folder, c.name), IoError);
    EXPECT_THROW(Resources::LoadBytes(c.folder, c.name), IoError);
    EXPECT_THROW(Resources::Exists(c.folder, c.name), IoError);
    EXPECT_THROW(Resources::PathOf(c.folder, c.name), IoError);
  }
  EXPECT_THROW(Resources::LoadAllTexts(".."), IoError);
  EXPECT_THROW(Resources::List("/tmp"), IoError);
}

// The variable wins while it is set; without it the root falls back to the compiled-in
// SW_RESOURCE_DIR. SetRoot("") is repeated after each change of the variable so that the root is
// worked out anew.
TEST_F(ResourcesTest, RootComesFromTheEnvironmentElseTheSourceTree) {
  {
    ScopedEnvironment variable("SKYWRIGHT_RESOURCES", root.c_str());
    Resources::SetRoot("");
    EXPECT_EQ(Resources::Root(), root);
  }
  ScopedEnvironment variable("SKYWRIGHT_RESOURCES", nullptr);
  Resources::SetRoot("");
  EXPECT_EQ(Resources::Root(), SW_RESOURCE_DIR);  // no resources folder beside the test program
}

class PersistentDirectoryTest : public ::testing::Test {
 protected:
  void TearDown() override { PersistentDirectory::Set(""); }
  TempFolder temp;
};

TEST_F(PersistentDirectoryTest, IsCreatedWhenFirstAskedFor) {
  const std::string folder = temp.File("data/nested");
  PersistentDirectory::Set(folder);
  // Set only records the folder. The call to Path on the next line creates it, missing parent
  // included.
  EXPECT_FALSE(fs::Exists(folder));
  EXPECT_EQ(PersistentDirectory::Path(), folder);
  EXPECT_TRUE(fs::IsDirectory(folder));
  EXPECT_EQ(PersistentDirectory::File("SavedPlanes/Glider.json"), folder + "/SavedPlanes/Glider.json");
}

TEST_F(PersistentDirectoryTest, FileRefusesPathsThatLeaveTheFolder) {
  PersistentDirectory::Set(temp.Path());
  for (const char* relative : {"../PlayerData.json", "SavedPlanes/../../x", "/etc/passwd"})
    EXPECT_THROW(PersistentDirectory::File(relative), IoError) << relative;
}

TEST_F(PersistentDirectoryTest, DefaultFollowsTheDataHomeThenHome) {
  const std::string xdg = temp.File("xdg");
  const std::string home = temp.File("home");
  ScopedEnvironment xdgVariable("XDG_DATA_HOME", xdg.c_str());
  ScopedEnvironment homeVariable("HOME", home.c_str());
  EXPECT_EQ(PersistentDirectory::DefaultPath(), xdg + "/skywright");
  PersistentDirectory::Set("");
  EXPECT_EQ(PersistentDirectory::Path(), xdg + "/skywright");
  {
    // A relative XDG_DATA_HOME counts as if it were not set, so the path falls back to the one
    // under HOME.
    ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(PersistentDirectory::DefaultPath(), home + "/.local/share/skywright");
  }
  ScopedEnvironment noXdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(PersistentDirectory::DefaultPath(), home + "/.local/share/skywright");
  // With neither variable usable there is no default to give, and the call throws instead of
  // returning an empty path.
  ScopedEnvironment noHome("HOME", nullptr);
  EXPECT_THROW(PersistentDirectory::DefaultPath(), IoError);
}

}  // namespace
}  // namespace sw
