/*
 * Scans JSON text in place and converts numbers between text and values for the Read and Write
 * templates of the header. Cursor's reads move forward through the text and hand out views into
 * it, so the text must outlive them. ReadNumber checks only the form of a number; ParseDouble or
 * ParseInteger then turns its token into a value. A failed read may leave the cursor part-way, so
 * the caller must give up rather than go on.
 */
#include "progress/QuickRecordJson.h"

#include <array>
#include <cmath>

namespace sw::quick_json::detail {
namespace {

// Accepts any char value, whereas std::isdigit is undefined for the negative ones that UTF-8 bytes
// become where char is signed.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool Cursor::TakeWord(std::string_view word) {
  SkipSpace();
  // The length is compared first so that the view never reaches past the end. What follows the
  // word is not checked: in "truex" the "x" is left for the next read to fail on.
  if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
    return false;
  p_ += word.size();
  return true;
}

// Bytes that end a plain string: the closing quote, and escapes, control characters and UTF-8,
// which are left to the full reader.
constexpr std::array<bool, 256> kStringStops = [] {
  std::array<bool, 256> stops{};
  // The same bytes that IsPlainText refuses, so a string the quick writer emits can be read back
  // here.
  for (std::size_t c = 0; c < 256; ++c) stops[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
  return stops;
}();

bool Cursor::ReadString(std::string_view& out) {
  if (!Take('"')) return false;
  // The table is indexed through unsigned char, as a byte from 0x80 up could otherwise give a
  // negative index.
  const char* c = p_;
  while (c < end_ && !kStringStops[static_cast<unsigned char>(*c)]) ++c;
  if (c == end_ || *c != '"') return false;
  out = std::string_view(p_, static_cast<std::size_t>(c - p_));
  p_ = c + 1;
  return true;
}

bool Cursor::ReadNumber(std::string_view& out, bool& integral) {
  SkipSpace();
  const char* start = p_;
  if (p_ < end_ && *p_ == '-') ++p_;
  if (p_ >= end_ || !IsDigit(*p_)) return false;
  // JSON allows no leading zeros: "07" yields the token "0", and the "7" left behind makes the
  // caller's next read fail.
  if (*p_ == '0') {
    ++p_;
  } else {
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  integral = true;
  if (p_ < end_ && *p_ == '.') {
    integral = false;
    ++p_;
    if (p_ >= end_ || !IsDigit(*p_)) return false;
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  // An exponent makes the number non-integral even when its value is whole, so "1e5" is refused
  // for an integer member.
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    integral = false;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ >= end_ || !IsDigit(*p_)) return false;
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  out = std::string_view(start, static_cast<std::size_t>(p_ - start));
  return true;
}

bool Cursor::SkipValue(int depth) {
  // Bounds the recursion, so deeply nested text cannot exhaust the stack.
  if (depth > kMaxDepth) return false;
  if (Take('{')) {
    if (Take('}')) return true;
    do {
      std::string_view key;
      if (!ReadString(key) || !Take(':') || !SkipValue(depth + 1)) return false;
    } while (Take(','));
    return Take('}');
  }
  if (Take('[')) {
    if (Take(']')) return true;
    do {
      if (!SkipValue(depth + 1)) return false;
    } while (Take(','));
    return Take(']');
  }
  if (Peek('"')) {
    std::string_view text;
    return ReadString(text);
  }
  // A failed TakeWord skips only white space, so the next word or the number can still be tried
  // from the same place.
  if (TakeWord("true") || TakeWord("false") || TakeWord("null")) return true;
  std::string_view token;
  bool integral = false;
  return ReadNumber(token, integral);
}

// As the JSON parser does: an integer that fits 64 bits is read as one and then converted; any
// other number is read as the nearest double.
bool ParseDouble(std::string_view token, bool integral, double& out) {
  const char* first = token.data();
  const char* last = token.data() + token.size();
  if (integral) {
    // ReadNumber's tokens hold at least one digit, so front() is valid. "-0" goes through the
    // integer and loses its sign, unlike "-0.0".
    if (token.front() == '-') {
      std::int64_t n = 0;
      if (const auto r = std::from_chars(first, last, n); r.ec == std::errc() && r.ptr == last) {
        out = static_cast<double>(n);
        return true;
      }
    } else {
      std::uint64_t n = 0;
      if (const auto r = std::from_chars(first, last, n); r.ec == std::errc() && r.ptr == last) {
        out = static_cast<double>(n);
        return true;
      }
    }
  }
  // Integers too large for 64 bits also arrive here, such as 18446744073709551616. A value beyond
  // double's range, such as 1e999, fails.
  const auto r = std::from_chars(first, last, out);
  return r.ec == std::errc() && r.ptr == last && std::isfinite(out);
}

bool ParseInteger(std::string_view token, std::int64_t min, std::uint64_t max, std::int64_t& out) {
  const char* last = token.data() + token.size();
  if (token.front() == '-') {
    const auto r = std::from_chars(token.data(), last, out);
    // No upper check is needed, as the value is at most 0. For unsigned types min is 0, so "-1"
    // fails and "-0" passes.
    return r.ec == std::errc() && r.ptr == last && out >= min;
  }
  std::uint64_t n = 0;
  const auto r = std::from_chars(token.data(), last, n);
  if (r.ec != std::errc() || r.ptr != last || n > max) return false;
  // A value above the signed maximum wraps to a negative one here, and Read's cast back to an
  // unsigned 64-bit member restores it.
  out = static_cast<std::int64_t>(n);
  return true;
}

bool IsPlainText(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || u < 0x20 || u >= 0x80) return false;
  }
  return true;
}

// The JSON writer's number form (WriteJson): a double that holds a float's shortest digits prints
// as those digits, any other as its own shortest digits; ".0" keeps a whole number fractional.
bool AppendDouble(std::string& out, double value) {
  if (!std::isfinite(value)) return false;
  char buffer[64];
  char* end = nullptr;
  // Must be known before the cast below, because converting a double outside float's range is
  // undefined.
  const bool fitsFloat = std::fabs(value) <= double(std::numeric_limits<float>::max());
  if (fitsFloat && record_detail::ShortestDouble(static_cast<float>(value)) == value)
    end = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value)).ptr;
  else
    end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out.append(text);
  // 5 prints as "5" and becomes "5.0"; 1e20 prints as "1e+20" and stays as it is.
  if (text.find_first_of(".e") == std::string_view::npos) out.append(".0");
  return true;
}

bool AppendFloat(std::string& out, float value) {
  if (!std::isfinite(value)) return false;
  // Plain widening would turn 0.1f into 0.10000000149011612; ShortestDouble lets AppendDouble
  // print the float's own digits.
  return AppendDouble(out, record_detail::ShortestDouble(value));
}

}  // namespace sw::quick_json::detail
