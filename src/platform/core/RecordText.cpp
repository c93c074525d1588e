/*
 * Writes strings, keys and floats as JSON straight into a string, and reads JSON through a cursor
 * without building a document. The reading methods share the position at_ and move it past what
 * they accept, so a caller must use them in document order: begin a container, read an entry, then
 * ask for the next one. Failures throw RecordError. A wrong type or range first makes a second
 * Reader scan the whole text, so a syntax error anywhere is reported instead. A Path is turned
 * into words just for such messages.
 */
#include "platform/core/RecordText.h"

#include <cstdlib>

namespace sw::record_text {

namespace {

// Unknown members nest at most this deep; deeper text is refused rather than walked.
constexpr std::size_t kMaxSkipDepth = 512;

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when it is not one (the
// checks of RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  // An index past the end reads as 0, which is not a continuation byte, so a sequence cut off by
  // the end of the text yields 0 without separate length checks.
  const auto byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  const unsigned b0 = byte(i);
  const auto continuation = [](unsigned b) { return (b & 0xC0u) == 0x80u; };
  if (b0 < 0x80) return 1;
  // C0 and C1 are left out because they could only encode values below 0x80, which take one byte;
  // they fall through to the final 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) return continuation(byte(i + 1)) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    const unsigned b1 = byte(i + 1);
    // The second byte has a narrower range after two lead bytes: E0 followed by less than A0 would
    // encode a value below 0x800, and ED followed by more than 9F would encode a surrogate.
    const unsigned low = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned high = b0 == 0xED ? 0x9F : 0xBF;
    return b1 >= low && b1 <= high && continuation(byte(i + 2)) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned b1 = byte(i + 1);
    // Likewise F0 followed by less than 90 would encode a value below 0x10000, and F4 followed by
    // more than 8F would pass 0x10FFFF.
    const unsigned low = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned high = b0 == 0xF4 ? 0x8F : 0xBF;
    return b1 >= low && b1 <= high && continuation(byte(i + 2)) && continuation(byte(i + 3)) ? 4 : 0;
  }
  return 0;
}

// The codepoint is not checked here; ReadString rejects lone surrogates first, and its pair
// formula cannot exceed 0x10FFFF. As an example, 0x20AC takes the three-byte branch and becomes E2
// 82 AC.
void AppendUtf8(std::string& out, std::uint32_t codepoint) {
  if (codepoint < 0x80) {
    out.push_back(static_cast<char>(codepoint));
  } else if (codepoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codepoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
  } else if (codepoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codepoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codepoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Recurses to the root, the node without a parent, and builds the text on the way back. A member
// "PlaneParts", element 3 and member "Cost" give "PlaneParts[3].Cost"; the first member gets no
// dot because the base is still empty.
std::string Path::Text() const {
  if (!parent) return "";
  std::string base = parent->Text();
  if (isElement) return base + "[" + std::to_string(index) + "]";
  return base.empty() ? std::string(member) : base + "." + std::string(member);
}

// ---------------- writing ----------------

void AppendString(std::string& out, std::string_view text, const Path& path) {
  // Text is appended as it is checked, so when a bad byte makes this throw, out already holds the
  // opening quote and everything before that byte.
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    // A run of characters that need no escape goes in with one append.
    std::size_t run = i;
    while (run < text.size()) {
      const auto d = static_cast<unsigned char>(text[run]);
      if (d < 0x20 || d >= 0x80 || d == '"' || d == '\\') break;
      ++run;
    }
    if (run > i) {
      out.append(text.data() + i, run - i);
      i = run;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Non-ASCII text is copied as raw UTF-8 rather than escaped, so it must be checked as a
      // whole sequence; i then skips all its bytes, and the next pass cannot start on a
      // continuation byte.
      const std::size_t n = Utf8SequenceLength(text, i);
      if (n == 0)
        throw RecordError("cannot write JSON: '" + path.Text() + "' is not valid UTF-8 (byte " +
                          std::to_string(i) + ")");
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          static const char* const hex = "0123456789abcdef";
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
}

// The empty Path means that a key with invalid UTF-8 is reported under an empty name.
void AppendKey(std::string& out, std::string_view key) {
  AppendString(out, key, Path{});
  out.push_back(':');
}

void AppendFloat(std::string& out, float value, const Path& path) {
  if (!std::isfinite(value))
    throw RecordError("'" + path.Text() + "' is not a finite number; it cannot be written");
  char buffer[32];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out.append(text);
  // 1.0f prints as "1" and gets ".0", since ReadNumber would otherwise class it as an integer;
  // "1e+10" is left alone because its exponent already marks it as real.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";  // stays a fractional number
}

// ---------------- reading ----------------

Reader::Reader(std::string_view text, std::string what) : text_(text), what_(std::move(what)) {
  // text_ keeps the mark, so byte positions in messages count its three bytes, and an offset taken
  // in one Reader is valid in another over the same text.
  if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;  // a byte-order mark before the document
}

void Reader::SyntaxError(const std::string& problem) const {
  throw RecordError(what_ + " is not valid JSON: " + problem + " at byte " + std::to_string(at_));
}

void Reader::CheckWholeDocument() const {
  // A text that is not JSON at all is reported as such, before any member's type or range, as a
  // reader that parses the whole document first would report it.
  Reader whole(text_, what_);
  // The scan runs on a separate Reader, so this one's at_ stays put, and a syntax error is thrown
  // from inside with its own position. The cost of a second pass is paid only on failure.
  whole.SkipValue();
  if (!whole.AtEnd()) whole.SyntaxError("unexpected text after the end of the document");
}

// valueStart must be the offset where the offending value begins, because the copy skips one value
// from there to quote it. The document check comes first, so that skip runs over text already
// known to parse. A value of 40 bytes is shown whole; one of 41 is cut to 37 plus three dots.
void Reader::WrongType(const Path& path, const char* expected, std::size_t valueStart) const {
  CheckWholeDocument();
  // Show the offending value as the file has it, shortened.
  Reader copy(text_, what_);
  copy.at_ = valueStart;
  std::string shown(copy.SkipValue());
  if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  const std::string where = path.Text();
  throw RecordError(what_ + ": '" + (where.empty() ? std::string("(top level)") : where) + "' should be " +
                    expected + ", not " + shown);
}

void Reader::OutOfRange(const Path& path, std::size_t valueStart) const {
  // As in WrongType, a syntax error later in the text takes precedence over the range error.
  CheckWholeDocument();
  Reader copy(text_, what_);
  copy.at_ = valueStart;
  std::string shown(copy.SkipValue());
  if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  throw RecordError(what_ + ": '" + path.Text() + "' is out of range (" + shown + ")");
}

void Reader::ExpectedError(char c) const {
  SyntaxError(std::string("expected '") + c + "'");
}

// Trailing white space is consumed, so this may move at_ even when it returns false.
bool Reader::AtEnd() {
  SkipSpace();
  return at_ == text_.size();
}

bool Reader::TryNull() {
  // at_ moves past the word only on a match, so after false the caller can still read the value as
  // another type.
  if (Peek() == 'n' && text_.substr(at_, 4) == "null") {
    at_ += 4;
    return true;
  }
  return false;
}

bool Reader::ReadBool(const Path& path) {
  const char c = Peek();
  if (c == 't' && text_.substr(at_, 4) == "true") {
    at_ += 4;
    return true;
  }
  if (c == 'f' && text_.substr(at_, 5) == "false") {
    at_ += 5;
    return false;
  }
  WrongType(path, "true or false", at_);
}

// The result points into the source text, or into scratch when the key needed decoding, so it is
// valid only while both live and scratch is not reused. The colon after the key is left for the
// caller.
std::string_view Reader::ReadKey(std::string& scratch) {
  if (Peek() == '"') {
    for (std::size_t i = at_ + 1; i < text_.size(); ++i) {
      const auto d = static_cast<unsigned char>(text_[i]);
      if (d == '"') {
        const std::string_view key = text_.substr(at_ + 1, i - at_ - 1);
        at_ = i + 1;
        return key;
      }
      if (d == '\\' || d < 0x20 || d >= 0x80) break;  // escapes, errors and UTF-8 checks: the full way
    }
  }
  // The quick scan has not moved at_, so ReadString starts again at the opening quote and reports
  // any error itself.
  ReadString(scratch);
  return scratch;
}

// Decodes piece by piece into out, which is cleared first and holds a partial string if an error
// is thrown. On success at_ is just past the closing quote.
void Reader::ReadString(std::string& out) {
  if (Peek() != '"') SyntaxError("expected a string");
  ++at_;
  out.clear();
  while (true) {
    if (at_ >= text_.size()) SyntaxError("the text ends inside a string");
    const auto c = static_cast<unsigned char>(text_[at_]);
    if (c == '"') {
      ++at_;
      return;
    }
    if (c < 0x20) SyntaxError("a control character inside a string must be escaped");
    if (c >= 0x80) {
      const std::size_t n = Utf8SequenceLength(text_, at_);
      if (n == 0) SyntaxError("a string is not valid UTF-8");
      out.append(text_.substr(at_, n));
      at_ += n;
      continue;
    }
    if (c != '\\') {
      // A run of plain characters in one append.
      const std::size_t start = at_;
      while (at_ < text_.size()) {
        const auto d = static_cast<unsigned char>(text_[at_]);
        if (d == '"' || d == '\\' || d < 0x20 || d >= 0x80) break;
        ++at_;
      }
      out.append(text_.substr(start, at_ - start));
      continue;
    }
    ++at_;
    if (at_ >= text_.size()) SyntaxError("the text ends inside a string");
    const char e = text_[at_++];
    switch (e) {
      case '"':
        out.push_back('"');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case '/':
        out.push_back('/');
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        // at_ advances only after all four digits are accepted, so an error points at the first of
        // them. "00e9" accumulates 0, 0, 14, 233, which is 0xE9.
        const auto hex4 = [&]() -> std::uint32_t {
          if (at_ + 4 > text_.size()) SyntaxError("a \\u escape needs four hexadecimal digits");
          std::uint32_t v = 0;
          for (int k = 0; k < 4; ++k) {
            const int h = HexValue(text_[at_ + k]);
            if (h < 0) SyntaxError("a \\u escape needs four hexadecimal digits");
            v = v * 16 + static_cast<std::uint32_t>(h);
          }
          at_ += 4;
          return v;
        };
        std::uint32_t codepoint = hex4();
        // A low surrogate is valid only as the second half of a pair, and the block below consumes
        // that half, so one met here stands alone.
        if (codepoint >= 0xDC00 && codepoint <= 0xDFFF) SyntaxError("a \\u escape is a lone low surrogate");
        if (codepoint >= 0xD800 && codepoint <= 0xDBFF) {
          if (text_.substr(at_, 2) != "\\u") SyntaxError("a high surrogate must be followed by a low one");
          at_ += 2;
          const std::uint32_t low = hex4();
          if (low < 0xDC00 || low > 0xDFFF) SyntaxError("a high surrogate must be followed by a low one");
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          codepoint = 0x10000 + ((codepoint - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, codepoint);
        break;
      }
      default:
        SyntaxError("an unknown escape in a string");
    }
  }
}

// Callers must look at isInteger first: when it is set, negative and magnitude hold the value and
// real is not filled in; otherwise real holds it. "-5" gives negative with magnitude 5, while
// "3.0" is real. An integer that does not fit may leave negative and magnitude set, but isInteger
// stays unset.
Reader::Number Reader::ReadNumber(const Path&) {
  SkipSpace();
  const std::size_t start = at_;
  SkipNumberToken();
  const std::string_view token = text_.substr(start, at_ - start);
  Number n;
  const bool plain = token.find_first_of(".eE") == std::string_view::npos;
  if (plain) {
    n.negative = token.front() == '-';
    const std::string_view digits = n.negative ? token.substr(1) : token;
    // The sign is parsed apart so that the magnitude can reach 2^63, which the lowest signed
    // 64-bit value needs and a signed variable could not hold.
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), n.magnitude);
    // As the JSON parser does: integers beyond 64 bits (or below -2^63) are read as real numbers.
    const bool fits = result.ec == std::errc() && (!n.negative || n.magnitude <= (std::uint64_t{1} << 63));
    if (fits) {
      n.isInteger = true;
      return n;
    }
  }
  const auto result = std::from_chars(token.data(), token.data() + token.size(), n.real);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small becomes 0 or a subnormal, as the JSON parser reads it; too large is refused.
    const std::string copy(token);
    // from_chars reports the same error for too small and too large and leaves real unset, so
    // strtod tells them apart: 1e-400 becomes 0, and 1e400 becomes infinity. It needs the
    // terminated copy because the token is a view into the text.
    n.real = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(n.real)) {
      // Going back to the start makes the message give the number's position rather than its end.
      at_ = start;
      SyntaxError("number overflow parsing '" + copy.substr(0, 40) + "'");
    }
  }
  return n;
}

// Must be called with at_ on the first character, as white space is not skipped here. At least one
// digit is required, so the token is never empty, which ReadNumber relies on when it looks at the
// first character. A leading zero ends the integer part: "012" stops after the 0, and the rest is
// left for whatever is read next.
void Reader::SkipNumberToken() {
  const std::size_t start = at_;
  const auto digit = [&](std::size_t k) { return k < text_.size() && text_[k] >= '0' && text_[k] <= '9'; };
  if (at_ < text_.size() && text_[at_] == '-') ++at_;
  if (!digit(at_)) SyntaxError("expected a value");
  if (text_[at_] == '0') {
    ++at_;
  } else {
    while (digit(at_)) ++at_;
  }
  if (at_ < text_.size() && text_[at_] == '.') {
    ++at_;
    if (!digit(at_)) SyntaxError("a number needs digits after its decimal point");
    while (digit(at_)) ++at_;
  }
  if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
    ++at_;
    if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
    if (!digit(at_)) SyntaxError("a number needs digits in its exponent");
    while (digit(at_)) ++at_;
  }
  (void)start;
}

// Decoding in full and dropping the result gives skipped strings the same escape and UTF-8 checks
// as strings that are read.
void Reader::SkipStringToken() {
  std::string scratch;
  ReadString(scratch);
}

std::string_view Reader::SkipValue() {
  SkipSpace();
  const std::size_t start = at_;
  // Iterative, with a stack of open containers, so hostile nesting cannot exhaust the call stack.
  std::vector<char> open;
  // True means that a value must start here; false means that one has just ended and a comma or a
  // closing bracket must follow. In {"a":[1,2]} the stack grows to two entries, 1 clears the flag,
  // the comma sets it, 2 clears it, and the two closing brackets empty the stack, which ends the
  // walk.
  bool expectValue = true;
  while (true) {
    if (expectValue) {
      const char c = Peek();
      if (c == '{' || c == '[') {
        // 512 containers may be open at once; opening the 513th throws.
        if (open.size() >= kMaxSkipDepth) SyntaxError("values nest too deeply");
        ++at_;
        open.push_back(c);
        // An empty container has to be closed here, because the other branches go on to demand a
        // key or a value.
        if (Peek() == (c == '{' ? '}' : ']')) {
          ++at_;
          open.pop_back();
          expectValue = false;
        } else if (c == '{') {
          SkipStringToken();
          Expect(':');
          continue;
        } else {
          continue;
        }
      } else if (c == '"') {
        SkipStringToken();
        expectValue = false;
      } else if (c == 't' && text_.substr(at_, 4) == "true") {
        at_ += 4;
        expectValue = false;
      } else if (c == 'f' && text_.substr(at_, 5) == "false") {
        at_ += 5;
        expectValue = false;
      } else if (c == 'n' && text_.substr(at_, 4) == "null") {
        at_ += 4;
        expectValue = false;
      } else {
        // Whatever is left must be a number, so a stray character or a misspelt word fails here as
        // "expected a value".
        const std::size_t numberStart = at_;
        SkipNumberToken();
        const std::string token(text_.substr(numberStart, at_ - numberStart));
        // A skipped number is held to the same limit as one that is read, so 1e400 is refused even
        // in an unknown member.
        if (!std::isfinite(std::strtod(token.c_str(), nullptr))) {
          at_ = numberStart;
          SyntaxError("number overflow parsing '" + token.substr(0, 40) + "'");
        }
        expectValue = false;
      }
    }
    // Reached with nothing open when the whole value is a scalar or an empty container.
    if (open.empty()) return text_.substr(start, at_ - start);
    const char close = open.back() == '{' ? '}' : ']';
    const char c = Peek();
    if (c == ',') {
      ++at_;
      if (open.back() == '{') {
        SkipStringToken();
        Expect(':');
      }
      // A value is now required, so "[1,]" fails on the closing bracket; in an object, the key
      // demanded just above rejects a trailing comma.
      expectValue = true;
    } else if (c == close) {
      ++at_;
      // The flag stays false, because the closed container counts as a finished value of its
      // parent.
      open.pop_back();
      if (open.empty()) return text_.substr(start, at_ - start);
    } else {
      SyntaxError(std::string("expected ',' or '") + close + "'");
    }
  }
}

// False means that the object was empty and its closing brace is already consumed, so the caller
// must not call NextMember. After true, at_ is before the first key.
bool Reader::BeginObject(const Path&) {
  Expect('{');
  if (TryConsume('}')) return false;
  return true;
}

// Call this once a member's value has been fully read. True promises only that a comma was
// consumed; in {"a":1,} it is the next ReadKey that fails.
bool Reader::NextMember() {
  const char c = Peek();
  if (c == ',') {
    ++at_;
    return true;
  }
  if (c == '}') {
    ++at_;
    return false;
  }
  SyntaxError("expected ',' or '}'");
}

// Follows the same contract as BeginObject: after false the closing bracket is gone and
// NextElement must not be called.
bool Reader::BeginArray(const Path&) {
  Expect('[');
  if (TryConsume(']')) return false;
  return true;
}

// Consumes exactly one separator: a comma leaves at_ ready for the next element, and a closing
// bracket ends the array.
bool Reader::NextElement() {
  const char c = Peek();
  if (c == ',') {
    ++at_;
    return true;
  }
  if (c == ']') {
    ++at_;
    return false;
  }
  SyntaxError("expected ',' or ']'");
}

}  // namespace sw::record_text
