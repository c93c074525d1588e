#pragma once
// Records' JSON text read and written directly, without a JSON document in between: for the large
// files the game reads and writes often (plane files of up to hundreds of parts, and the player
// data, read on every progress query).
//
// The text and the rules are those of Record.h: WriteRecordText gives exactly WriteRecord's
// compact text (members in declaration order, floats in their shortest round-trip digits, the
// same string escapes); ReadRecordText reads what ReadRecord reads, fills members by key, skips
// unknown members, leaves absent ones at their defaults, applies the same range checks and throws
// RecordError naming the member ("PlaneParts[3].Cost"). Types with a JsonAdapter, maps and doubles
// go through Record.h's own code for their part of the text.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Record.h"

namespace sw {

namespace record_text {

// Where a value sits in the record, for messages; built into text only when something is wrong.
struct Path {
  const Path* parent = nullptr;
  std::string_view member;  // a member name, or
  std::size_t index = 0;    // an element index when member is empty
  bool isElement = false;
  std::string Text() const;  // "PlaneParts[3].Cost"; "" at the top level
};

// ---- writing ----
void AppendString(std::string& out, std::string_view text, const Path& path);
void AppendFloat(std::string& out, float value, const Path& path);
void AppendKey(std::string& out, std::string_view key);

// ---- reading ----
class Reader {
 public:
  Reader(std::string_view text, std::string what);

  [[noreturn]] void SyntaxError(const std::string& problem) const;
  [[noreturn]] void WrongType(const Path& path, const char* expected, std::size_t valueStart) const;
  [[noreturn]] void OutOfRange(const Path& path, std::size_t valueStart) const;

  // Called for every token: kept inline.
  void SkipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++at_;
    }
  }
  // The next character after spaces, or '\0' at the end.
  char Peek() {
    SkipSpace();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  std::size_t Position() const { return at_; }
  void Expect(char c) {
    if (Peek() != c) ExpectedError(c);
    ++at_;
  }
  bool TryConsume(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  bool AtEnd();
  // A string token at the cursor, unescaped into `out`.
  void ReadString(std::string& out);
  // A member name at the cursor: a view of the text itself when it needs no unescaping (as the
  // game writes them), otherwise unescaped into `scratch`. Valid while the text and scratch are.
  std::string_view ReadKey(std::string& scratch);
  // true/false at the cursor; throws WrongType for anything else.
  bool ReadBool(const Path& path);
  // A literal null at the cursor.
  bool TryNull();
  // A number token at the cursor. `isInteger`: no fraction or exponent and it fits 64 bits, then
  // `integer` (and `negative`) hold it; otherwise `real` does (throws for a number too large for
  // a double, as the JSON parser does).
  struct Number {
    bool isInteger = false;
    bool negative = false;
    std::uint64_t magnitude = 0;
    double real = 0;
  };
  Number ReadNumber(const Path& path);
  // Skips any well-formed value (unknown members); returns its text.
  std::string_view SkipValue();
  // Starting an object: '{'; returns false when it is empty ("{}").
  bool BeginObject(const Path& path);
  // After a member: true when another follows (consumes ','), false at '}' (consumed).
  bool NextMember();
  bool BeginArray(const Path& path);
  bool NextElement();
  std::string_view Slice(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }
  const std::string& What() const { return what_; }

 private:
  [[noreturn]] void ExpectedError(char c) const;
  void SkipStringToken();
  void CheckWholeDocument() const;
  void SkipNumberToken();
  std::string_view text_;
  std::string what_;
  std::size_t at_ = 0;
};

template <class T>
void Write(std::string& out, const T& value, const Path& path);

template <class T>
void Write(std::string& out, const T& value, const Path& path) {
  if constexpr (HasJsonAdapter<T> || IsStringMap<T>::value || std::is_same_v<T, double>) {
    out += WriteJson(ToJsonValue(value, path.Text()));
  } else if constexpr (IsRecord<T>) {
    const auto& names = T::RecordMemberNames();
    // Member names are identifiers: their quoted forms are made once per record type.
    static const std::vector<std::string> keys = [&names] {
      std::vector<std::string> quoted;
      for (const auto& name : names) {
        std::string key;
        AppendKey(key, name);
        quoted.push_back(std::move(key));
      }
      return quoted;
    }();
    out.push_back('{');
    std::size_t i = 0;
    std::apply(
        [&](const auto&... member) {
          (
              [&] {
                if (i) out.push_back(',');
                out += keys[i];
                Write(out, member, Path{&path, names[i]});
                ++i;
              }(),
              ...);
        },
        value.RecordMembers());
    out.push_back('}');
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, float>) {
    AppendFloat(out, value, path);
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    char buffer[24];
    char* end = nullptr;
    if constexpr (std::is_enum_v<T>)
      end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value)).ptr;
    else
      end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
  } else if constexpr (std::is_same_v<T, std::string>) {
    AppendString(out, value, path);
  } else if constexpr (IsVector<T>::value) {
    out.push_back('[');
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i) out.push_back(',');
      Path element{&path, {}, i, true};
      Write(out, value[i], element);
    }
    out.push_back(']');
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this member type");
  }
}

template <class T>
void Read(Reader& in, T& value, const Path& path);

template <class T>
void Read(Reader& in, T& value, const Path& path) {
  if constexpr (HasJsonAdapter<T> || IsStringMap<T>::value) {
    const std::string_view slice = in.SkipValue();
    try {
      FromJsonValue(ParseJson(slice, in.What()), value, path.Text());
    } catch (const RecordError& e) {
      throw RecordError(in.What() + ": " + e.what());
    }
  } else if constexpr (IsRecord<T>) {
    const std::size_t start = in.Position();
    if (in.Peek() != '{') in.WrongType(path, "an object", start);
    if (!in.BeginObject(path)) return;
    const auto& names = T::RecordMemberNames();
    using Setter = void (*)(Reader&, T&, const Path&);
    // One reader per member, by index; files list members in declaration order, so the next
    // member's name is tried first and the others only when it is not that one.
    static const auto setters = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<Setter, sizeof...(I)>{+[](Reader& r, T& record, const Path& at) {
        auto& member = std::get<I>(record.RecordMembers());
        Read(r, member, Path{&at, T::RecordMemberNames()[I]});
      }...};
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(value.RecordMembers())>>{});
    std::string scratch;
    std::size_t next = 0;
    do {
      const std::string_view key = in.ReadKey(scratch);
      in.Expect(':');
      std::size_t found = names.size();
      if (next < names.size() && names[next] == key) {
        found = next;
      } else {
        for (std::size_t i = 0; i < names.size(); ++i)
          if (names[i] == key) {
            found = i;
            break;
          }
      }
      if (found < names.size()) {
        setters[found](in, value, path);
        next = found + 1;
      } else {
        in.SkipValue();
      }
    } while (in.NextMember());
  } else if constexpr (std::is_same_v<T, bool>) {
    value = in.ReadBool(path);
  } else if constexpr (std::is_floating_point_v<T>) {
    const std::size_t start = in.Position();
    const char c = in.Peek();
    if (c != '-' && (c < '0' || c > '9')) in.WrongType(path, "a number", start);
    const Reader::Number n = in.ReadNumber(path);
    // An integer token is a 64-bit integer first, as the JSON parser has it: "-0" is plain 0.
    const double d = n.isInteger ? (n.negative && n.magnitude != 0 ? -static_cast<double>(n.magnitude)
                                                                   : static_cast<double>(n.magnitude))
                                 : n.real;
    // From FLT_MAX + half a step (2^128 - 2^103) on, the nearest float is infinity.
    if (std::is_same_v<T, float> && std::fabs(d) >= 3.4028235677973366e38) in.OutOfRange(path, start);
    value = static_cast<T>(d);
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    const std::size_t start = in.Position();
    const char c = in.Peek();
    if (c != '-' && (c < '0' || c > '9')) in.WrongType(path, "an integer", start);
    const Reader::Number n = in.ReadNumber(path);
    if (!n.isInteger) {
      // Integral numbers written with a fraction part ("3.0") are accepted.
      const double d = n.real;
      if (std::isfinite(d) && d == std::floor(d) && d >= double(std::numeric_limits<Int>::min()) &&
          d < double(std::numeric_limits<Int>::max()) + 1.0) {
        value = static_cast<T>(static_cast<Int>(d));
        return;
      }
      in.WrongType(path, "an integer", start);
    }
    if (n.negative) {
      // -2^63 is the most negative 64-bit integer.
      const std::uint64_t limit = static_cast<std::uint64_t>(-(std::numeric_limits<Int>::min() + 1)) + 1;
      if (std::numeric_limits<Int>::min() == 0 ? n.magnitude != 0 : n.magnitude > limit)
        in.OutOfRange(path, start);
      value = n.magnitude == 0
                  ? static_cast<T>(0)
                  : static_cast<T>(static_cast<Int>(-static_cast<std::int64_t>(n.magnitude - 1) - 1));
    } else {
      if (n.magnitude > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
        in.OutOfRange(path, start);
      value = static_cast<T>(static_cast<Int>(n.magnitude));
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (in.TryNull()) {
      value.clear();
      return;
    }
    if (in.Peek() != '"') in.WrongType(path, "a string", in.Position());
    in.ReadString(value);
  } else if constexpr (IsVector<T>::value) {
    if (in.TryNull()) {
      value.clear();
      return;
    }
    if (in.Peek() != '[') in.WrongType(path, "an array", in.Position());
    T out;
    if (in.BeginArray(path)) {
      out.reserve(8);  // spares the first few regrowths of the lists files are made of
      do {
        Path element{&path, {}, out.size(), true};
        out.emplace_back();
        Read(in, out.back(), element);
      } while (in.NextElement());
    }
    value = std::move(out);
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this member type");
  }
}

}  // namespace record_text

// WriteRecord's compact text, written directly. Throws RecordError for a non-finite number or text
// that is not UTF-8.
template <IsRecord T>
std::string WriteRecordText(const T& record) {
  // Room for as much as the last text of this kind took: a big plane's text then grows in one
  // step instead of doubling its way up (each doubling a copy and, past a few hundred kilobytes,
  // fresh pages from the system).
  thread_local std::size_t lastSize = 4096;
  std::string out;
  out.reserve(lastSize + lastSize / 8);
  record_text::Write(out, record, record_text::Path{});
  lastSize = std::max<std::size_t>(4096, out.size());
  return out;
}

// ReadRecord, read directly. `what` names the source in messages.
template <IsRecord T>
T ReadRecordText(std::string_view text, const std::string& what = "document") {
  T record{};
  record_text::Reader in(text, what);
  record_text::Read(in, record, record_text::Path{});
  if (!in.AtEnd()) in.SyntaxError("unexpected text after the end of the document");
  return record;
}

}  // namespace sw
