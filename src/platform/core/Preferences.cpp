/*
 * Keeps preferences in memory and mirrors them to an SQLite table. OpenAt loads the whole table
 * into values_; after that the getters and setters touch only memory, and changed_ and clearedAll_
 * record what Save must replay in one transaction. Two exception types steer recovery:
 * DamagedStore makes OpenAt move the file aside and restore the copy, while IoError leaves the
 * file where it is and reaches the caller. Instance and Reopen manage one shared store under
 * g_instanceMutex, which is taken before the store's own mutex_.
 */
#include "platform/core/Preferences.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/core/LaunchNotices.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace sw {
namespace {

// The file is not a usable preference store; it is moved aside and a fresh one started.
class DamagedStore : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT, so the variants of damage are recognised too.
bool IsDamageCode(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Throws DamagedStore when SQLite says the file is damaged, else IoError.
[[noreturn]] void Fail(sqlite3* db, const std::string& path, const std::string& what) {
  // Code and message describe the connection's latest failure, so Fail has to run before any other
  // SQLite call on db.
  const int code = sqlite3_extended_errcode(db);
  const std::string message = what + ": " + sqlite3_errmsg(db);
  if (IsDamageCode(code)) throw DamagedStore(message);
  throw IoError(path, "preference store: " + message);
}

// Owns one prepared statement and finalizes it on every exit, including exceptions. It keeps a
// reference to the path, not a copy, so the string passed in must outlive it.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& path, const char* sql) : db_(db), path_(path) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
      Fail(db, path, std::string("cannot prepare \"") + sql + "\"");
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* Get() const { return statement_; }
  // Runs one step; true when a row is ready.
  bool Step(const char* what) {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, path_, what);
  }
  void BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the text need not live until the statement
    // is stepped.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // The variant holds one type, so one branch binds. The type bound is the type stored, and Load
  // relies on it to choose the variant's type again.
  void BindValue(int index, const PreferenceValue& value) {
    if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int64(statement_, index, *i);
    if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(statement_, index, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) BindText(index, *s);
  }
  std::string ColumnText(int index) const {
    // The text must be fetched before sqlite3_column_bytes, which then gives the length of that
    // UTF-8 form; using the length keeps embedded zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
  }
  void Reset() {
    // Resetting alone keeps the old bindings, so they are cleared separately before the next key
    // reuses the statement.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

 private:
  sqlite3* db_;
  const std::string& path_;
  sqlite3_stmt* statement_ = nullptr;
};

void Execute(sqlite3* db, const std::string& path, const char* sql) {
  Statement statement(db, path, sql);
  while (statement.Step(sql)) {
  }
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%S", &local);
  return buffer;
}

// Moves the damaged file out of the way, keeping it. Returns its new name.
std::string MoveAside(const std::string& path) {
  std::string target = path + ".damaged-" + Timestamp();
  // A second damaged file within the same second gets "-2", the next "-3", so an earlier one is
  // not overwritten.
  for (int n = 2; fs::Exists(target); ++n)
    target = path + ".damaged-" + Timestamp() + "-" + std::to_string(n);
  fs::Rename(path, target);
  return target;
}

// The integrity check's findings on one line, shortened for the log.
std::string Summary(std::string findings) {
  constexpr std::size_t kMaxLength = 160;  // characters
  const auto prefix = std::string("*** in database main ***\n");
  // The prefix ends in a newline, so it has to be removed before newlines become semicolons.
  if (findings.rfind(prefix, 0) == 0) findings.erase(0, prefix.size());
  std::replace(findings.begin(), findings.end(), '\n', ';');
  if (findings.size() > kMaxLength) findings = findings.substr(0, kMaxLength) + "...";
  return findings;
}

std::mutex g_instanceMutex;
// True while Instance() uses the persistent folder; false after Reopen was given a path of its
// own.
bool g_instanceFollowsPersistentDirectory = true;

}  // namespace

PreferenceStore::PreferenceStore(std::string path) {
  OpenAt(path);
}

PreferenceStore::~PreferenceStore() {
  Close();
}

// Takes no lock, because OpenAt calls it with the non-recursive mutex_ already held. path_
// survives, which lets Instance() reopen the same file.
void PreferenceStore::Close() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  values_.clear();
  changed_.clear();
  clearedAll_ = false;
}

void PreferenceStore::OpenAt(const std::string& path) {
  std::lock_guard lock(mutex_);
  Close();
  path_ = path;
  // "a/b.sqlite" creates "a"; a bare file name or one directly under the root needs no folder.
  if (const auto slash = path.rfind('/'); slash != std::string::npos && slash > 0)
    fs::CreateDirectories(path.substr(0, slash));
  try {
    Load();
  } catch (const IoError&) {
    Close();
    throw;
  } catch (const DamagedStore& damage) {
    // The connection is closed before the rename, and the rename comes before the restore, which
    // writes a new file at the path just vacated.
    Close();
    const std::string movedTo = MoveAside(path);
    const bool restored = RestoreLastGoodCopy();
    Log::Warning("Preference store '" + path + "' is damaged (" + damage.what() + "); it was moved to '" +
                 movedTo +
                 (restored ? "' and its last good copy was restored" : "' and a fresh store was started"));
    // With no slash in the name, rfind gives npos and npos + 1 wraps to 0, so the whole name is
    // shown.
    LaunchNotices::Add(restored
                           ? "Your settings, crystals and crystal purchases were damaged on disk and have "
                             "been restored from their last good copy."
                           : "Your settings, crystals and crystal purchases were damaged on disk and could "
                             "not be restored; they start afresh. The damaged file was kept as '" +
                                 movedTo.substr(movedTo.rfind('/') + 1) + "'.");
    // Recovery is tried once: damage found on this second load becomes an IoError instead of
    // another round of moving files.
    try {
      Load();
    } catch (const DamagedStore& again) {
      Close();
      throw IoError(path, std::string("preference store: cannot start a fresh store: ") + again.what());
    }
  }
}

// Expects a closed store with empty values_, since emplace would not replace an existing key. Runs
// with mutex_ held.
void PreferenceStore::Load() {
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails; the message is read from it
    // before Close releases it.
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    Close();
    throw IoError(path_, "cannot open the preference store: " + message);
  }
  sqlite3_busy_timeout(db_, 2000);  // ms to wait for another process holding the file
  if (fs::InScratchFolder(path_)) sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);

  {
    // The block finalizes the check before the table is created. A healthy database answers with
    // the single row "ok"; otherwise the first row already describes a problem.
    Statement check(db_, path_, "PRAGMA integrity_check");
    if (!check.Step("integrity check")) throw DamagedStore("integrity check gave no answer");
    const std::string verdict = check.ColumnText(0);
    if (verdict != "ok") throw DamagedStore("integrity check: " + Summary(verdict));
  }
  // The value column has no declared type, so SQLite stores integers, reals and text as bound,
  // without converting them.
  Execute(db_, path_,
          "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");

  // A database whose table has other columns is somebody else's file, not a preference store.
  std::optional<Statement> query;
  try {
    // Preparing is enough to reveal missing columns. SQLite reports that as an ordinary error,
    // hence an IoError, which is turned into damage here so that OpenAt moves the file aside.
    query.emplace(db_, path_, "SELECT key, value FROM preferences");
  } catch (const IoError&) {
    throw DamagedStore(std::string("not a preference store: ") + sqlite3_errmsg(db_));
  }
  Statement& rows = *query;
  while (rows.Step("cannot read the preferences")) {
    std::string key = rows.ColumnText(0);
    switch (sqlite3_column_type(rows.Get(), 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_column_int64(rows.Get(), 1);
        // SQLite integers have 64 bits: 3000000000 exceeds the int maximum of 2147483647 and is
        // skipped rather than truncated. The row stays in the file until the key is set again or
        // DeleteAll is saved.
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
          Log::Warning("Preference '" + key + "' in '" + path_ + "' is out of range and was ignored");
          continue;
        }
        values_.emplace(std::move(key), static_cast<int>(i));
        break;
      }
      case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(rows.Get(), 1);
        // Written as a negated comparison so that NaN fails it as well as values beyond float
        // range, such as 1e39.
        if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) {
          Log::Warning("Preference '" + key + "' in '" + path_ + "' is out of range and was ignored");
          continue;
        }
        values_.emplace(std::move(key), static_cast<float>(d));
        break;
      }
      case SQLITE_TEXT:
        values_.emplace(std::move(key), rows.ColumnText(1));
        break;
      default:
        Log::Warning("Preference '" + key + "' in '" + path_ + "' has no usable value and was ignored");
    }
  }
}

std::string PreferenceStore::LastGoodPath(const std::string& path) {
  return path + ".last-good";
}

void PreferenceStore::KeepLastGoodCopy() {
  // The copy is a convenience: a failure only leaves the previous copy in place. It is written
  // without waiting for the disk; a copy torn by a power cut fails its integrity check and is
  // not used.
  if (path_.empty()) return;  // a private temporary store
  sqlite3* copy = nullptr;
  const std::string target = LastGoodPath(path_);
  if (sqlite3_open_v2(target.c_str(), &copy,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                      nullptr) == SQLITE_OK) {
    sqlite3_exec(copy, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main")) {
      // -1 copies all remaining pages in one step; finishing an incomplete backup rolls the target
      // back.
      sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
    }
  }
  // Also needed after a failed open, which can still leave a handle; closing null does nothing.
  sqlite3_close_v2(copy);
}

bool PreferenceStore::RestoreLastGoodCopy() {
  const std::string source = LastGoodPath(path_);
  if (!fs::Exists(source)) return false;
  sqlite3* copy = nullptr;
  sqlite3* fresh = nullptr;
  bool restored = false;
  if (sqlite3_open_v2(source.c_str(), &copy, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) ==
      SQLITE_OK) {
    // The copy is checked, through a read-only connection, before anything is written at path_.
    bool sound = false;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(copy, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      sound = verdict != nullptr && std::string_view(verdict) == "ok";
    }
    sqlite3_finalize(check);
    if (sound && sqlite3_open_v2(path_.c_str(), &fresh,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                                 nullptr) == SQLITE_OK) {
      if (sqlite3_backup* backup = sqlite3_backup_init(fresh, "main", copy, "main")) {
        restored = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        // Finish stands first in the condition so that it runs even when the step failed; success
        // needs both results.
        restored = sqlite3_backup_finish(backup) == SQLITE_OK && restored;
      }
    }
  }
  sqlite3_close_v2(fresh);
  sqlite3_close_v2(copy);
  if (!restored) {
    ::unlink(path_.c_str());  // a half-restored file: start empty instead
    Log::Warning("Preference store '" + path_ + "': its last good copy '" + source + "' cannot be used");
  }
  return restored;
}

// One static object that is reopened in place and never replaced, which keeps references from
// Instance() valid.
PreferenceStore& PreferenceStore::InstanceSlot() {
  static PreferenceStore store;
  return store;
}

std::string PreferenceStore::DefaultPath() {
  return PersistentDirectory::File("preferences.sqlite");
}

PreferenceStore& PreferenceStore::Instance() {
  std::lock_guard lock(g_instanceMutex);
  PreferenceStore& store = InstanceSlot();
  if (g_instanceFollowsPersistentDirectory) {
    const std::string path = DefaultPath();
    // A null db_ also covers an earlier open that failed, so the next call tries again.
    if (store.db_ == nullptr || store.path_ != path) store.OpenAt(path);
  } else if (store.db_ == nullptr) {
    store.OpenAt(store.path_);
  }
  return store;
}

PreferenceStore& PreferenceStore::Reopen(const std::string& path) {
  std::lock_guard lock(g_instanceMutex);
  // Recorded before opening, so if OpenAt throws, the next Instance() call retries the file chosen
  // here.
  g_instanceFollowsPersistentDirectory = path.empty();
  PreferenceStore& store = InstanceSlot();
  store.OpenAt(path.empty() ? DefaultPath() : path);
  return store;
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // Types are not converted: a key stored as the int 3 gives GetFloat its fallback, and the
  // reverse.
  const int* value = std::get_if<int>(&it->second);
  return value != nullptr ? *value : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* value = std::get_if<float>(&it->second);
  return value != nullptr ? *value : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value != nullptr ? *value : std::string(fallback);
}

void PreferenceStore::Set(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), std::move(value));
  // Only the key is recorded, so setting it three times costs one write of the latest value at
  // Save.
  changed_.emplace(key);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  Set(key, value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  // SQLite turns a NaN into NULL, which the NOT NULL column would refuse, failing the whole Save;
  // an infinity would be skipped by the next Load.
  if (!std::isfinite(value))
    throw std::invalid_argument("Preference '" + std::string(key) + "': " + std::to_string(value) +
                                " is not a finite number and cannot be stored");
  Set(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  // Deleting an absent key leaves nothing pending.
  if (it == values_.end()) return;
  values_.erase(it);
  changed_.emplace(key);
}

void PreferenceStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  // Wiping the table covers all earlier changes. Keys set afterwards are recorded anew and written
  // after the wipe.
  changed_.clear();
  clearedAll_ = true;
}

bool PreferenceStore::HasUnsavedChanges() const {
  std::lock_guard lock(mutex_);
  return clearedAll_ || !changed_.empty();
}

void PreferenceStore::Save() {
  std::lock_guard lock(mutex_);
  if (!clearedAll_ && changed_.empty()) return;
  if (db_ == nullptr) throw IoError(path_, "cannot save the preference store: it is not open");
  try {
    // IMMEDIATE takes the write lock at once, so a competing process is waited for here, up to the
    // busy timeout, and not halfway through the writes. A failure here needs no rollback.
    Execute(db_, path_, "BEGIN IMMEDIATE");
  } catch (const DamagedStore& e) {
    throw IoError(path_, std::string("cannot save the preference store: ") + e.what());
  }
  try {
    if (clearedAll_) Execute(db_, path_, "DELETE FROM preferences");
    Statement upsert(db_, path_, "INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)");
    Statement remove(db_, path_, "DELETE FROM preferences WHERE key = ?1");
    for (const std::string& key : changed_) {
      const auto it = values_.find(key);
      // A changed key without a value was deleted: after setting "a" and deleting "b", "a" goes to
      // the upsert and "b" to the remove.
      Statement& statement = it != values_.end() ? upsert : remove;
      statement.BindText(1, key);
      if (it != values_.end()) statement.BindValue(2, it->second);
      statement.Step("cannot write a preference");
      statement.Reset();
    }
    fs::testing::SyncPoint();
    Execute(db_, path_, "COMMIT");
  } catch (const IoError&) {
    // Both statements were finalized by unwinding before this runs. The rollback's own result is
    // ignored so that the original error is the one reported.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  } catch (const DamagedStore& e) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw IoError(path_, std::string("cannot save the preference store: ") + e.what());
  }
  // Reached only after COMMIT succeeded; a failed Save keeps its pending marks for the next
  // attempt.
  changed_.clear();
  clearedAll_ = false;
  KeepLastGoodCopy();
}

std::vector<std::pair<std::string, PreferenceValue>> PreferenceStore::All() const {
  std::lock_guard lock(mutex_);
  return {values_.begin(), values_.end()};
}

}  // namespace sw
