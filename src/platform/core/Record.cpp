#include "platform/core/Record.h"

#include <charconv>
#include <cstdlib>

namespace sw::record_detail {

std::vector<std::string> SplitMemberNames(std::string_view list) {
  std::vector<std::string> names;
  std::string current;
  for (char c : list) {
    if (c == ',') {
      names.push_back(current);
      current.clear();
    } else if (c != ' ' && c != '\t' && c != '\n') {
      current.push_back(c);
    }
  }
  if (!current.empty()) names.push_back(current);
  return names;
}

double ShortestDouble(float value) {
  // std::to_chars on the float gives the shortest digits that read back to the same float; the
  // double nearest to those digits prints (through the JSON writer's shortest double form) as
  // exactly those digits again.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

[[noreturn]] void WrongType(const std::string& path, const char* expected, const Json& got) {
  std::string shown = got.dump();
  if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  throw RecordError("'" + (path.empty() ? std::string("(top level)") : path) + "' should be " + expected +
                    ", not " + shown);
}

}  // namespace sw::record_detail

namespace sw {

Json ParseJson(std::string_view text, const std::string& what) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    throw RecordError(what + " is not valid JSON: " + e.what());
  }
}

}  // namespace sw
