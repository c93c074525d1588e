/*
 * Checks outside names and reads string lists for the code that builds paths from them.
 */
#include "content/ContentRecords.h"

#include "platform/core/Storage.h"

namespace sw {

std::string ContentNameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name == "." || name == "..") return "is not a file name";
  // Read as unsigned, since bytes of 0x80 and above in UTF-8 names could otherwise be negative and
  // count as control characters.
  for (unsigned char c : name) {
    if (c == '/' || c == '\\') return "holds a path separator";
    if (c < 0x20 || c == 0x7f) return "holds a control character";
  }
  if (name.size() >= 2 && name[1] == ':') return "starts with a drive prefix";
  if (!fs::IsPlainFileName(name)) return "is not a plain file name";
  return "";
}

StringList ParseStringList(std::string_view text, const std::string& what) {
  if (text.empty()) return {};
  const Json json = ParseJson(text, what);
  if (!json.is_object() || !json.contains("Strings") || !json["Strings"].is_array())
    throw RecordError(what + " should be {\"Strings\": [...]}");
  StringList list;
  FromJsonValue(json, list, what);
  return list;
}

std::string WithoutExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  // "a.b.c" becomes "a.b"; ".cfg" stays whole, so the result is not empty for it.
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

}  // namespace sw
