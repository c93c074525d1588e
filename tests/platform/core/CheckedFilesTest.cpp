// What the game refuses to read or follow: files that would hang it (FIFOs), exhaust it (devices,
// huge files, deep nesting) or lead it out of the player's folder (links); and the folder lock.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/FolderLock.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"

namespace sw {
namespace {

using test::TempFolder;

class CheckedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { PersistentDirectory::Set(data.Path()); }
  void TearDown() override { PersistentDirectory::Set(""); }

  // The IoError message of reading `path`, or "" when it was read.
  static std::string RefusalOf(const std::string& path) {
    // Only IoError becomes text; an exception of an unrelated type passes through and fails the
    // test that called.
    try {
      ReadRecordFileText(path);
    } catch (const IoError& e) {
      return e.what();
    }
    return "";
  }

  TempFolder data;
  TempFolder outside;
};

TEST_F(CheckedFilesTest, FilesThatWouldHangOrExhaustTheGameAreRefusedAtOnce) {
  // Nothing writes to this FIFO, so an ordinary blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo(data.File("PlayerData.json").c_str(), 0600), 0);
  // The link lies in the player's folder but its target does not, so the expected refusal is about
  // leaving the folder, not about the device.
  std::filesystem::create_symlink("/dev/zero", data.File("Zero.json"));
  {
    const int fd = ::open(data.File("Huge.json").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // One byte above the limit, the smallest size that must be refused.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxRecordFileBytes) + 1), 0);  // sparse: takes no disk
    ::close(fd);
  }
  fs::WriteText(data.File("Fine.json"), "{}");
  struct Case {
    const char* file;
    const char* says;
  };
  // Each message must give the reason and also name the file, so that a player can find it.
  for (const Case& c : {Case{"PlayerData.json", "not a regular file"}, Case{"Zero.json", "outside"},
                        Case{"Huge.json", "larger than the 16 MiB"}}) {
    const std::string message = RefusalOf(data.File(c.file));
    EXPECT_NE(message.find(c.says), std::string::npos) << c.file << ": " << message;
    EXPECT_NE(message.find(c.file), std::string::npos) << message;
  }
  // Shows that the refusals come from the files themselves and not from the folder or the reader.
  EXPECT_EQ(RefusalOf(data.File("Fine.json")), "");
  // Anywhere, not only in the player's folder: no FIFO is ever waited on.
  ASSERT_EQ(::mkfifo(outside.File("pipe").c_str(), 0600), 0);
  EXPECT_THROW(fs::ReadText(outside.File("pipe")), IoError);
}

TEST_F(CheckedFilesTest, LinksMayPointWithinThePlayersFolderButNotOutOfIt) {
  fs::WriteText(outside.File("secret.json"), "{}");
  fs::WriteText(data.File("Real.json"), "{}");
  std::filesystem::create_directories(data.File("SavedPlanes"));
  std::filesystem::create_symlink(outside.File("secret.json"), data.File("SavedPlanes/Out.json"));
  // A relative target is resolved from the folder of the link, here SavedPlanes, so it leads to
  // Real.json inside the player's folder.
  std::filesystem::create_symlink("../Real.json", data.File("SavedPlanes/In.json"));
  // Here a folder is the link and the file behind it is an ordinary one. A check of the last part
  // of the path alone would miss it.
  std::filesystem::create_symlink(outside.Path(), data.File("Elsewhere"));
  EXPECT_NE(RefusalOf(data.File("SavedPlanes/Out.json")).find("outside"), std::string::npos);
  EXPECT_NE(RefusalOf(data.File("Elsewhere/secret.json")).find("outside"), std::string::npos);
  EXPECT_EQ(RefusalOf(data.File("SavedPlanes/In.json")), "");
  EXPECT_EQ(RefusalOf(outside.File("secret.json")), "");  // a file given outside any folder is read
}

TEST_F(CheckedFilesTest, DeepNestingIsRefusedBeforeAnyParserSeesIt) {
  // Nested(3) gives [[[]]], so the depth is the number of brackets open at once.
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The limit itself is still allowed; one level more is refused.
  EXPECT_NO_THROW(CheckJsonNesting(nested(kMaxJsonDepth), kMaxJsonDepth, "x"));
  EXPECT_THROW(CheckJsonNesting(nested(kMaxJsonDepth + 1), kMaxJsonDepth, "x"), RecordError);
  // Brackets inside strings, escaped quotes included, are not nesting.
  EXPECT_NO_THROW(CheckJsonNesting("[\"\\\"[[[[\"]", 1, "x"));
  try {
    // Far beyond the limit of 256, and deep enough to threaten the stack of a parser that
    // recurses. The check has to run inside ParseJson, ahead of the parsing.
    ParseJson(nested(60000), "Catalogue file 'Deep.json'");
    FAIL() << "parsed";
  } catch (const RecordError& e) {
    EXPECT_NE(std::string(e.what()).find("'Deep.json' nests arrays and objects deeper than 256"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(CheckedFilesTest, TheLogAndThePreferencesAreNeverOpenedThroughALink) {
  fs::WriteText(outside.File("victim"), "");
  std::filesystem::create_symlink(outside.File("victim"), data.File("skywright.log"));
  std::filesystem::create_symlink(outside.File("victim"), data.File("preferences.sqlite"));
  // Opening the log through a link raises no exception, as a log that cannot be opened should not
  // stop the game, whereas the preferences below throw IoError.
  Log::OpenFile(data.File("skywright.log"));
  Log::SetEchoToStderr(false);
  Log::Info("written through the link?");
  Log::SetEchoToStderr(true);
  // Closes the log before the victim is read, so buffered text could not be overlooked.
  Log::CloseFile();
  EXPECT_THROW(PreferenceStore store(data.File("preferences.sqlite")), IoError);
  EXPECT_EQ(fs::ReadText(outside.File("victim")), "");
}

TEST_F(CheckedFilesTest, OnlyTheTemporaryFilesOfInterruptedSavesAreCleanedUp) {
  struct Case {
    const char* name;
    // Whether the name is one that the cleanup must remove.
    bool interrupted;
  };
  // The names to remove have the form dot, file name, dot, two numbers joined by a hyphen, .tmp.
  // The near misses each lack a part: .12-.tmp has no second number, and .1-2.tmp has no file name
  // before the numbers.
  const Case cases[] = {{".PlayerData.json.4242-0.tmp", true},
                        {"SavedPlanes/.Hawk.json.17-3.tmp", true},
                        {".x.1-2.tmp", true},
                        {"notes.tmp", false},
                        {".PlayerData.json.tmp", false},
                        {".PlayerData.json.12-.tmp", false},
                        {".1-2.tmp", false},
                        {"PlayerData.json", false}};
  for (const Case& c : cases) {
    std::filesystem::create_directories(std::filesystem::path(data.File(c.name)).parent_path());
    fs::WriteText(data.File(c.name), "x");
  }
  // The result is the number of files removed. One of the three lies in SavedPlanes, so the
  // cleanup must go into subfolders too.
  EXPECT_EQ(fs::RemoveInterruptedWrites(data.Path()), 3);
  for (const Case& c : cases) EXPECT_EQ(fs::Exists(data.File(c.name)), !c.interrupted) << c.name;
  // A killed atomic write leaves exactly such a name behind.
  fs::testing::FailNextAtomicWriteAfterTemp();
  EXPECT_THROW(fs::WriteTextAtomic(data.File("A.json"), "text"), IoError);  // cleans up after itself
  // A write that fails while the program lives on removes its temporary file, so nothing is left
  // for the cleanup.
  for (const auto& name : TempFolder::Entries(data.Path()))
    EXPECT_FALSE(fs::IsInterruptedWriteName(name)) << name;
}

TEST_F(CheckedFilesTest, ASecondHolderOfTheFolderIsRefusedOrWaits) {
  // Held in an optional so that the lock can be released by reset() at a chosen moment instead of
  // at the end of the scope.
  std::optional<FolderLock> first;
  first.emplace(data.Path(), 0.0);
  try {
    // Both holders live in the same process, so the lock must belong to the holder. A POSIX record
    // lock, which belongs to the process, would let the second one in.
    FolderLock second(data.Path(), 0.0);
    FAIL() << "two holders";
  } catch (const FolderInUseError& e) {
    EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
  }
  const auto before = std::chrono::steady_clock::now();
  EXPECT_THROW(FolderLock(data.Path(), 0.2), FolderInUseError);
  // The refusal may come only after the whole wait of 0.2 s has been used up.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
  // Lets go after 0.1 s, well within the 5 s the next holder is ready to wait. The thread uses
  // `first` by reference, so it must be joined before `first` goes out of scope.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    first.reset();
  });
  // EXPECT and not ASSERT: leaving the test here would destroy a thread that has not been joined,
  // which ends the whole program.
  EXPECT_NO_THROW(FolderLock(data.Path(), 5.0));  // a tool waits for the game to let go
  release.join();
}

}  // namespace
}  // namespace sw
