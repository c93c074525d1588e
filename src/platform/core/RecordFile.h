#pragma once
// The one checked way in for every record file a player, a modder or a download may have put in
// the game's reach: plane, catalogue and player-data files, scenes, templates, input scripts.
//
// The text is read only from a regular file (never a FIFO, device or socket, which could hang or
// exhaust the game) of a bounded size, and a file of the player's folder or of the built-in
// resources must still lie inside that folder once its links are followed. JSON text is refused
// when it nests deeper than a limit, checked in one pass without recursion, so no parser or
// message formatter downstream can overflow the stack.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Record.h"
#include "platform/core/RecordText.h"

namespace sw {

// The largest record file the game reads (plane files of the largest planes are well under 1 MiB).
inline constexpr std::size_t kMaxRecordFileBytes = std::size_t{16} << 20;
// The deepest nesting of arrays and objects a JSON text may have; the game's own files nest
// fewer than 20 levels.
inline constexpr int kMaxJsonDepth = 256;

// "'text'", the quoting of names and values in every message about a file.
std::string Quoted(std::string_view text);

// The whole text of a record file, checked as above. Throws IoError naming the path and the fault.
std::string ReadRecordFileText(const std::string& path, std::size_t maxBytes = kMaxRecordFileBytes);

// Throws RecordError "<what> nests arrays and objects deeper than <maxDepth> levels" when the
// text does. Strings are skipped correctly; other syntax is left to the parser.
void CheckJsonNesting(std::string_view text, int maxDepth, const std::string& what);

// How the messages of one kind of record file read.
struct RecordFileKind {
  std::string_view title;       // "Plane file": messages start "Plane file 'Foo.json'"
  std::string_view damaged;     // appended to a parse error: "; the file is damaged or not a plane file"
  std::string_view unreadable;  // after the title for a number the parser cannot hold
};

// The one reader of checked record files: parses `text` with `parse(text, what)`, turns every
// parse failure into `Error` with the kind's wording, then runs `validate(record, fileName)`,
// which throws `Error` itself.
template <class Error, class T, class Parse, class Validate>
T ReadCheckedRecord(std::string_view text, std::string_view fileName, const RecordFileKind& kind,
                    Parse&& parse, Validate&& validate) {
  const std::string what = std::string(kind.title) + " " + Quoted(fileName);
  T record{};
  try {
    record = parse(text, what);
  } catch (const RecordError& e) {
    throw Error(std::string(e.what()) + std::string(kind.damaged));
  } catch (const Json::exception& e) {  // numbers too large for the parser, for example 1e400
    throw Error(what + std::string(kind.unreadable) + " (" + e.what() + ")");
  }
  validate(record, fileName);
  return record;
}

// The same, parsed by ReadRecordText (ReadRecord's rules, without building a JSON document).
template <class Error, class T, class Validate>
T ReadCheckedRecordText(std::string_view text, std::string_view fileName, const RecordFileKind& kind,
                        Validate&& validate) {
  return ReadCheckedRecord<Error, T>(
      text, fileName, kind,
      [](std::string_view t, const std::string& what) { return ReadRecordText<T>(t, what); },
      std::forward<Validate>(validate));
}

}  // namespace sw
