/*
 * Locates the resource folder and reads files beneath it by folder and name. The root is searched
 * for on first use and then kept in one process-wide state guarded by a mutex. Lookups of a single
 * file go through Find, which throws IoError for a refused name but returns no value for an absent
 * file. LoadAllTexts and List check only the folder and take file names from its listing.
 */
#include "platform/core/Storage.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/core/RecordFile.h"

namespace sw {
namespace {

struct ResourceState {
  std::mutex mutex;
  std::string root;  // "" until first asked for
};

ResourceState& GetResourceState() {
  static ResourceState state;
  return state;
}

std::string ExecutableFolder() {
  char buffer[4096];
  // readlink adds no terminating zero, so the string is built from the returned length. A failure
  // gives "", which makes FindRoot skip the executable's folder.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return "";
  return std::filesystem::path(std::string(buffer, static_cast<std::size_t>(length))).parent_path().string();
}

// The first match wins: a non-empty environment variable, taken without checking that the folder
// exists, then the folders relative to the executable, then SW_RESOURCE_DIR. An executable in
// /opt/x/bin tries /opt/x/bin/resources, then /opt/x/bin/../share/skywright/resources.
std::string FindRoot() {
  if (const char* fromEnvironment = std::getenv("SKYWRIGHT_RESOURCES");
      fromEnvironment != nullptr && fromEnvironment[0] != '\0')
    return fromEnvironment;
  if (const std::string folder = ExecutableFolder(); !folder.empty()) {
    for (const char* candidate : {"resources", "../share/skywright/resources"}) {
      const std::string path = fs::Join(folder, candidate);
      if (fs::IsDirectory(path)) return path;
    }
  }
  return SW_RESOURCE_DIR;
}

void CheckFolder(std::string_view folder) {
  if (!fs::IsSafeRelativePath(folder))
    throw IoError(std::string(folder),
                  "refused as a resource folder: use a path relative to the resources without '..'");
}

void CheckName(std::string_view folder, std::string_view name) {
  CheckFolder(folder);
  if (name.empty() || !fs::IsSafeRelativePath(name))
    throw IoError(fs::Join(folder, name),
                  "refused as a resource name: use a non-empty relative name without '..'");
}

bool IsFile(const std::string& path) {
  std::error_code error;
  // With the error_code overload a missing path is false instead of an exception; so is a
  // directory.
  return std::filesystem::is_regular_file(path, error);
}

// The file folder/name resolves to, trying the name and then the name with ".json".
std::optional<std::string> Find(std::string_view folder, std::string_view name) {
  CheckName(folder, name);
  const std::string base = fs::Join(fs::Join(Resources::Root(), folder), name);
  if (IsFile(base)) return base;
  if (IsFile(base + ".json")) return base + ".json";
  return std::nullopt;
}

std::string WithoutExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  // Only the last extension goes: "a.b.json" gives "a.b". A name whose last dot comes first, such
  // as ".json", stays whole.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

const std::string& Resources::Root() {
  ResourceState& s = GetResourceState();
  std::lock_guard lock(s.mutex);
  if (s.root.empty()) s.root = FindRoot();
  return s.root;
}

void Resources::SetRoot(const std::string& path) {
  ResourceState& s = GetResourceState();
  std::lock_guard lock(s.mutex);
  // An empty path makes the next Root() search again.
  s.root = path;
}

std::optional<std::string> Resources::LoadText(std::string_view folder, std::string_view name) {
  const auto path = Find(folder, name);
  if (!path) return std::nullopt;
  return ReadRecordFileText(*path);
}

std::vector<std::pair<std::string, std::string>> Resources::LoadAllTexts(std::string_view folder) {
  CheckFolder(folder);
  const std::string dir = fs::Join(Root(), folder);
  std::vector<std::pair<std::string, std::string>> texts;
  for (const std::string& file : fs::List(dir))
    texts.emplace_back(WithoutExtension(file), ReadRecordFileText(fs::Join(dir, file)));
  // Sorting follows the stripped names: "a-b.json" sorts before "a.json", but "a" before "a-b".
  // Files sharing a stem, such as "a.json" and "a.txt", are both kept, in listing order.
  std::stable_sort(texts.begin(), texts.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return texts;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view folder,
                                                              std::string_view name) {
  const auto path = Find(folder, name);
  if (!path) return std::nullopt;
  return fs::ReadBytes(*path);
}

bool Resources::Exists(std::string_view folder, std::string_view name) {
  return Find(folder, name).has_value();
}

// A missing file gives the plain joined path, without ".json"; a refused name still throws.
std::string Resources::PathOf(std::string_view folder, std::string_view name) {
  if (auto path = Find(folder, name)) return *path;
  return fs::Join(fs::Join(Root(), folder), name);
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view pattern) {
  CheckFolder(folder);
  return fs::List(fs::Join(Root(), folder), pattern);
}

}  // namespace sw
