/*
 * Reads whole files under a size limit, replaces files atomically, and lists, moves and deletes
 * them, turning most system failures into an IoError that names the path. Reads run through
 * ReadWhole, which opens, checks the kind and size of the open file, then copies it out.
 * WriteTextAtomic and WriteBytesAtomic go through AtomicWrite, which fills a temporary file beside
 * the target, flushes it and renames it over the target. WriteText and WriteBytes write in place
 * and do not flush; FlushFileSystem can follow a batch of them. The scratch folder and the test
 * counters are process-wide, and the scratch folder is a string without a lock, so it has to be
 * set before other threads write.
 */
#include "platform/core/Storage.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace sw {

IoError::IoError(const std::string& path, std::string_view problem)
    : std::runtime_error("'" + path + "': " + std::string(problem)), path_(path) {}

namespace fs {
namespace {

namespace stdfs = std::filesystem;

std::atomic<int> g_failAtomicWriteIn{0};  // 1 = the next atomic write fails
// Counts down at each SyncPoint: 1 kills the process at the next one, 0 or less is off.
std::atomic<int> g_killAtSyncPoint{0};
std::string g_scratchFolder;  // with a trailing '/'; "" for none

// Being noreturn, it can end a function that has a result, as in Delete, without a return after
// it.
[[noreturn]] void FailErrno(const std::string& path, const std::string& what, int error) {
  throw IoError(path, what + ": " + std::strerror(error));
}

[[noreturn]] void FailCode(const std::string& path, const std::string& what, const std::error_code& error) {
  throw IoError(path, what + ": " + error.message());
}

// Closes the descriptor on every path out of a function.
class FileDescriptor {
 public:
  // Takes ownership of fd. A negative value is allowed, so a failed open can be wrapped first and
  // tested through Get() afterwards.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same number twice, and by the second time it could belong to another
  // open file.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now and returns errno of a failed close (0 when it worked).
  int Close() {
    const int rc = ::close(fd_);
    // Cleared even when close failed: Linux gives the number up anyway, and the destructor must
    // not close it again. A second Close() would therefore report EBADF, so callers check Get()
    // first where it may already have run.
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& path) {
  // write may take only part of the data: of 10 bytes it may accept 4, and the loop goes on with
  // the other 6. With size 0 nothing is written and data is not touched.
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      // A signal came before anything was written; the same bytes are tried again.
      if (errno == EINTR) continue;
      FailErrno(path, "cannot write", errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Uses MiB only for exact multiples, so the text is never rounded: 2097152 gives "2 MiB", 1572864
// gives "1572864 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Where the open file really is: the kernel's name for the descriptor, every link resolved.
std::string OpenedPath(int fd) {
  char buffer[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  // readlink adds no terminating zero, so the length comes from n. On failure the result is empty,
  // which IsBelow then rejects.
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Compares text only and resolves neither ".." nor links. Below "/data" are "/data/a" but not
// "/database" nor "/data" itself, which is why the character after the prefix is checked. The
// folder must not be empty, since back() is called on it.
bool IsBelow(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (folder.back() == '/' || path[folder.size()] == '/');
}

// Descriptors of the few folders files are read beneath (the player's folder, the resources),
// kept open; a folder that was removed and made again is opened afresh.
class FolderHandles {
 public:
  // Returns the descriptor for folder, or -1 with errno set. It stays owned by the cache, so the
  // caller must not close it. With fresh set, a kept descriptor is closed and the folder opened
  // again by name.
  int Get(const std::string& folder, bool fresh) {
    std::lock_guard lock(mutex_);
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      if (it->first != folder) continue;
      if (!fresh) return it->second;
      ::close(it->second);
      open_.erase(it);
      break;
    }
    // O_PATH is enough for a starting point of openat2 and needs no read permission on the folder.
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    // At most four stay open; the one opened longest ago goes, however recently it was used.
    if (open_.size() >= 4) {
      ::close(open_.front().second);
      open_.erase(open_.begin());
    }
    open_.emplace_back(folder, fd);
    return fd;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, int>> open_;
};

// Opens `path` (inside `folder`) so that the kernel refuses any way out of the folder, by ".." or
// by a link; -1 with errno set when it cannot (EXDEV: the path leads out).
int OpenBeneath(const std::string& folder, const std::string& path) {
  static FolderHandles handles;
  // Needs a path that passed IsBelow. "/data/a/b" in "/data" or in "/data/" gives "a/b".
  const std::string relative = path.substr(folder.size() + (folder.back() == '/' ? 0 : 1));
  // A kept descriptor of a folder that was removed reports every file as missing, even when a new
  // folder has the same name. So ENOENT alone leads to a second try with a fresh descriptor; a
  // file that is really missing is looked up twice.
  for (const bool fresh : {false, true}) {
    const int dir = handles.Get(folder, fresh);
    if (dir < 0) return -1;
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const int fd = static_cast<int>(::syscall(SYS_openat2, dir, relative.c_str(), &how, sizeof how));
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  return -1;
}

// Opens a file to read it, never waiting on a FIFO; with `insideFolder`, the file must be inside
// that folder once links are followed.
int OpenForReading(const std::string& path, const std::string* insideFolder) {
  if (!insideFolder) return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  const std::string& folder = *insideFolder;
  if (!IsBelow(path, folder)) throw IoError(path, "is not inside '" + folder + "'; it was not read");
  const int fd = OpenBeneath(folder, path);
  if (fd >= 0) return fd;
  // ELOOP also comes from a refused magic link or from too many links in a row.
  if (errno == EXDEV || errno == ELOOP)
    throw IoError(path, "leads outside '" + folder + "' (through a link or '..'); it was not read");
  // Other failures go back to the caller with errno intact; only a missing system call leads to
  // the fallback below.
  if (errno != ENOSYS) return -1;
  // A kernel without openat2: open, then ask where the file really is.
  const int plain = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (plain < 0) return -1;
  // The kernel's name for the file has its links resolved, so the folder must be in the same form
  // before the two are compared. realpath allocates the result with malloc, hence std::free.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
  // Asks about the open descriptor and not the path, so the file checked is the one that will be
  // read, even if the path is changed meanwhile. An unresolvable folder counts as outside.
  if (!real || !IsBelow(OpenedPath(plain), real.get())) {
    ::close(plain);
    throw IoError(path, "leads outside '" + folder + "' (through a link or '..'); it was not read");
  }
  return plain;
}

// Container is a string or a byte vector. The size limit is inclusive: a file of exactly maxBytes
// is returned, one byte more throws.
template <class Container>
Container ReadWhole(const std::string& path, std::size_t maxBytes,
                    const std::string* insideFolder = nullptr) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  FileDescriptor file(OpenForReading(path, insideFolder));
  if (file.Get() < 0) FailErrno(path, "cannot open for reading", errno);
  struct stat info {};
  // Examines the descriptor, so the kind and size belong to the file being read and not to one
  // that has since taken its name.
  if (::fstat(file.Get(), &info) != 0) FailErrno(path, "cannot read", errno);
  if (S_ISDIR(info.st_mode)) throw IoError(path, "is a folder, not a file");
  if (!S_ISREG(info.st_mode))
    throw IoError(path, "is not a regular file (a pipe, device or socket); it was not read");
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
    throw IoError(path, "is " + std::to_string(info.st_size) + " bytes, larger than the " +
                            SizeText(maxBytes) + " such a file may have; it was not read");
  Container out;
  // Only a hint to save reallocations; the end of the file is found by read returning 0, not by
  // this size.
  if (info.st_size > 0) out.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof(buffer));
    if (got < 0) {
      if (errno == EINTR) continue;
      FailErrno(path, "cannot read", errno);
    }
    if (got == 0) break;
    out.insert(out.end(), buffer, buffer + got);
    // Tested after each piece, so out never holds more than maxBytes plus one 64 KiB buffer.
    if (out.size() > maxBytes)  // a file that grows while it is read
      throw IoError(path,
                    "is larger than the " + SizeText(maxBytes) + " such a file may have; it was not read");
  }
  return out;
}

// "a/b.txt" gives {"a", "b.txt"}, "b.txt" gives {".", "b.txt"} and "/b.txt" gives {"/", "b.txt"}.
// "a/" leaves the name empty, which AtomicWrite refuses.
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The name lies in the target's folder because rename cannot cross file systems. For
// "saves/a.json", process 412 and counter 0 it is "saves/.a.json.412-0.tmp": the dot hides it from
// List's usual patterns, and the counter keeps parallel writes apart. IsInterruptedWriteName must
// change along with this form.
std::string TemporaryPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// Makes the rename itself durable; a folder that cannot be synced only loses that guarantee.
void SyncFolder(const std::string& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return;
  testing::SyncPoint();
  ::fsync(dir.Get());
}

// Until the rename the old file is untouched, and after it the new one is complete, so a reader
// never finds half a file. The target becomes a new file: it does not keep the old permissions,
// and a link at path is itself replaced.
void AtomicWrite(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const auto [folder, name] = SplitFolder(path);
  if (name.empty()) throw IoError(path, "cannot write: the path names a folder, not a file");
  const std::string temporary = TemporaryPathFor(path);
  const bool flush = !InScratchFolder(path);
  // O_EXCL makes an existing file of that name an error, so no other write's temporary is
  // overwritten.
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.Get() < 0) FailErrno(path, "cannot create the temporary file '" + temporary + "'", errno);
  try {
    // With a count of 3, two writes pass and the third stops after half its bytes. The load keeps
    // the counter from sinking below 0 in ordinary use.
    if (g_failAtomicWriteIn.load() > 0 && g_failAtomicWriteIn.fetch_sub(1) == 1) {
      WriteAll(file.Get(), data, size / 2, path);
      throw IoError(path, "writing was interrupted (simulated failure)");
    }
    WriteAll(file.Get(), data, size, path);
    if (flush) {
      testing::SyncPoint();
      // Must come before the rename: otherwise a power cut could leave the new name on a file
      // whose contents never reached the disk.
      if (::fsync(file.Get()) != 0) FailErrno(path, "cannot flush to the disk", errno);
    }
    // Some write errors only show at close, so this too is checked while the old file is still in
    // place.
    if (const int error = file.Close(); error != 0) FailErrno(path, "cannot finish writing", error);
    testing::SyncPoint();
    if (::rename(temporary.c_str(), path.c_str()) != 0)
      FailErrno(path, "cannot replace the file with its new version", errno);
  } catch (...) {
    // Already closed if the close or the rename was what failed.
    if (file.Get() >= 0) file.Close();
    ::unlink(temporary.c_str());
    throw;
  }
  // Outside the try block, as the temporary no longer exists by now and there is nothing to undo.
  if (flush) SyncFolder(folder);
}

}  // namespace

std::string ReadText(const std::string& path, std::size_t maxBytes) {
  return ReadWhole<std::string>(path, maxBytes);
}

// The path must begin with the text of folder, spelled the same way, and folder must not be empty.
std::string ReadTextInside(const std::string& path, const std::string& folder, std::size_t maxBytes) {
  return ReadWhole<std::string>(path, maxBytes, &folder);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path, std::size_t maxBytes) {
  return ReadWhole<std::vector<std::uint8_t>>(path, maxBytes);
}

void WriteTextAtomic(const std::string& path, std::string_view text) {
  AtomicWrite(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void WriteBytesAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
  AtomicWrite(path, bytes.data(), bytes.size());
}

void SetScratchFolder(std::string folder) {
  // With the slash, "/tmp/run" covers "/tmp/run/a" but not "/tmp/run2/a". An empty folder stays
  // empty and turns the exemption from flushing off.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  g_scratchFolder = std::move(folder);
}

bool InScratchFolder(const std::string& path) {
  // Every string starts with "", so without the first test an unset folder would make each path
  // count as scratch and skip its flush.
  return !g_scratchFolder.empty() && path.starts_with(g_scratchFolder);
}

// Truncates the target at once, so a failure on the way leaves it short. Use WriteTextAtomic where
// the old contents must survive.
void WriteText(const std::string& path, std::string_view text) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.Get() < 0) FailErrno(path, "cannot open for writing", errno);
  WriteAll(file.Get(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), path);
  if (const int error = file.Close(); error != 0) FailErrno(path, "cannot finish writing", error);
}

void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.Get() < 0) FailErrno(path, "cannot open for writing", errno);
  WriteAll(file.Get(), bytes.data(), bytes.size(), path);
  if (const int error = file.Close(); error != 0) FailErrno(path, "cannot finish writing", error);
}

// syncfs flushes the whole file system that holds folder, not just the folder, so one call covers
// many earlier plain writes.
void FlushFileSystem(const std::string& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) FailErrno(folder, "cannot be opened to flush it", errno);
  testing::SyncPoint();
  if (::syncfs(dir.Get()) != 0) FailErrno(folder, "cannot flush to the disk", errno);
}

bool Exists(const std::string& path) {
  std::error_code error;
  // With an error code nothing is thrown: a path that cannot be examined counts as absent. Links
  // are followed, so a dangling one is absent too.
  return stdfs::exists(path, error);
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return stdfs::is_directory(path, error);
}

void Copy(const std::string& from, const std::string& to) {
  // The source is read completely, within ReadBytes's default limit, before the target is touched;
  // a failed read leaves the target as it was.
  const std::vector<std::uint8_t> bytes = ReadBytes(from);
  WriteBytesAtomic(to, bytes);
}

// Returns true if a file was removed and false if there was none. A link is removed itself, not
// the file it points to.
bool Delete(const std::string& path) {
  testing::SyncPoint();
  if (::unlink(path.c_str()) == 0) return true;
  // Saved at once, since IsDirectory below may change errno.
  const int error = errno;
  if (error == ENOENT) return false;
  if (error == EISDIR || IsDirectory(path)) throw IoError(path, "cannot delete: it is a folder, not a file");
  FailErrno(path, "cannot delete", error);
}

void DeleteDirectory(const std::string& path) {
  std::error_code error;
  // Does not follow links, so a link to a folder is refused instead of having its target emptied.
  const auto status = stdfs::symlink_status(path, error);
  if (!stdfs::exists(status)) return;
  if (!stdfs::is_directory(status)) throw IoError(path, "cannot delete as a folder: it is a file");
  stdfs::remove_all(path, error);
  if (error) FailCode(path, "cannot delete the folder", error);
}

// Returns bare names, without subfolders. A missing folder gives an empty list, and names starting
// with '.' appear only if the pattern starts with '.' too.
std::vector<std::string> List(const std::string& dir, std::string_view pattern) {
  std::vector<std::string> names;
  std::error_code error;
  const auto status = stdfs::status(dir, error);
  if (!stdfs::exists(status)) return names;
  if (!stdfs::is_directory(status)) throw IoError(dir, "cannot list: it is a file, not a folder");
  const bool showHidden = !pattern.empty() && pattern.front() == '.';
  stdfs::directory_iterator it(dir, error);
  if (error) FailCode(dir, "cannot list", error);
  for (; it != stdfs::directory_iterator(); it.increment(error)) {
    std::error_code entryError;
    if (it->is_directory(entryError)) continue;
    std::string name = it->path().filename().string();
    if (name.front() == '.' && !showHidden) continue;
    if (MatchesPattern(name, pattern)) names.push_back(std::move(name));
  }
  // A failed increment turns the iterator into the end and stops the loop; without this test a
  // partly read folder would pass for a complete list.
  if (error) FailCode(dir, "cannot list", error);
  // The system gives entries in no fixed order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

void CreateDirectories(const std::string& path) {
  if (path.empty()) return;
  std::error_code error;
  stdfs::create_directories(path, error);
  if (error) FailCode(path, "cannot create the folder", error);
  if (!IsDirectory(path)) throw IoError(path, "cannot create the folder: a file has that name");
}

// Puts exactly one '/' at the seam: "a/" and "/b" give "a/b", "/" and "b" give "/b". A leading '/'
// of b is dropped even when a is empty, so "" and "/b" give "b".
std::string Join(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  if (out.back() != '/') out.push_back('/');
  out.append(b);
  return out;
}

// Replaces an existing file at the target and does not flush. Both paths must be on one file
// system.
void Rename(const std::string& from, const std::string& to) {
  testing::SyncPoint();
  if (::rename(from.c_str(), to.c_str()) != 0) FailErrno(from, "cannot move to '" + to + "'", errno);
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 3 is needed: built from the literal alone, the view would end before the zero byte
  // and not search for it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Judges the text only; links are not looked at. ".." is refused as a whole part, so "a/../b"
// fails while "a..b/c" passes. The empty path is accepted.
bool IsSafeRelativePath(std::string_view path) {
  if (path.empty()) return true;
  if (path.front() == '/') return false;
  if (path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    // Without min, the last part would give npos, and npos + 1 wraps to 0, so the loop would start
    // over for ever.
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// '*' stands for any run, even an empty one, and '?' for one byte; the whole name must match. For
// "aab" and "*ab", the 'b' first meets the second 'a', so the run grows to one character and "ab"
// then fits.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Greedy match with one backtrack point: the last '*' seen and where its run may end next.
  std::size_t n = 0, p = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    // Tested before the plain comparison, or a '*' in the name would use up the pattern's '*' as
    // an ordinary character.
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (starAt != std::string_view::npos) {
      // Lets the last '*' take one more character and tries the rest of the pattern again. Earlier
      // stars need no retry, as a longer run there could not match more.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over after trailing stars needs characters the name lacks: "ab?" does not match
  // "ab".
  return p == pattern.size();
}

// Follows links; anything missing or not a regular file gives nullopt.
std::optional<FileStamp> Stamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto ns = [](const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  };
  // Size and modification time alone can miss a change. The inode differs after a replacement by
  // rename, and the change time moves even when the modification time is set back.
  return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::int64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::int64_t StampClockNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Counted from the same epoch as the file times in Stamp, so StampSettled can compare them.
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Three seconds: more than the coarsest tick in use (FAT's two seconds).
std::atomic<std::int64_t> g_settleNs{3'000'000'000};

bool StampSettled(const FileStamp& stamp, std::int64_t takenNs) {
  // A file changed just before its stamp was taken could change again within one clock tick and
  // keep the same times. At 3 s, a change at 10 s is unsettled for a stamp taken at 12 s or 13 s
  // and settled at 14 s.
  return std::max(stamp.modifiedNs, stamp.changedNs) < takenNs - g_settleNs.load();
}

bool IsInterruptedWriteName(std::string_view name) {
  // "." + name + "." + pid + "-" + counter + ".tmp", as TemporaryPathFor makes them.
  constexpr std::string_view kSuffix = ".tmp";
  // The shortest possible name, ".a.1-0.tmp", has 10 characters.
  if (name.size() < 1 + 1 + 1 + 1 + 1 + 1 + kSuffix.size() || name.front() != '.') return false;
  if (name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
  std::string_view rest = name.substr(0, name.size() - kSuffix.size());
  // Strips digits off the end of rest and returns how many. Working backwards lets the file's own
  // name hold dots, dashes and digits: ".a.json.412-0" loses "0", "-", "412" and ".", leaving
  // ".a.json".
  const auto digitsBack = [&rest] {
    std::size_t n = 0;
    while (n < rest.size() && rest[rest.size() - 1 - n] >= '0' && rest[rest.size() - 1 - n] <= '9') ++n;
    rest.remove_suffix(n);
    return n;
  };
  if (digitsBack() == 0 || rest.empty() || rest.back() != '-') return false;
  rest.remove_suffix(1);
  if (digitsBack() == 0 || rest.empty() || rest.back() != '.') return false;
  rest.remove_suffix(1);
  return rest.size() > 1;  // "." and at least one character of the file's own name
}

// Goes by the name alone and does not ask whether the process in it still runs, so no atomic write
// may be under way beneath folder. A missing folder gives 0, and an error ends the walk with the
// count so far.
int RemoveInterruptedWrites(const std::string& folder) {
  int removed = 0;
  std::error_code error;
  stdfs::recursive_directory_iterator it(folder, stdfs::directory_options::skip_permission_denied, error);
  for (; !error && it != stdfs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code entryError;
    // is_regular_file follows links, so a link to a file has to be ruled out separately.
    if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) continue;
    if (!IsInterruptedWriteName(it->path().filename().string())) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

namespace testing {
void KillAtSyncPoint(int n) {
  g_killAtSyncPoint = n;
}

void SyncPoint() {
  if (g_killAtSyncPoint.load(std::memory_order_relaxed) <= 0) return;
  // SIGKILL cannot be caught, so no destructor or catch block tidies up, and temporary files stay
  // as a crash would leave them.
  if (g_killAtSyncPoint.fetch_sub(1) == 1) ::kill(::getpid(), SIGKILL);
}

void FailNextAtomicWriteAfterTemp(int writesBefore) {
  // With writesBefore 2, two atomic writes succeed and the third fails; 0 fails the next one.
  g_failAtomicWriteIn = writesBefore + 1;
}
void SetStampSettleNs(std::int64_t ns) {
  g_settleNs = ns;
}
}  // namespace testing

}  // namespace fs
}  // namespace sw
