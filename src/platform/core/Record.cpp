#include "platform/core/Record.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/RecordFile.h"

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

std::string FloatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

Json ParseJson(std::string_view text, const std::string& what) {
  CheckJsonNesting(text, kMaxJsonDepth, what);  // the parser and its messages recurse by depth
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {  // a syntax error, or a number too large for a double
    throw RecordError(what + " is not valid JSON: " + e.what());
  }
}

namespace {

void AppendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) throw RecordError("a number is not finite; it cannot be written");
  char buffer[64];
  char* end = nullptr;
  // A number that ShortestDouble made from a float prints as that float's shortest digits, which
  // read back as exactly this double; any other double prints as its own shortest digits.
  const bool fitsFloat = std::fabs(value) <= double(std::numeric_limits<float>::max());
  if (fitsFloat && record_detail::ShortestDouble(static_cast<float>(value)) == value)
    end = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value)).ptr;
  else
    end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out.append(text);
  if (text.find_first_of(".e") == std::string_view::npos) out.append(".0");  // stays a fractional number
}

void AppendJson(std::string& out, const Json& json, bool pretty, int depth) {
  const auto newLine = [&](int level) {
    if (!pretty) return;
    out.push_back('\n');
    out.append(static_cast<std::size_t>(2 * level), ' ');
  };
  if (json.is_object() || json.is_array()) {
    const bool object = json.is_object();
    if (json.empty()) {
      out.append(object ? "{}" : "[]");
      return;
    }
    out.push_back(object ? '{' : '[');
    bool first = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (!first) out.push_back(',');
      first = false;
      newLine(depth + 1);
      if (object) {
        out.append(Json(it.key()).dump());
        out.append(pretty ? ": " : ":");
      }
      AppendJson(out, it.value(), pretty, depth + 1);
    }
    newLine(depth);
    out.push_back(object ? '}' : ']');
  } else if (json.is_number_float()) {
    AppendNumber(out, json.get<double>());
  } else {
    out.append(json.dump());
  }
}

}  // namespace

std::string WriteJson(const Json& json, bool pretty) {
  std::string out;
  try {
    AppendJson(out, json, pretty, 0);
  } catch (const Json::exception& e) {
    throw RecordError(std::string("cannot write JSON: ") + e.what());
  }
  return out;
}

}  // namespace sw
