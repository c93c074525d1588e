#pragma once
// Files on disk: the player's persistent folder, the read-only built-in resources, and the small
// file-system helpers both are built on.
//
// Every failure is an IoError whose message names the path and what went wrong. Paths are plain
// strings with '/' separators.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw {

// A file or folder could not be read, written, listed or found, or a path was refused.
class IoError : public std::runtime_error {
 public:
  explicit IoError(const std::string& message) : std::runtime_error(message) {}
  // Message "'<path>': <problem>".
  IoError(const std::string& path, std::string_view problem);
  // The path concerned, when the error was raised with one (else empty).
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

namespace fs {

// The largest file a whole-file read takes unless its caller names another limit: far above any
// mesh, texture or sound the game ships, low enough that a link to an endless device fails fast.
inline constexpr std::size_t kMaxReadBytes = std::size_t{256} << 20;

// Whole-file reads of regular files only. Throw IoError when the file is missing, is a folder, a
// FIFO, a device or a socket (never waiting on one), is larger than `maxBytes`, or cannot be read.
std::string ReadText(const std::string& path, std::size_t maxBytes = kMaxReadBytes);
// The same for a file named inside `folder`, which must stay inside it however its path resolves
// (a link or ".." that leads out is refused with IoError "... outside ...").
std::string ReadTextInside(const std::string& path, const std::string& folder, std::size_t maxBytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path, std::size_t maxBytes = kMaxReadBytes);

// Replaces the file as one step: the data goes to a temporary file beside it, is flushed to the
// disk, and the temporary file is renamed over the old one. On any failure the temporary file is
// removed, the old file is left as it was, and IoError is thrown. The folder must exist.
void WriteTextAtomic(const std::string& path, std::string_view text);
void WriteBytesAtomic(const std::string& path, std::span<const std::uint8_t> bytes);

// A folder whose files are all thrown away when the program ends (a headless tool's scratch data
// folder), or "" for none: atomic writes inside it still go through the temporary file and the
// rename, so no reader ever sees half a file, but are not flushed to the disk. The flushes were
// most of the time such a tool took. Writes anywhere else are flushed as always.
void SetScratchFolder(std::string folder);
// True for a path inside the scratch folder (the preference store then skips its flushes too).
bool InScratchFolder(const std::string& path);

// Plain overwrite without the temporary file, for logs and caches that may be lost.
void WriteText(const std::string& path, std::string_view text);
void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// Flushes to the disk, in one step, everything written so far on the file system that holds
// `folder`: many files staged with WriteText and then renamed into place are made durable without
// a flush of each. Throws IoError when the flush fails.
void FlushFileSystem(const std::string& folder);

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);

// What tells one version of a file from another without reading it: which file it is (a file
// replaced atomically is a new one), its size, and when its contents and its entry last changed.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // contents, nanoseconds of the wall clock
  std::int64_t changedNs = 0;   // contents or entry; no program can set it back
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file now; none when there is no file there (or it cannot be examined).
std::optional<FileStamp> Stamp(const std::string& path);
// The wall clock now, nanoseconds, as file stamps count.
std::int64_t StampClockNs();
// Whether any later change of the file will show in its stamp, for a stamp taken at `takenNs`:
// file systems keep times only to a tick (a few milliseconds, two seconds on some memory cards),
// so a file changed within a tick of its last change may keep its times, its size and, reusing
// the freed number, its inode. Once both times lie a few seconds before the stamp was taken, any
// change after it must move them.
bool StampSettled(const FileStamp& stamp, std::int64_t takenNs);

// Copies a file; the destination is replaced atomically, as WriteBytesAtomic does.
void Copy(const std::string& from, const std::string& to);
// Deletes a file. Returns false when there was nothing to delete; throws for a folder or a file
// that cannot be removed.
bool Delete(const std::string& path);
// Deletes a folder with everything in it; a missing folder is not an error, a file is.
void DeleteDirectory(const std::string& path);
// Names (not paths) of the files in `dir` that match `pattern`, sorted byte-wise. `*` stands for
// any run of characters, `?` for one; the rest match literally and case-sensitively. Names
// starting with '.' (hidden files, interrupted temporary files) are listed only when the pattern
// starts with '.'. Sub-folders are not listed. A missing folder lists as empty.
std::vector<std::string> List(const std::string& dir, std::string_view pattern = "*");
// Creates the folder and any missing parents; an existing folder is fine.
void CreateDirectories(const std::string& path);
// "a/b" with exactly one '/' between the parts; either part may be empty.
std::string Join(std::string_view a, std::string_view b);
// Moves a file or folder, replacing a file already at `to`.
void Rename(const std::string& from, const std::string& to);

// True for a name that can be used as one file name inside a folder: not empty, no '/', no '\\',
// no NUL, and not "." or "..". Check names that come from files before building paths from them.
bool IsPlainFileName(std::string_view name);
// True for a relative path that stays inside its folder: no leading '/', no '\\', no NUL and no
// ".." component. The empty path (the folder itself) is safe.
bool IsSafeRelativePath(std::string_view path);
// The glob match used by List.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// True for a name that an atomic write gives its temporary file (".<name>.<pid>-<n>.tmp").
bool IsInterruptedWriteName(std::string_view name);
// Deletes the temporary files that atomic writes killed half-way left behind, in `folder` and its
// sub-folders (links are not followed). Only names IsInterruptedWriteName accepts are touched.
// Returns how many were deleted; a file that cannot be deleted is skipped.
int RemoveInterruptedWrites(const std::string& folder);

namespace testing {
// The process kills itself (SIGKILL, as a phone that dies would) just before its `n`th fsync,
// rename or delete from now on (1 = the very next one); 0 turns this off. For crash tests only.
void KillAtSyncPoint(int n);
// One fsync, rename or delete that KillAtSyncPoint counts; the storage layer and the preference
// store call it before each.
void SyncPoint();
// The next atomic write on this process fails half-way through filling its temporary file, as a
// full disk or a crash would, and throws IoError. Lets tests check that the old file survives.
// `writesBefore` atomic writes are let through first.
void FailNextAtomicWriteAfterTemp(int writesBefore = 0);
// How long before a stamp is taken the file's times must lie for StampSettled (3 s unless set;
// tests set 0 to see a kept copy used at once).
void SetStampSettleNs(std::int64_t ns);
}  // namespace testing

}  // namespace fs

// The folder that holds the player's files (planes, catalogues, progress, preferences).
class PersistentDirectory {
 public:
  // The folder, created the first time it is asked for after start-up or Set. The default is
  // $XDG_DATA_HOME/skywright, else $HOME/.local/share/skywright.
  static const std::string& Path();
  // The folder chosen so far, without choosing or creating one: "" before Set or Path.
  static std::string Chosen();
  // Uses another folder (the --data-dir option, tests); "" goes back to the default.
  static void Set(const std::string& path);
  // Path() joined with a relative path such as "SavedPlanes/Glider.json". Throws IoError for an
  // absolute path or one with a ".." component.
  static std::string File(std::string_view relative);
  // The default folder from the environment; throws IoError when neither variable is set.
  static std::string DefaultPath();
};

// The built-in resources shipped with the game, read-only, addressed by folder and name
// ("PartButtons/LiftPartButtons", "Wing"). Folder and name often come from game data, so an
// absolute path or a ".." component in either is refused with IoError.
class Resources {
 public:
  // Chosen once, the first time it is needed: a root set by SetRoot, else $SKYWRIGHT_RESOURCES,
  // else a "resources" folder next to the executable, else ../share/skywright/resources from the
  // executable, else the source tree's resources folder.
  static const std::string& Root();
  static void SetRoot(const std::string& path);

  // The text of folder/name, trying the name as given and then with ".json" added; nothing when
  // neither file exists.
  static std::optional<std::string> LoadText(std::string_view folder, std::string_view name);
  // Every file of the folder (not its sub-folders) as (name without extension, text), sorted by
  // name. A missing folder gives an empty list.
  static std::vector<std::pair<std::string, std::string>> LoadAllTexts(std::string_view folder);
  // The bytes of folder/name, found as LoadText finds it.
  static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view folder, std::string_view name);
  static bool Exists(std::string_view folder, std::string_view name);
  // The file LoadText would read; when there is none, Root/folder/name.
  static std::string PathOf(std::string_view folder, std::string_view name);
  // File names in the folder matching the pattern, as fs::List gives them.
  static std::vector<std::string> List(std::string_view folder, std::string_view pattern = "*");
};

}  // namespace sw
