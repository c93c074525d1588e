#pragma once
// Reading and writing records straight between text and members, without building a JSON tree.
// PlayerData.json is read and written whole on every query and change; the tree costs several
// times the file's own parsing.
//
// Both functions handle the plain text the game writes and give up (return none) on anything
// else: escapes or non-ASCII bytes in strings, integers written with a fraction, a member that
// appears twice, nesting deeper than kMaxDepth, or any fault. The caller then uses ReadRecord /
// WriteRecord, which give the same result or the proper error message. Whatever they do return
// is exactly what ReadRecord and WriteRecord (compact) would.
//
// Members may be bool, integers, float, double, std::string, std::vector of these, and records.
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/Record.h"

namespace sw::quick_json {

inline constexpr int kMaxDepth = 64;

namespace detail {

// A position in the text being read. Every read returns false to give up.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool AtEnd() const { return p_ == end_; }
  // Consumes `c` (after white space) when it comes next.
  bool Take(char c) {
    SkipSpace();
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }
  bool Peek(char c) {
    SkipSpace();
    return p_ < end_ && *p_ == c;
  }
  // A word such as "true" or "null".
  bool TakeWord(std::string_view word);
  // A string of printable ASCII without escapes, as a view into the text.
  bool ReadString(std::string_view& out);
  // A number in JSON form; `integral` when it has neither fraction nor exponent.
  bool ReadNumber(std::string_view& out, bool& integral);
  // Any JSON value, checked but not kept.
  bool SkipValue(int depth);

 private:
  const char* p_;
  const char* end_;
};

bool ParseDouble(std::string_view token, bool integral, double& out);
bool ParseInteger(std::string_view token, std::int64_t min, std::uint64_t max, std::int64_t& out);

template <class T>
bool Read(Cursor& in, T& value, int depth);

template <class T>
bool ReadRecordMembers(Cursor& in, T& record, int depth) {
  const auto& names = T::RecordMemberNames();
  static_assert(std::tuple_size_v<decltype(record.RecordMembers())> <= 64, "too many members");
  if (!in.Take('{')) return false;
  std::uint64_t seen = 0;
  std::size_t expected = 0;  // files the game wrote list the members in order
  if (in.Take('}')) return true;
  do {
    std::string_view key;
    if (!in.ReadString(key) || !in.Take(':')) return false;
    std::size_t index = expected;
    if (index >= names.size() || names[index] != key) {
      index = 0;
      while (index < names.size() && names[index] != key) ++index;
    }
    expected = index + 1;
    if (index == names.size()) {
      if (!in.SkipValue(depth + 1)) return false;
      continue;
    }
    if (seen & (std::uint64_t{1} << index)) return false;  // the last one would win: let ReadRecord decide
    seen |= std::uint64_t{1} << index;
    bool ok = false;
    std::size_t i = 0;
    std::apply([&](auto&... member) { ((i++ == index ? (ok = Read(in, member, depth + 1)) : false), ...); },
               record.RecordMembers());
    if (!ok) return false;
  } while (in.Take(','));
  return in.Take('}');
}

template <class T>
bool Read(Cursor& in, T& value, int depth) {
  if (depth > kMaxDepth) return false;
  if constexpr (IsRecord<T>) {
    return ReadRecordMembers(in, value, depth);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (in.Peek('t')) return in.TakeWord("true") && (value = true, true);
    return in.TakeWord("false") && (value = false, true);
  } else if constexpr (std::is_floating_point_v<T>) {
    std::string_view token;
    bool integral = false;
    double d = 0;
    if (!in.ReadNumber(token, integral) || !ParseDouble(token, integral, d)) return false;
    if (std::is_same_v<T, float> && !(d > -3.4028235677973366e38 && d < 3.4028235677973366e38)) return false;
    value = static_cast<T>(d);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    std::string_view token;
    bool integral = false;
    std::int64_t n = 0;
    if (!in.ReadNumber(token, integral) || !integral) return false;
    if (!ParseInteger(token, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), n)) return false;
    value = static_cast<T>(n);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (in.Peek('n')) return in.TakeWord("null") && (value.clear(), true);
    std::string_view text;
    if (!in.ReadString(text)) return false;
    value.assign(text);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (in.Peek('n')) return in.TakeWord("null") && (value.clear(), true);
    if (!in.Take('[')) return false;
    T out;
    // Lists of records (worlds, levels) are few but long; growing them one by one moves every record.
    if constexpr (IsRecord<typename T::value_type>) out.reserve(16);
    if (!in.Take(']')) {
      do {
        out.emplace_back();
        if (!Read(in, out.back(), depth + 1)) return false;
      } while (in.Take(','));
      if (!in.Take(']')) return false;
    }
    value = std::move(out);
    return true;
  } else {
    static_assert(sizeof(T) == 0, "no quick JSON form for this member type");
  }
}

// ---- writing ----

bool IsPlainText(std::string_view text);
bool AppendFloat(std::string& out, float value);
bool AppendDouble(std::string& out, double value);

template <class T>
bool Write(std::string& out, const T& value) {
  if constexpr (IsRecord<T>) {
    // `{"First":`, then `,"Next":` for each further member.
    static const std::vector<std::string> keys = [] {
      std::vector<std::string> texts;
      for (const auto& name : T::RecordMemberNames())
        texts.push_back((texts.empty() ? "{\"" : ",\"") + name + "\":");
      return texts;
    }();
    bool ok = true;
    std::size_t i = 0;
    std::apply(
        [&](const auto&... member) {
          (
              [&] {
                if (!ok) return;
                out.append(keys[i++]);
                ok = Write(out, member);
              }(),
              ...);
        },
        value.RecordMembers());
    out.push_back('}');
    return ok;
  } else if constexpr (std::is_same_v<T, bool>) {
    out.append(value ? "true" : "false");
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    return AppendFloat(out, value);
  } else if constexpr (std::is_same_v<T, double>) {
    return AppendDouble(out, value);
  } else if constexpr (std::is_integral_v<T>) {
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!IsPlainText(value)) return false;
    out.push_back('"');
    out.append(value);
    out.push_back('"');
    return true;
  } else if constexpr (IsVector<T>::value) {
    out.push_back('[');
    for (std::size_t k = 0; k < value.size(); ++k) {
      if (k > 0) out.push_back(',');
      if (!Write(out, value[k])) return false;
    }
    out.push_back(']');
    return true;
  } else {
    static_assert(sizeof(T) == 0, "no quick JSON form for this member type");
  }
}

}  // namespace detail

// The record in `text`, or none when the text is not plain (see above).
template <IsRecord T>
std::optional<T> TryRead(std::string_view text) {
  T record{};
  detail::Cursor in(text);
  if (!detail::Read(in, record, 0)) return std::nullopt;
  in.SkipSpace();
  if (!in.AtEnd()) return std::nullopt;
  return record;
}

// The compact text of the record, or none when one of its strings is not plain printable ASCII
// or a number is not finite.
template <IsRecord T>
std::optional<std::string> TryWrite(const T& record) {
  std::string out;
  out.reserve(4096);
  if (!detail::Write(out, record)) return std::nullopt;
  return out;
}

}  // namespace sw::quick_json
