#include "platform/core/RecordFile.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/core/Storage.h"

namespace sw {
namespace {

// The path with every link resolved, or "" when it cannot be resolved.
std::string Resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

bool IsInside(std::string_view path, std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return folder.size() > 0 && path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
         path[folder.size()] == '/';
}

// A file named inside `folder` must resolve inside the folder's own resolved path.
void CheckStaysInside(const std::string& path, const std::string& folder) {
  if (folder.empty() || !IsInside(path, folder)) return;
  const std::string realFolder = Resolved(folder);
  const std::string realFile = Resolved(path);
  if (realFolder.empty() || realFile.empty()) return;  // missing: the read itself says so
  if (!IsInside(realFile, realFolder))
    throw IoError(path, "is a link to '" + realFile + "', outside '" + folder + "'; it was not read");
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('\'');
  out.append(text);
  out.push_back('\'');
  return out;
}

std::string ReadRecordFileText(const std::string& path, std::size_t maxBytes) {
  CheckStaysInside(path, PersistentDirectory::Path());
  CheckStaysInside(path, Resources::Root());
  return fs::ReadText(path, maxBytes);
}

void CheckJsonNesting(std::string_view text, int maxDepth, const std::string& what) {
  int depth = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char c = *p++;
    if (c == '"') {
      while (p < end && *p != '"') p += (*p == '\\') ? 2 : 1;
      ++p;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth)
        throw RecordError(what + " nests arrays and objects deeper than " + std::to_string(maxDepth) +
                          " levels; it is damaged or not one of the game's files");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

}  // namespace sw
