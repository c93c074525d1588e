#include "platform/core/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace sw {

IoError::IoError(const std::string& path, std::string_view problem)
    : std::runtime_error("'" + path + "': " + std::string(problem)), path_(path) {}

namespace fs {
namespace {

namespace stdfs = std::filesystem;

std::atomic<bool> g_failNextAtomicWrite{false};

[[noreturn]] void FailErrno(const std::string& path, const std::string& what, int error) {
  throw IoError(path, what + ": " + std::strerror(error));
}

[[noreturn]] void FailCode(const std::string& path, const std::string& what, const std::error_code& error) {
  throw IoError(path, what + ": " + error.message());
}

// Closes the descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now and returns errno of a failed close (0 when it worked).
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      FailErrno(path, "cannot write", errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

template <class Container>
Container ReadWhole(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) FailErrno(path, "cannot open for reading", errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) FailErrno(path, "cannot read", errno);
  if (S_ISDIR(info.st_mode)) throw IoError(path, "is a folder, not a file");
  Container out;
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
  }
  return out;
}

std::pair<std::string, std::string> SplitFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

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
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

void AtomicWrite(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const auto [folder, name] = SplitFolder(path);
  if (name.empty()) throw IoError(path, "cannot write: the path names a folder, not a file");
  const std::string temporary = TemporaryPathFor(path);
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.Get() < 0) FailErrno(path, "cannot create the temporary file '" + temporary + "'", errno);
  try {
    if (g_failNextAtomicWrite.exchange(false)) {
      WriteAll(file.Get(), data, size / 2, path);
      throw IoError(path, "writing was interrupted (simulated failure)");
    }
    WriteAll(file.Get(), data, size, path);
    if (::fsync(file.Get()) != 0) FailErrno(path, "cannot flush to the disk", errno);
    if (const int error = file.Close(); error != 0) FailErrno(path, "cannot finish writing", error);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
      FailErrno(path, "cannot replace the file with its new version", errno);
  } catch (...) {
    if (file.Get() >= 0) file.Close();
    ::unlink(temporary.c_str());
    throw;
  }
  SyncFolder(folder);
}

}  // namespace

std::string ReadText(const std::string& path) {
  return ReadWhole<std::string>(path);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  return ReadWhole<std::vector<std::uint8_t>>(path);
}

void WriteTextAtomic(const std::string& path, std::string_view text) {
  AtomicWrite(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void WriteBytesAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
  AtomicWrite(path, bytes.data(), bytes.size());
}

void WriteText(const std::string& path, std::string_view text) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.Get() < 0) FailErrno(path, "cannot open for writing", errno);
  WriteAll(file.Get(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), path);
  if (const int error = file.Close(); error != 0) FailErrno(path, "cannot finish writing", error);
}

bool Exists(const std::string& path) {
  std::error_code error;
  return stdfs::exists(path, error);
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return stdfs::is_directory(path, error);
}

void Copy(const std::string& from, const std::string& to) {
  const std::vector<std::uint8_t> bytes = ReadBytes(from);
  WriteBytesAtomic(to, bytes);
}

bool Delete(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  const int error = errno;
  if (error == ENOENT) return false;
  if (error == EISDIR || IsDirectory(path)) throw IoError(path, "cannot delete: it is a folder, not a file");
  FailErrno(path, "cannot delete", error);
}

void DeleteDirectory(const std::string& path) {
  std::error_code error;
  const auto status = stdfs::symlink_status(path, error);
  if (!stdfs::exists(status)) return;
  if (!stdfs::is_directory(status)) throw IoError(path, "cannot delete as a folder: it is a file");
  stdfs::remove_all(path, error);
  if (error) FailCode(path, "cannot delete the folder", error);
}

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
  if (error) FailCode(dir, "cannot list", error);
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

void Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) FailErrno(from, "cannot move to '" + to + "'", errno);
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty()) return true;
  if (path.front() == '/') return false;
  if (path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Greedy match with one backtrack point: the last '*' seen and where its run may end next.
  std::size_t n = 0, p = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<FileStamp> Stamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto ns = [](const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  };
  return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::int64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::int64_t StampClockNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Three seconds: more than the coarsest tick in use (FAT's two seconds).
std::atomic<std::int64_t> g_settleNs{3'000'000'000};

bool StampSettled(const FileStamp& stamp, std::int64_t takenNs) {
  return std::max(stamp.modifiedNs, stamp.changedNs) < takenNs - g_settleNs.load();
}

namespace testing {
void FailNextAtomicWriteAfterTemp() {
  g_failNextAtomicWrite = true;
}
void SetStampSettleNs(std::int64_t ns) {
  g_settleNs = ns;
}
}  // namespace testing

}  // namespace fs
}  // namespace sw
