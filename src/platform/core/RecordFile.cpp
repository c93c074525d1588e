/*
 * Decides which checked reader opens a record file, and tests JSON text for excess nesting before
 * it reaches a parser. Paths below the player's folder or the resource root go to the reader bound
 * to that folder, and other paths to the plain reader, with the same size limit. The nesting scan
 * keeps just a depth counter and throws RecordError on the first bracket over the limit.
 */
#include "platform/core/RecordFile.h"

#include "platform/core/Storage.h"

namespace sw {
namespace {

bool IsInside(std::string_view path, std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  // The slash test keeps a sibling out: for folder "/a/b", "/a/b/c" matches but "/a/bc" does not,
  // and neither does the folder itself.
  return folder.size() > 0 && path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
         path[folder.size()] == '/';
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
  // A file named inside the player's folder or the resources must be opened inside it too.
  for (const std::string& folder : {PersistentDirectory::Chosen(), Resources::Root()}) {
    if (!folder.empty() && IsInside(path, folder)) return fs::ReadTextInside(path, folder, maxBytes);
  }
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
