#pragma once
// The write-ahead journal that makes a change of several player files and preference keys one
// change: a purchase (plane file and money), a sale (plane deletion and refund), a level reward
// (progress and crystals).
//
// Apply writes the whole intended change to "Journal.json" in the player's folder (one atomic
// write), then carries out each step, then removes the journal. Every step states its result
// (a file's whole new text, its deletion, a key's new value), never a difference, so a step
// applied twice has the effect of applying it once. A game killed at any point leaves either no
// journal (the change is wholly done, or not begun) or a journal that RollForward, at the next
// launch, completes. So the player has the state before or the state after, never half.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Record.h"

namespace sw {

// One file of the change, by its path inside the player's folder ("SavedPlanes/Hawk.json").
struct JournalFileStep {
  std::string Path;
  bool Delete = false;  // delete the file; otherwise write Text as its whole content
  std::string Text;
  SW_RECORD(Path, Delete, Text)
};

// One integer preference key and the value it ends with.
struct JournalPreferenceStep {
  std::string Key;
  int Value = 0;
  SW_RECORD(Key, Value)
};

struct JournalRecord {
  std::string What;  // for the log: "Buying Hawk"
  std::vector<JournalFileStep> Files;
  std::vector<JournalPreferenceStep> Preferences;
  SW_RECORD(What, Files, Preferences)
};

namespace ChangeJournal {

inline constexpr std::string_view kFileName = "Journal.json";

// The journal's path in the player's folder.
std::string Path();

// The step that writes `absolutePath` (a file inside the player's folder) with `text`, or deletes
// it. Throws IoError for a path outside the folder.
JournalFileStep WriteStep(const std::string& absolutePath, std::string text);
JournalFileStep DeleteStep(const std::string& absolutePath);

// Makes the change as one: journal, steps in order (files, then preference keys, saved once),
// journal removed. When the journal cannot be written nothing changes and the error propagates.
// When a step fails, the steps already made are put back as they were and the journal removed, so
// the error leaves the state before; only if putting back fails too does the journal stay, and
// the next launch completes the change instead.
void Apply(const JournalRecord& change);

// At launch, before anything reads the player's files: completes a change that a killed game
// left in the journal and removes it. Returns what it completed ("" when there was nothing). A
// journal that cannot be read is moved aside to "Journal.json.damaged" and logged; a step naming
// a path outside the folder is refused and the journal kept aside the same way.
std::string RollForward();

}  // namespace ChangeJournal
}  // namespace sw
