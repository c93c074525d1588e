/*
 * Decides which folder holds the player's files and creates it on first use. One mutex-guarded
 * state keeps the chosen path and whether it exists on disk: Set only records a choice, Path fills
 * in the default if none was made and creates the folder, and File builds on Path. Chosen reports
 * the state without triggering either step.
 */
#include "platform/core/Storage.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace sw {
namespace {

struct PersistentState {
  std::mutex mutex;
  std::string path;      // "" until first asked for
  bool created = false;  // whether `path` has been created on disk
};

PersistentState& GetPersistentState() {
  static PersistentState state;
  return state;
}

std::string Absolute(const std::string& path) {
  // Made absolute so that a later change of working directory does not move the folder; if that
  // fails, the path is kept as given.
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

}  // namespace

std::string PersistentDirectory::DefaultPath() {
  // Per the XDG base-directory rules a relative XDG_DATA_HOME is ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return fs::Join(dataHome, "skywright");
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return fs::Join(home, ".local/share/skywright");
  throw IoError(
      "No folder for the player's files: neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR");
}

const std::string& PersistentDirectory::Path() {
  PersistentState& s = GetPersistentState();
  std::lock_guard lock(s.mutex);
  if (s.path.empty()) s.path = DefaultPath();
  if (!s.created) {
    fs::CreateDirectories(s.path);
    // Set only after creation returned, so a call that threw tries again next time.
    s.created = true;
  }
  return s.path;
}

std::string PersistentDirectory::Chosen() {
  PersistentState& s = GetPersistentState();
  std::lock_guard lock(s.mutex);
  return s.path;
}

void PersistentDirectory::Set(const std::string& path) {
  PersistentState& s = GetPersistentState();
  std::lock_guard lock(s.mutex);
  s.path = path.empty() ? std::string() : Absolute(path);
  s.created = false;
}

std::string PersistentDirectory::File(std::string_view relative) {
  // Checked before Path() runs, so a refused name neither resolves nor creates the folder.
  if (!fs::IsSafeRelativePath(relative))
    throw IoError(std::string(relative),
                  "refused as a file of the persistent folder: use a relative path without '..'");
  return fs::Join(Path(), relative);
}

}  // namespace sw
