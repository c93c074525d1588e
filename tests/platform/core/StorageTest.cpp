/*
 * Runs the fs functions on real files and checks what ends up on disk. Tests that touch the disk
 * build on StorageTest, which gives each its own TempFolder, while PatternTest and PathTest work
 * on strings alone. Results are checked through fs itself and through TempFolder::Entries, which
 * also shows the hidden files that fs::List leaves out, so a leftover temporary file cannot go
 * unnoticed. The scratch folder and the armed write failure are settings that outlive a single
 * call: a test must clear the first, and use up the second with the next atomic write.
 */
#include "platform/core/Storage.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/TempFolder.h"

namespace sw {
namespace {

using test::TempFolder;

// GoogleTest builds a new fixture object for each test, so tests can reuse names such as "Copy" or
// "a.json" without seeing each other's files.
class StorageTest : public ::testing::Test {
 protected:
  TempFolder temp;
};

// The iterators are no byte values, so the braces pick the range constructor. Each char becomes
// its unsigned byte: '\xff' turns into 255 even where char is signed.
std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST_F(StorageTest, TextAndBytesRoundTripExactly) {
  using namespace std::string_literals;
  // The s suffix keeps the text after the embedded nul, where a plain literal would be cut off.
  // The "\r\n" would show a line-end conversion, and the last two bytes are not valid UTF-8.
  const std::string text = "line one\r\nnul \0 and \xff\xfe bytes"s;
  fs::WriteTextAtomic(temp.File("a.txt"), text);
  EXPECT_EQ(fs::ReadText(temp.File("a.txt")), text);
  EXPECT_EQ(fs::ReadBytes(temp.File("a.txt")), Bytes(text));

  // Writing no bytes must still create the file. Reading it then gives an empty text, where a
  // missing file would throw.
  fs::WriteBytesAtomic(temp.File("empty"), {});
  EXPECT_TRUE(fs::Exists(temp.File("empty")));
  EXPECT_EQ(fs::ReadText(temp.File("empty")), "");
}

TEST_F(StorageTest, AtomicWriteReplacesTheOldFileAndLeavesNothingElse) {
  // The first text is the longer one, so any of it left behind the new text would show up in the
  // read.
  fs::WriteTextAtomic(temp.File("PlayerData.json"), "a much longer old version of the file");
  fs::WriteTextAtomic(temp.File("PlayerData.json"), "new");
  EXPECT_EQ(fs::ReadText(temp.File("PlayerData.json")), "new");
  EXPECT_EQ(TempFolder::Entries(temp.Path()), std::set<std::string>{"PlayerData.json"});
}

// A scratch folder skips the flushes of its own files only (not of a neighbour whose name starts
// the same), and its writes still never leave half a file.
TEST_F(StorageTest, ScratchFolderCoversItsOwnFilesAndKeepsWritesAtomic) {
  // The scratch folder setting is not tied to this fixture. The destructor clears it even when the
  // test is left by an exception, and does so before the fixture removes the folder itself.
  struct Unset {
    ~Unset() { fs::SetScratchFolder(""); }
  } unset;
  const std::string scratch = temp.File("scratch");
  fs::CreateDirectories(scratch);
  fs::SetScratchFolder(scratch);
  struct Case {
    std::string path;
    bool inside;
  };
  // A folder below counts as inside, and the files need not exist. "scratch2" shares the leading
  // text but is a neighbour, so a bare prefix comparison would fail here; the scratch folder is
  // not inside itself.
  for (const Case& c : {Case{scratch + "/PlayerData.json", true}, Case{scratch + "/Textures/Wing.raw", true},
                        Case{scratch + "2/PlayerData.json", false}, Case{scratch, false},
                        Case{temp.File("PlayerData.json"), false}})
    EXPECT_EQ(fs::InScratchFolder(c.path), c.inside) << c.path;

  const std::string path = scratch + "/Glider.json";
  fs::WriteTextAtomic(path, "old version");
  // Arms a failure for the next atomic write, after its temporary file has been started. The old
  // text must survive inside the scratch folder too, so skipping flushes may not turn into writing
  // in place.
  fs::testing::FailNextAtomicWriteAfterTemp();
  EXPECT_THROW(fs::WriteTextAtomic(path, "a new version that is long enough to be cut in half"), IoError);
  EXPECT_EQ(fs::ReadText(path), "old version");
  EXPECT_EQ(TempFolder::Entries(scratch), std::set<std::string>{"Glider.json"});
  fs::WriteTextAtomic(path, "new");
  EXPECT_EQ(fs::ReadText(path), "new");

  fs::SetScratchFolder("");
  EXPECT_FALSE(fs::InScratchFolder(path));
}

// Each way of replacing a file atomically, interrupted half-way.
struct AtomicWriter {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Each writer puts the same long text at the path. The copying one reads it from a file named
  // "source" in the same folder, which the test has to create first.
  std::function<void(const std::string& path)> write;
};

// StorageTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class InterruptedWriteTest : public StorageTest, public ::testing::WithParamInterface<AtomicWriter> {};

TEST_P(InterruptedWriteTest, LeavesTheOldFileIntactAndNoTemporaryFile) {
  const std::string path = temp.File("Glider.json");
  fs::WriteTextAtomic(path, "old version");
  // Has to come before the failure is armed: this is an atomic write as well and would use up the
  // one-shot failure.
  fs::WriteTextAtomic(temp.File("source"), "a new version that is long enough to be cut in half");

  fs::testing::FailNextAtomicWriteAfterTemp();
  try {
    GetParam().write(path);
    FAIL() << "the interrupted write should throw";
  } catch (const IoError& e) {
    // The message must hold the full path of the destination, which for a copy means not just that
    // of its source.
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_EQ(fs::ReadText(path), "old version");
  // The set also proves that an interrupted copy leaves its source in place.
  EXPECT_EQ(TempFolder::Entries(temp.Path()), (std::set<std::string>{"Glider.json", "source"}));

  // The failure is one-shot: the next write goes through.
  GetParam().write(path);
  // Five characters tell the versions apart: "a new" against "old v".
  EXPECT_EQ(fs::ReadText(path).substr(0, 5), "a new");
}

// With no old version to keep, the destination must not appear at all, not even empty or half
// written.
TEST_P(InterruptedWriteTest, OfANewFileCreatesNothing) {
  fs::WriteTextAtomic(temp.File("source"), "a new version that is long enough to be cut in half");
  fs::testing::FailNextAtomicWriteAfterTemp();
  EXPECT_THROW(GetParam().write(temp.File("New.json")), IoError);
  EXPECT_EQ(TempFolder::Entries(temp.Path()), std::set<std::string>{"source"});
}

INSTANTIATE_TEST_SUITE_P(
    Writers, InterruptedWriteTest,
    ::testing::Values(AtomicWriter{"Text",
                                   [](const std::string& path) {
                                     fs::WriteTextAtomic(
                                         path, "a new version that is long enough to be cut in half");
                                   }},
                      AtomicWriter{"Bytes",
                                   [](const std::string& path) {
                                     fs::WriteBytesAtomic(
                                         path, Bytes("a new version that is long enough to be cut in half"));
                                   }},
                      AtomicWriter{"Copy",
                                   [](const std::string& path) {
                                     // Swaps the last part of the path for "source":
                                     // "/tmp/x/New.json" becomes "/tmp/x/source". TempFolder::File
                                     // puts a slash in the path, so rfind finds one.
                                     fs::Copy(path.substr(0, path.rfind('/')) + "/source", path);
                                   }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StorageTest, AtomicWriteFailuresNameThePathAndLeaveNoTrace) {
  fs::CreateDirectories(temp.File("Taken"));
  // Two different failures: the parent folder does not exist, or a folder already stands where the
  // file should go.
  for (const std::string& path : {temp.File("Missing/Plane.json"), temp.File("Taken")}) {
    try {
      fs::WriteTextAtomic(path, "text");
      FAIL() << path;
    } catch (const IoError& e) {
      // Path() must be the path as the caller gave it, not that of a temporary file.
      EXPECT_EQ(e.Path(), path);
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  // The missing parent was not created on the way, and the write aimed at the folder left no
  // temporary file beside it.
  EXPECT_EQ(TempFolder::Entries(temp.Path()), std::set<std::string>{"Taken"});
  EXPECT_TRUE(fs::IsDirectory(temp.File("Taken")));
}

TEST_F(StorageTest, ReadingWhatIsNotAFileFails) {
  fs::CreateDirectories(temp.File("Folder"));
  // POSIX lets a folder be opened for reading and fails at the first read, so the folder case
  // checks more than the opening.
  for (const std::string& path : {temp.File("Missing.json"), temp.File("Folder")}) {
    EXPECT_THROW(fs::ReadText(path), IoError) << path;
    EXPECT_THROW(fs::ReadBytes(path), IoError) << path;
  }
}

TEST_F(StorageTest, PlainWriteTruncatesTheOldText) {
  // Without truncation the second write would leave "shortg first line".
  fs::WriteText(temp.File("skywright.log"), "a long first line");
  fs::WriteText(temp.File("skywright.log"), "short");
  EXPECT_EQ(fs::ReadText(temp.File("skywright.log")), "short");
  // The plain write does not create missing parent folders.
  EXPECT_THROW(fs::WriteText(temp.File("Missing/x.log"), "x"), IoError);
}

TEST_F(StorageTest, ListMatchesPatternsAndSkipsFoldersAndHiddenFiles) {
  for (const char* name :
       {"b.json", "a.json", "B.JSON", "c.txt", "noext", ".Glider.json.12-0.tmp", ".hidden.json"})
    fs::WriteText(temp.File(name), name);
  // A folder whose name fits "*.json", so it can be left out for being a folder and not for its
  // name.
  fs::CreateDirectories(temp.File("sub.json"));

  // Names come back in byte order, capitals first, and case counts when matching. "no" does not
  // find "noext" because the pattern must cover the whole name. Hidden files appear when the
  // pattern itself starts with a dot, so "*" skips them. The list needs a file system that keeps
  // b.json and B.JSON apart.
  const struct {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.json", {"a.json", "b.json"}},
      {"*", {"B.JSON", "a.json", "b.json", "c.txt", "noext"}},
      {"?.json", {"a.json", "b.json"}},
      {"*.JSON", {"B.JSON"}},
      {"*x*", {"c.txt", "noext"}},
      {"noext", {"noext"}},
      {"no", {}},
      {".*", {".Glider.json.12-0.tmp", ".hidden.json"}},
  };
  for (const auto& c : cases) EXPECT_EQ(fs::List(temp.Path(), c.pattern), c.names) << c.pattern;

  // A missing folder lists as empty, whereas a path that is a file is an error.
  EXPECT_TRUE(fs::List(temp.File("Missing")).empty());
  EXPECT_THROW(fs::List(temp.File("c.txt")), IoError);
}

TEST(PatternTest, MatchesWithBacktracking) {
  // A star may stand for nothing, a question mark needs exactly one character. In "m*iss*ppi" the
  // first star takes nothing and the second takes "issi". For "*?d" on "abcd" the star must stop
  // at "ab" to leave "c" for the question mark; on "d" nothing is left for it, so the match fails.
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"", "*", true},
      {"", "?", false},
      {"a", "", false},
      {"aXbXc", "a*c", true},
      {"abc", "a*b*c*", true},
      {"ab", "a*b*c", false},
      {"mississippi", "m*iss*ppi", true},
      {"mississippi", "m*iss*ppx", false},
      {"abcd", "*?d", true},
      {"d", "*?d", false},
      {"a*b", "a*b", true},
      {"axb", "a\\*b", false},
      {"Wing.json", "Wing.json", true},
      {"Wing.json", "wing.json", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fs::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST_F(StorageTest, CopyReplacesTheDestinationAndKeepsItWhenTheSourceIsMissing) {
  // Zeros at the start and end would be lost if the copy treated the data as text.
  const std::vector<std::uint8_t> pixels = {0, 255, 1, 254, 0, 0};
  fs::WriteBytesAtomic(temp.File("Checker"), pixels);
  fs::WriteText(temp.File("Copy"), "old");
  fs::Copy(temp.File("Checker"), temp.File("Copy"));
  EXPECT_EQ(fs::ReadBytes(temp.File("Copy")), pixels);

  try {
    fs::Copy(temp.File("Missing"), temp.File("Copy"));
    FAIL();
  } catch (const IoError& e) {
    // The error names the source, the file that is at fault, not the destination.
    EXPECT_EQ(e.Path(), temp.File("Missing"));
  }
  // A destination opened and emptied before the source was found missing would fail here.
  EXPECT_EQ(fs::ReadBytes(temp.File("Copy")), pixels);
}

TEST_F(StorageTest, DeleteRemovesFilesOnly) {
  fs::WriteText(temp.File("a.json"), "x");
  EXPECT_TRUE(fs::Delete(temp.File("a.json")));
  EXPECT_FALSE(fs::Exists(temp.File("a.json")));
  // The result says whether there was a file to remove, so a second delete gives false and does
  // not throw.
  EXPECT_FALSE(fs::Delete(temp.File("a.json")));

  fs::CreateDirectories(temp.File("Folder"));
  EXPECT_THROW(fs::Delete(temp.File("Folder")), IoError);
  EXPECT_TRUE(fs::IsDirectory(temp.File("Folder")));
}

TEST_F(StorageTest, DeleteDirectoryRemovesTheWholeTree) {
  fs::CreateDirectories(temp.File("SavedPlanes/PremadePlanes"));
  fs::WriteText(temp.File("SavedPlanes/PremadePlanes/A.json"), "x");
  fs::WriteText(temp.File("SavedPlanes/B.json"), "x");
  fs::WriteText(temp.File("keep"), "x");

  fs::DeleteDirectory(temp.File("SavedPlanes"));
  EXPECT_FALSE(fs::Exists(temp.File("SavedPlanes")));
  // Deleting a folder that is already gone is no error, but a file in its place is refused and
  // kept.
  EXPECT_NO_THROW(fs::DeleteDirectory(temp.File("SavedPlanes")));
  EXPECT_THROW(fs::DeleteDirectory(temp.File("keep")), IoError);
  EXPECT_TRUE(fs::Exists(temp.File("keep")));
}

TEST_F(StorageTest, CreateDirectoriesMakesParentsAndRefusesAFile) {
  fs::CreateDirectories(temp.File("PartButtons/LiftPartButtons"));
  EXPECT_TRUE(fs::IsDirectory(temp.File("PartButtons/LiftPartButtons")));
  // Calling it again on an existing folder is harmless, so callers need not check first.
  EXPECT_NO_THROW(fs::CreateDirectories(temp.File("PartButtons/LiftPartButtons")));

  fs::WriteText(temp.File("file"), "x");
  EXPECT_THROW(fs::CreateDirectories(temp.File("file")), IoError);
  // A file in the middle of the path blocks it just as one at its end does.
  EXPECT_THROW(fs::CreateDirectories(temp.File("file/below")), IoError);
}

TEST_F(StorageTest, RenameMovesAndReplaces) {
  fs::WriteText(temp.File("from"), "new");
  fs::WriteText(temp.File("to"), "old");
  fs::Rename(temp.File("from"), temp.File("to"));
  EXPECT_FALSE(fs::Exists(temp.File("from")));
  EXPECT_EQ(fs::ReadText(temp.File("to")), "new");
  // The first rename took "from" away, so the second has no source and must throw.
  EXPECT_THROW(fs::Rename(temp.File("from"), temp.File("to")), IoError);
}

TEST(PathTest, JoinPutsOneSeparatorBetweenTheParts) {
  // Slashes at the joint collapse to one, as in "P//" with "//x", yet a lone "/" survives as the
  // root. An empty part adds no separator, so "P" with "" stays "P".
  const struct {
    const char *a, *b, *joined;
  } cases[] = {
      {"P", "SavedPlanes", "P/SavedPlanes"},
      {"P/", "SavedPlanes", "P/SavedPlanes"},
      {"P", "/SavedPlanes", "P/SavedPlanes"},
      {"P//", "//x", "P/x"},
      {"", "x", "x"},
      {"P", "", "P"},
      {"/", "x", "/x"},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fs::Join(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(PathTest, PlainFileNamesAndSafeRelativePaths) {
  using namespace std::string_view_literals;
  // Plain means a single name; the second check also takes subfolders but nothing that could climb
  // out. A ".." part is refused even where the path would end up inside, as in "a/../b", while
  // "..hidden" is just a name. The empty text and "." pass the second check without naming a file.
  const struct {
    // A string_view made with the sv suffix keeps all 8 characters of the nul case; a const char*
    // would hand over just "nul".
    std::string_view text;
    bool plain, safe;
  } cases[] = {
      {"Glider.json", true, true},
      {"My plane (2)", true, true},
      {"..hidden", true, true},
      {"", false, true},
      {".", false, true},
      {"..", false, false},
      {"a/b", false, true},
      {"a/../b", false, false},
      {"a/..", false, false},
      {"../a", false, false},
      {"/etc/passwd", false, false},
      {"a\\..\\b", false, false},
      {"nul\0byte"sv, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs::IsPlainFileName(c.text), c.plain) << c.text;
    EXPECT_EQ(fs::IsSafeRelativePath(c.text), c.safe) << c.text;
  }
}

}  // namespace
}  // namespace sw
