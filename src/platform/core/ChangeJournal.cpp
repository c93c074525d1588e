/*
 * Carries out a change of several files and integer preferences in a fixed order: check the steps,
 * capture what they replace, write the journal, apply, delete the journal. Checking and capturing
 * come first because they can throw, and at that point no player file has been touched. Completion
 * at launch uses the same check and the same two apply helpers, but captures nothing, since it
 * only goes forward. Undo feeds captured text back through the file helper as ordinary steps.
 */
#include "platform/core/ChangeJournal.h"

#include <exception>
#include <optional>

#include "platform/core/LaunchNotices.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Storage.h"

namespace sw::ChangeJournal {
namespace {

// Both tests on the folder's end matter. With folder "/d/p", "/d/p/a.json" gives "a.json", while
// "/d/p2/a.json" shares the prefix but has '2' where the slash must be, and throws. The size test
// keeps that index in range and refuses "/d/p/", so the result has at least one character.
std::string RelativeInFolder(const std::string& absolutePath) {
  const std::string& folder = PersistentDirectory::Path();
  if (absolutePath.size() <= folder.size() + 1 || absolutePath.compare(0, folder.size(), folder) != 0 ||
      absolutePath[folder.size()] != '/')
    throw IoError(absolutePath,
                  "is not inside the player's folder '" + folder + "'; it cannot be journalled");
  std::string relative = absolutePath.substr(folder.size() + 1);
  if (!fs::IsSafeRelativePath(relative)) throw IoError(absolutePath, "cannot be journalled");
  return relative;
}

// Also runs on a journal read back from disk, whose paths have not passed through
// RelativeInFolder. The journal's own name is refused because such a step would overwrite or
// delete the record while it is still needed.
void CheckSteps(const JournalRecord& change) {
  for (const auto& step : change.Files)
    if (step.Path.empty() || !fs::IsSafeRelativePath(step.Path) || step.Path == kFileName)
      throw IoError(Path(), "names the file " + Quoted(step.Path) + ", which is not a player file");
  for (const auto& step : change.Preferences)
    if (step.Key.empty()) throw IoError(Path(), "names an empty preference key");
}

void ApplyFile(const JournalFileStep& step) {
  const std::string path = PersistentDirectory::File(step.Path);
  if (step.Delete) {
    fs::Delete(path);
    return;
  }
  // A step may name a file in a subfolder that does not exist yet, so the parent is created before
  // the write.
  if (const auto slash = path.rfind('/'); slash != std::string::npos)
    fs::CreateDirectories(path.substr(0, slash));
  fs::WriteTextAtomic(path, step.Text);
}

void ApplyPreferences(const std::vector<JournalPreferenceStep>& steps) {
  if (steps.empty()) return;
  PreferenceStore& store = PreferenceStore::Instance();
  for (const auto& step : steps) store.SetInt(step.Key, step.Value);
  store.Save();
}

// What each step replaces, to put back when a later step fails.
struct Before {
  // Both lists run parallel to the record's steps, index for index. An empty optional means the
  // file or key did not exist, so undoing the step deletes it.
  std::vector<std::optional<std::string>> files;
  std::vector<std::optional<int>> preferences;
};

Before Capture(const JournalRecord& change) {
  Before before;
  for (const auto& step : change.Files) {
    const std::string path = PersistentDirectory::File(step.Path);
    before.files.push_back(fs::Exists(path) ? std::optional(ReadRecordFileText(path)) : std::nullopt);
  }
  const PreferenceStore& store = PreferenceStore::Instance();
  for (const auto& step : change.Preferences)
    before.preferences.push_back(store.HasKey(step.Key) ? std::optional(store.GetInt(step.Key))
                                                        : std::nullopt);
  return before;
}

// Restores every preference, however far the change got: setting an untouched key to its captured
// value does no harm. Files are undone only up to `filesDone`.
void PutBack(const JournalRecord& change, const Before& before, std::size_t filesDone) {
  PreferenceStore& store = PreferenceStore::Instance();
  for (std::size_t i = 0; i < change.Preferences.size(); ++i) {
    if (before.preferences[i])
      store.SetInt(change.Preferences[i].Key, *before.preferences[i]);
    else
      store.DeleteKey(change.Preferences[i].Key);
  }
  if (store.HasUnsavedChanges()) store.Save();
  // Counts down with an unsigned index: the test comes before the decrement, so 2 visits 1 then 0,
  // and 0 visits nothing.
  for (std::size_t i = filesDone; i-- > 0;) {
    JournalFileStep undo;
    undo.Path = change.Files[i].Path;
    undo.Delete = !before.files[i].has_value();
    if (before.files[i]) undo.Text = *before.files[i];
    ApplyFile(undo);
  }
}

}  // namespace

std::string Path() {
  return PersistentDirectory::File(kFileName);
}

JournalFileStep WriteStep(const std::string& absolutePath, std::string text) {
  JournalFileStep step;
  step.Path = RelativeInFolder(absolutePath);
  step.Text = std::move(text);
  return step;
}

JournalFileStep DeleteStep(const std::string& absolutePath) {
  JournalFileStep step;
  step.Path = RelativeInFolder(absolutePath);
  step.Delete = true;
  return step;
}

void Apply(const JournalRecord& change) {
  CheckSteps(change);
  const Before before = Capture(change);
  const std::string journal = Path();
  // Must come before the first step: from here on a killed game leaves a record that RollForward
  // can finish.
  fs::WriteTextAtomic(journal, WriteRecord(change));
  std::size_t filesDone = 0;
  try {
    for (const auto& step : change.Files) {
      ApplyFile(step);
      // Counted only after the step returns, so a step that throws is not among those undone.
      ++filesDone;
    }
    ApplyPreferences(change.Preferences);
  } catch (const std::exception& failure) {
    try {
      PutBack(change, before, filesDone);
      // Reached only when everything was put back. A journal left here would make the next launch
      // carry out a change the caller was told had failed.
      fs::Delete(journal);
    } catch (const std::exception& e) {
      Log::Error(change.What + " failed half-way (" + failure.what() + ") and could not be put back (" +
                 e.what() + "); the next launch completes it");
    }
    // The inner handler has ended by now, so this rethrows the step's own failure, not the one
    // from putting back.
    throw;
  }
  fs::Delete(journal);
}

std::string RollForward() {
  const std::string journal = Path();
  if (!fs::Exists(journal)) return "";
  JournalRecord change;
  try {
    change = ReadRecord<JournalRecord>(ReadRecordFileText(journal), Quoted(std::string(kFileName)));
    // Inside the try, so a journal that parses but names a forbidden path is moved aside like an
    // unreadable one.
    CheckSteps(change);
  } catch (const std::exception& e) {
    const std::string aside = journal + ".damaged";
    Log::Error(std::string("The unfinished change in the journal cannot be completed: ") + e.what() +
               "; the journal was moved to '" + aside + "'");
    fs::Rename(journal, aside);
    return "";
  }
  // Outside the try: an error here propagates with the journal still in place, and the next call
  // starts again from the first step.
  for (const auto& step : change.Files) ApplyFile(step);
  ApplyPreferences(change.Preferences);
  fs::Delete(journal);
  Log::Info(change.What + ": interrupted last time, completed now");
  LaunchNotices::Add((change.What.empty() ? std::string("A change") : change.What) +
                     " was cut short when the game last stopped; it has now been completed.");
  return change.What.empty() ? std::string("an unfinished change") : change.What;
}

}  // namespace sw::ChangeJournal
