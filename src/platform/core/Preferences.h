#pragma once
// The key-value preference store: settings, the crystal balance and unlocked products, by key, in an
// SQLite database in the persistent folder ("preferences.sqlite").
//
// Saving is explicit. Set and Delete change the store's in-memory view at once (every Get sees
// them), and Save writes all changes since the last Save to the database in one transaction.
// Changes not saved when the store is closed (destroyed, reopened, or the process ends) are
// dropped, never half-written: the file always holds the state of the last Save.
//
// Every Save also refreshes a last good copy beside the file ("<name>.last-good", through SQLite's
// backup API). A file that is not an SQLite database, fails PRAGMA integrity_check, or is not a
// preference store is moved aside to "<name>.damaged-<timestamp>" (kept for the player to recover)
// and the store starts again from the last good copy, or empty when there is none that is sound;
// the message log gets a warning and the player a launch notice.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace sw {

using PreferenceValue = std::variant<int, float, std::string>;

class PreferenceStore {
 public:
  using Value = PreferenceValue;

  // Opens the store at `path`, creating the file and its folder when missing. Throws IoError when
  // the file can be neither opened nor started afresh.
  explicit PreferenceStore(std::string path);
  // Closes the database; unsaved changes are dropped.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The store the game uses, at "<persistent folder>/preferences.sqlite". It follows
  // PersistentDirectory::Set: the first call after the folder changes reopens it there. The
  // reference stays valid for the whole run.
  static PreferenceStore& Instance();
  // Points Instance() at another file (tests, tools) and returns it; "" goes back to following the
  // persistent folder. Unsaved changes of the store it was on are dropped.
  static PreferenceStore& Reopen(const std::string& path = "");
  // "<persistent folder>/preferences.sqlite".
  static std::string DefaultPath();
  // "<path>.last-good".
  static std::string LastGoodPath(const std::string& path);

  // A Get of a missing key, or of a key holding another type, gives `fallback`.
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  void SetInt(std::string_view key, int value);
  // Throws std::invalid_argument for a value that is not finite.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every change since the last Save in one transaction. Throws IoError when the database
  // refuses the write; the changes then stay pending and the file keeps its previous state.
  void Save();
  bool HasUnsavedChanges() const;

  // Every key with its value, sorted by key (unsaved changes included).
  std::vector<std::pair<std::string, Value>> All() const;
  const std::string& Path() const { return path_; }

 private:
  PreferenceStore() = default;  // the closed store behind Instance() before it is first used
  static PreferenceStore& InstanceSlot();
  void OpenAt(const std::string& path);
  void Close();
  void Load();
  void KeepLastGoodCopy();
  // Copies a sound last good copy over the (moved-aside) store; false when there is none.
  bool RestoreLastGoodCopy();
  void Set(std::string_view key, Value value);

  mutable std::mutex mutex_;
  std::string path_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;  // the store as Get sees it
  std::set<std::string, std::less<>> changed_;        // keys set or deleted since the last Save
  bool clearedAll_ = false;                           // DeleteAll since the last Save
};

}  // namespace sw
