#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace sw::Log {
namespace {
struct LogState {
  std::mutex mutex;
  std::ofstream file;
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
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::string line = std::string(Prefix(level)) + ": " + std::string(message) + "\n";
  if (s.echo) std::fwrite(line.data(), 1, line.size(), stderr);
  if (s.file.is_open()) {
    s.file << line;
    s.file.flush();
  }
  if (s.capturing) s.captured += line;
}

void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }

void OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  s.file.open(path, std::ios::app);
}

void CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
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
  s.captured.clear();
}

std::string StopCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.capturing = false;
  return std::move(s.captured);
}

}  // namespace sw::Log
