/*
 * Writes each message as one prefixed line to up to three places: stderr, a log file and a capture
 * buffer. All of them, with their switches, live in one shared state whose mutex every call takes,
 * so lines from different threads do not mix and the file cannot be closed in the middle of a
 * write.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace sw::Log {
namespace {
struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool echo = true;
  bool capturing = false;
  std::string captured;
};
LogState& State() {
  static LogState state;
  return state;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}
}  // namespace

void Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::string line = std::string(Prefix(level)) + ": " + std::string(message) + "\n";
  if (s.echo) std::fwrite(line.data(), 1, line.size(), stderr);
  if (s.file != nullptr) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    // Flushed line by line, so what was logged before a crash is not lost in the stream's buffer.
    std::fflush(s.file);
  }
  if (s.capturing) s.captured += line;
}

void Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Warning(std::string_view message) {
  Write(LogLevel::Warning, message);
}
void Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

void OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file != nullptr) std::fclose(s.file);
  // Cleared before the new file is opened: if that fails, Write must not use the closed stream.
  s.file = nullptr;
  // Never through a link: a link planted in the player's folder must not make the game append to
  // a file elsewhere.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return;  // the game runs on without its log file
  s.file = ::fdopen(fd, "a");
  // A failed fdopen leaves the descriptor open and still ours to close.
  if (s.file == nullptr) ::close(fd);
}

void CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file != nullptr) std::fclose(s.file);
  s.file = nullptr;
}

void SetEchoToStderr(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

void StartCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.capturing = true;
  // Starting again while capturing drops what was gathered so far.
  s.captured.clear();
}

std::string StopCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.capturing = false;
  return std::move(s.captured);
}

}  // namespace sw::Log
