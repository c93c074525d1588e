/*
 * Checks a store of typed preferences, kept under string keys in a SQLite file. Changes can be
 * read back at once but reach the file only through Save, so many tests write in an inner block,
 * let the store close, and open the same path again to see what lasted. Another group damages the
 * file and expects it to be moved aside, with the values restored from the last good copy or the
 * store started empty. The log, the launch notices, the persistent folder and the store's single
 * instance are shared by the whole process, so tests that touch them clear or reset them.
 */
#include "platform/core/Preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/core/LaunchNotices.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"

namespace sw {
namespace {

using test::TempFolder;

class PreferencesTest : public ::testing::Test {
 protected:
  // Each call opens another store on the same file; it closes when the returned pointer is
  // dropped.
  std::unique_ptr<PreferenceStore> Open() { return std::make_unique<PreferenceStore>(path); }

  TempFolder temp;
  // Built from temp, so temp has to stay declared above it: members are initialized in the order
  // of their declaration.
  std::string path = temp.File("preferences.sqlite");
};

TEST_F(PreferencesTest, ValuesOfEachTypeSurviveReopeningAfterSave) {
  using namespace std::string_literals;
  // Values at the edges of their types: both ends of int, the smallest and largest floats, a
  // negative zero and an empty string. The last text needs its s suffix, because a plain literal
  // would end at the nul inside it.
  const std::vector<std::pair<std::string, PreferenceValue>> values = {
      {"CrystalCurrency", 10},
      {"Lowest", std::numeric_limits<int>::min()},
      {"Highest", std::numeric_limits<int>::max()},
      {"MasterVolume", 0.1f},
      {"Tiny", 1e-45f},
      {"Huge", std::numeric_limits<float>::max()},
      {"NegativeZero", -0.0f},
      {"Empty", std::string()},
      {"Text", "Ünïcode \xf0\x9f\x9b\xa9 and a nul \0 inside"s},
  };
  {
    auto store = Open();
    for (const auto& [key, value] : values) {
      if (auto* i = std::get_if<int>(&value)) store->SetInt(key, *i);
      if (auto* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
      if (auto* s = std::get_if<std::string>(&value)) store->SetString(key, *s);
    }
    store->Save();
  }
  auto store = Open();
  // All() lists the values by key, so the expected ones are sorted the same way before the two
  // lists are compared side by side.
  auto sorted = values;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto all = store->All();
  ASSERT_EQ(all.size(), sorted.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].first, sorted[i].first);
    // Stops the test on a changed type, since std::get below would throw if the expected value
    // were not a float.
    ASSERT_EQ(all[i].second.index(), sorted[i].second.index()) << all[i].first;
    if (auto* f = std::get_if<float>(&all[i].second)) {
      const float expected = std::get<float>(sorted[i].second);
      // Compared as bytes, because -0.0 == 0.0 would hide a lost sign.
      EXPECT_EQ(std::memcmp(f, &expected, sizeof(float)), 0) << all[i].first << " " << *f;
    } else {
      EXPECT_EQ(all[i].second, sorted[i].second) << all[i].first;
    }
  }
  EXPECT_EQ(store->GetInt("CrystalCurrency"), 10);
  EXPECT_EQ(store->GetFloat("MasterVolume"), 0.1f);
  EXPECT_EQ(store->GetString("Text"), std::get<std::string>(values.back().second));
}

TEST_F(PreferencesTest, MissingKeysAndOtherTypesGiveTheFallback) {
  auto store = Open();
  store->SetInt("InvertYAxis", 1);
  store->SetFloat("MasterVolume", 0.5f);
  EXPECT_EQ(store->GetInt("Missing", 7), 7);
  // A stored int is not converted when asked for as a float: the key holds 1, yet the answer is
  // the fallback 2.5.
  EXPECT_EQ(store->GetFloat("InvertYAxis", 2.5f), 2.5f);
  EXPECT_EQ(store->GetInt("MasterVolume", -1), -1);
  EXPECT_EQ(store->GetString("InvertYAxis", "none"), "none");

  store->SetString("InvertYAxis", "yes");  // a key takes the type of its last value
  EXPECT_EQ(store->GetInt("InvertYAxis", 0), 0);
  EXPECT_EQ(store->GetString("InvertYAxis"), "yes");
}

TEST_F(PreferencesTest, NonFiniteFloatsAreRefused) {
  auto store = Open();
  store->SetFloat("MasterVolume", 0.5f);
  // Neither value may reach the store. The error has to name the key, and the 0.5 set before must
  // still be there afterwards.
  for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
    try {
      store->SetFloat("MasterVolume", bad);
      FAIL();
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("MasterVolume"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(store->GetFloat("MasterVolume"), 0.5f);
}

TEST_F(PreferencesTest, DeletedKeysStayDeletedAfterSave) {
  {
    auto store = Open();
    store->SetInt("FirstTimeAppLaunchPerformed", 1);
    store->SetInt("Product.Wing", 1);
    store->Save();
    // The key is already in the file, so this deletion has to be saved as well; the second Save
    // below carries it out.
    store->DeleteKey("Product.Wing");
    // Deleting a key that does not exist is not an error.
    store->DeleteKey("NeverThere");
    EXPECT_FALSE(store->HasKey("Product.Wing"));
    EXPECT_TRUE(store->HasKey("FirstTimeAppLaunchPerformed"));
    store->Save();
  }
  auto store = Open();
  EXPECT_FALSE(store->HasKey("Product.Wing"));
  EXPECT_TRUE(store->HasKey("FirstTimeAppLaunchPerformed"));
  EXPECT_FALSE(store->HasUnsavedChanges());
  // A deletion that removes nothing leaves the store without unsaved changes, so it gives no
  // reason to save.
  store->DeleteKey("NeverThere");
  EXPECT_FALSE(store->HasUnsavedChanges());
}

TEST_F(PreferencesTest, DeleteAllThenSetKeepsOnlyTheNewKeys) {
  {
    auto store = Open();
    store->SetInt("A", 1);
    store->SetInt("B", 2);
    store->Save();
    // The clearing and the new key go into one Save, and their order matters: clearing last would
    // lose C, and not clearing the file would bring back A and B.
    store->DeleteAll();
    store->SetInt("C", 3);
    EXPECT_FALSE(store->HasKey("A"));
    store->Save();
  }
  const auto all = Open()->All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].first, "C");
  EXPECT_EQ(all[0].second, PreferenceValue(3));
}

TEST_F(PreferencesTest, UnsavedChangesAreSeenUntilCloseAndThenDropped) {
  {
    auto store = Open();
    store->SetInt("CrystalCurrency", 10);
    store->Save();
    store->SetInt("CrystalCurrency", 500);
    store->SetInt("Product.Jet", 1);
    // Also drops the Product.Jet set just above, though it was never saved, which is why it is set
    // again.
    store->DeleteAll();
    store->SetInt("Product.Jet", 1);
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("Product.Jet"), 1);
    EXPECT_FALSE(store->HasKey("CrystalCurrency"));
  }
  auto store = Open();
  // The file still holds the state of the one Save: 10, not 500. The clearing and the new key went
  // away with the closed store.
  EXPECT_EQ(store->GetInt("CrystalCurrency"), 10);
  EXPECT_FALSE(store->HasKey("Product.Jet"));
}

TEST_F(PreferencesTest, HostileKeysAndValuesAreStoredLiterally) {
  // Quotes, pieces of SQL, wildcards and an empty key. They come back unchanged only if keys and
  // values are never pasted into the text of a statement.
  const std::vector<std::string> keys = {
      "'; DROP TABLE preferences; --",
      "Robert'); DELETE FROM preferences WHERE ('1'='1",
      "\"quoted\" key",
      "%_*?",
      "",
  };
  {
    auto store = Open();
    store->SetInt("CrystalCurrency", 10);
    for (const std::string& key : keys) store->SetString(key, key + "' OR '1'='1");
    store->Save();
    store->DeleteKey("%_*?");  // must not act as a pattern
    store->Save();
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("CrystalCurrency"), 10);
  for (const std::string& key : keys) {
    if (key == "%_*?") {
      EXPECT_FALSE(store->HasKey(key));
    } else {
      EXPECT_EQ(store->GetString(key), key + "' OR '1'='1") << key;
    }
  }
  // Five keys less the deleted one, plus CrystalCurrency, makes five again. A deletion by pattern
  // would have left fewer.
  EXPECT_EQ(store->All().size(), keys.size());
}

// Ways a preference file gets damaged; each is moved aside and a fresh store is started.
struct Damage {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; the path is all
  // they get.
  void (*apply)(const std::string& path);
};

// Writes at least 400 x 100 = 40,000 bytes of values, enough to spread over many pages of the
// file. The store closes on return, so callers can then work on the raw bytes.
void FillStore(const std::string& path) {
  PreferenceStore store(path);
  for (int i = 0; i < 400; ++i)
    store.SetString("Key" + std::to_string(i), std::string(100, char('a' + i % 26)));
  store.Save();
}

const Damage kDamages[] = {
    {"NotADatabase",
     [](const std::string& path) { fs::WriteText(path, "this is a plane file, not a store"); }},
    {"Truncated",
     [](const std::string& path) {
       FillStore(path);
       const std::string bytes = fs::ReadText(path);
       // Keeping the first half leaves the file's header in place, so it still looks like a
       // database at its start but lacks much of its content.
       fs::WriteText(path, bytes.substr(0, bytes.size() / 2));
     }},
    {"GarbagePages",
     [](const std::string& path) {
       FillStore(path);
       std::string bytes = fs::ReadText(path);
       // Starts at the second block of 4096 bytes, so the header stays readable. In each later
       // block the bytes from 16 up to 200 are overwritten, 184 in all.
       for (std::size_t i = 4096; i < bytes.size(); i += 4096)
         for (std::size_t j = i + 16; j < i + 200 && j < bytes.size(); ++j) bytes[j] = char(0xA5);
       fs::WriteText(path, bytes);
     }},
    {"SomebodyElsesDatabase",
     [](const std::string& path) {
       // A sound SQLite file whose "preferences" table has other columns.
       sqlite3* db = nullptr;
       // On failure this returns from the lambda only, not from the test that called it.
       ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
       EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE preferences (name TEXT, setting INTEGER)", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
       sqlite3_close(db);
     }},
};

// Adds a parameter to the fixture above, so path and Open() are used here as they are there.
class DamagedStoreTest : public PreferencesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreWorks) {
  GetParam().apply(path);
  // Saving in FillStore can leave such a copy. With it in place the store would be restored, and
  // the checks for an empty store below would fail.
  fs::Delete(PreferenceStore::LastGoodPath(path));  // no copy to restore from
  // Read before the store is opened, because opening moves the file away; the moved file must hold
  // these same bytes.
  const std::string damagedBytes = fs::ReadText(path);

  // The warning is expected here, so it is kept off the console and captured instead.
  Log::SetEchoToStderr(false);
  Log::StartCapture();
  std::unique_ptr<PreferenceStore> store;
  // Does not let an exception out, so the capture is ended and the echo switched on again even
  // when opening fails. The ASSERT after that ends the test if there is no store.
  EXPECT_NO_THROW(store = Open());
  const std::string log = Log::StopCapture();
  Log::SetEchoToStderr(true);
  ASSERT_TRUE(store);

  EXPECT_NE(log.find("warning: Preference store '" + path + "' is damaged"), std::string::npos) << log;
  EXPECT_LT(log.size(), 600u) << "the warning should be one readable line";
  const std::vector<std::string> aside = fs::List(temp.Path(), "preferences.sqlite.damaged-*");
  ASSERT_EQ(aside.size(), 1u) << log;
  EXPECT_EQ(fs::ReadText(temp.File(aside[0])), damagedBytes);
  // The warning has to say where the old file went, so that it can be found.
  EXPECT_NE(log.find(temp.File(aside[0])), std::string::npos) << log;

  EXPECT_TRUE(store->All().empty());
  // The new store has to be usable under the old path, not just open: a value is saved, the store
  // closed, and the value read by another one.
  store->SetInt("CrystalCurrency", 10);
  store->Save();
  store.reset();
  EXPECT_EQ(Open()->GetInt("CrystalCurrency"), 10);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest, ::testing::ValuesIn(kDamages),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PreferencesTest, ADamagedStoreIsRestoredFromItsLastGoodCopyAndThePlayerIsTold) {
  {
    PreferenceStore store(path);
    store.SetInt("CrystalCurrency", 42);
    store.SetInt("gold-wing", 1);
    store.Save();
    store.SetInt("CrystalCurrency", 40);  // never saved: not in the copy either
  }
  // Taking the notices also clears them, so anything left by earlier tests is not counted below.
  LaunchNotices::Take();
  Log::SetEchoToStderr(false);
  // Only the store's own file is overwritten; the copy made by Save stays whole and supplies both
  // values.
  fs::WriteText(path, "torn");
  {
    PreferenceStore store(path);
    EXPECT_EQ(store.GetInt("CrystalCurrency"), 42);
    EXPECT_EQ(store.GetInt("gold-wing"), 1);
  }
  const auto notices = LaunchNotices::Take();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("restored from their last good copy"), std::string::npos) << notices[0];
  // A copy that is damaged too is not used: the store starts empty and the player is told.
  fs::WriteText(path, "torn again");
  // The copy has to be spoiled as well, or the store would be restored from it once more.
  fs::WriteText(PreferenceStore::LastGoodPath(path), "torn copy");
  EXPECT_TRUE(PreferenceStore(path).All().empty());
  Log::SetEchoToStderr(true);
  const auto again = LaunchNotices::Take();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0].find("could not be restored"), std::string::npos) << again[0];
}

TEST_F(PreferencesTest, ASecondDamagedFileIsKeptBesideTheFirst) {
  Log::SetEchoToStderr(false);
  // Opening the store moves the damaged file aside and puts a new one in its place, which the
  // second round damages again. Both rounds follow at once, so the names given to the moved files
  // must differ even then.
  for (int i = 0; i < 2; ++i) {
    fs::WriteText(path, "damaged " + std::to_string(i));
    PreferenceStore store(path);
  }
  Log::SetEchoToStderr(true);
  const auto aside = fs::List(temp.Path(), "preferences.sqlite.damaged-*");
  ASSERT_EQ(aside.size(), 2u);
  // Different contents show that both files were kept, not one of them twice.
  EXPECT_NE(fs::ReadText(temp.File(aside[0])), fs::ReadText(temp.File(aside[1])));
}

TEST_F(PreferencesTest, AFolderInTheWayIsAnErrorNotDamage) {
  // A folder where the file should be says nothing about lost data, so opening throws and the
  // folder is neither moved nor replaced.
  fs::CreateDirectories(path);
  EXPECT_THROW(Open(), IoError);
  EXPECT_TRUE(fs::IsDirectory(path));
  EXPECT_TRUE(fs::List(temp.Path(), "*damaged*").empty());
}

TEST_F(PreferencesTest, InstanceFollowsThePersistentFolderUnlessReopenedElsewhere) {
  const std::string first = temp.File("first");
  const std::string second = temp.File("second");
  PersistentDirectory::Set(first);
  // The reference is kept through the whole test: changing the folder or reopening moves this same
  // object to another file and does not make a new one.
  PreferenceStore& store = PreferenceStore::Instance();
  EXPECT_EQ(store.Path(), first + "/preferences.sqlite");
  store.SetInt("CrystalCurrency", 10);
  store.Save();

  PersistentDirectory::Set(second);
  EXPECT_EQ(&PreferenceStore::Instance(), &store);
  EXPECT_EQ(store.Path(), second + "/preferences.sqlite");
  // The value was saved under the first folder, so the store on the second must not show it.
  EXPECT_FALSE(store.HasKey("CrystalCurrency"));

  // Naming a path ties the instance to that file: the change of folder below has no effect on it.
  EXPECT_EQ(&PreferenceStore::Reopen(path), &store);
  EXPECT_EQ(PreferenceStore::Instance().Path(), path);  // no longer follows the folder

  PersistentDirectory::Set(first);
  EXPECT_EQ(PreferenceStore::Instance().Path(), path);
  // Without a path, the instance follows the persistent folder again. That is the first folder
  // here, so the 10 saved at the start can be read.
  PreferenceStore::Reopen();
  EXPECT_EQ(PreferenceStore::Instance().Path(), first + "/preferences.sqlite");
  EXPECT_EQ(PreferenceStore::Instance().GetInt("CrystalCurrency"), 10);

  // Leave the instance following the folder again, but off the player's real one.
  PersistentDirectory::Set(temp.File("last"));
  PreferenceStore::Reopen();
  PersistentDirectory::Set("");
}

}  // namespace
}  // namespace sw
