/*
 * Checks a process-wide preference store and the choice of its save folder. Values are read and
 * changed in memory, and Save or Close sends the pending changes to a store as one batch: memory,
 * a SQLite file in a temporary folder, or a fake that records batches. Because this state is
 * static, the fixture returns to memory around each test. The failure tests expect a store that
 * cannot be opened or loaded to be replaced by memory, with the reason kept in LastError. The last
 * tests cover the folder override and the environment variables behind it.
 */
#include "platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include "TempDir.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SavePaths.h"
#include "platform/SqlitePrefsStore.h"

namespace cascade {
namespace {

namespace fs = std::filesystem;

struct TempDir : test::TempDir {
  TempDir() : test::TempDir("prefs") {}
};

// Reads the bytes unchanged, white space included. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before the
// caller goes on.
void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  // Drops whatever store an earlier test left, so no keys or pending changes carry over. TearDown
  // does the same while dir still exists, since members are destroyed after it.
  void SetUp() override { PlayerPrefs::UseMemory(); }
  void TearDown() override { PlayerPrefs::UseMemory(); }
  TempDir dir;
};

TEST_F(PlayerPrefsTest, MemoryStoreWhenNothingIsOpened) {
  // Close leaves no store open, and the calls below must still work on memory. Save succeeds there
  // and clears the unsaved mark, so callers need no special case.
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
  EXPECT_EQ(PlayerPrefs::StoreDescription(), "memory");
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes", 5), 5);
  PlayerPrefs::SetInt("Lifes", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes", 5), 3);
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerPrefsTest, DefaultsForMissingKeys) {
  EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("none", -4), -4);
  EXPECT_EQ(PlayerPrefs::GetFloat("none"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("none", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("none"), "");
  EXPECT_EQ(PlayerPrefs::GetString("none", "x"), "x");
  EXPECT_FALSE(PlayerPrefs::HasKey("none"));
}

TEST_F(PlayerPrefsTest, HasAndDelete) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "two");
  EXPECT_TRUE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteKey("a");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
  PlayerPrefs::DeleteKey("never-set");  // no effect, no failure
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  // Clearing must not affect what is set afterwards: "c" is set next and must exist.
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::SetFloat("c", 1.0f);
  EXPECT_TRUE(PlayerPrefs::HasKey("c"));
}

// A getter answers only for a value of its own type and otherwise returns the default, even where
// a conversion looks possible: the integer 3 is not read as a float, nor the text "12" as a
// number.
TEST_F(PlayerPrefsTest, TypesAreKeptApart) {
  PlayerPrefs::SetFloat("f", 1.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("f", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
  PlayerPrefs::SetInt("i", 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
  PlayerPrefs::SetString("s", "12");
  EXPECT_EQ(PlayerPrefs::GetInt("s", 0), 0);
  // Setting another type replaces the key's type.
  PlayerPrefs::SetInt("f", 4);
  EXPECT_EQ(PlayerPrefs::GetInt("f"), 4);
  EXPECT_EQ(PlayerPrefs::GetFloat("f", -2.0f), -2.0f);
}

TEST_F(PlayerPrefsTest, PersistsAcrossCloseAndReopen) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path)) << PlayerPrefs::LastError();
  EXPECT_TRUE(PlayerPrefs::IsPersistent());
  EXPECT_EQ(PlayerPrefs::StoreDescription(), (dir.path / "prefs.sqlite").string());
  // Used as both key and value. It contains a quote and SQL, so it comes back whole only if it is
  // handled as data and not as part of a statement.
  const std::string nasty = "'); DROP TABLE prefs; --";
  PlayerPrefs::SetInt("Lifes", 4);
  PlayerPrefs::SetInt("Min", INT_MIN);
  PlayerPrefs::SetInt("Max", INT_MAX);
  PlayerPrefs::SetFloat("Volume", 0.25f);
  PlayerPrefs::SetString("Language", "Deutsch \xC3\xBC");
  // An empty string is a stored value, not a missing key: after reopening, HasKey is true and the
  // default "x" is not used.
  PlayerPrefs::SetString("Empty", "");
  PlayerPrefs::SetString(nasty, nasty);
  // The lengths are given because a string built from the literal alone would stop at the NUL,
  // leaving "nul" and "a".
  PlayerPrefs::SetString(std::string("nul\0key", 7), std::string("a\0b", 3));
  PlayerPrefs::SetInt("Gone", 1);
  EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
  ASSERT_TRUE(PlayerPrefs::Save()) << PlayerPrefs::LastError();
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
  // "Gone" is already in the file, so this second save shows that a deletion reaches it too.
  PlayerPrefs::DeleteKey("Gone");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::HasKey("Lifes"));  // closed: an empty memory store

  ASSERT_TRUE(PlayerPrefs::Open(dir.path)) << PlayerPrefs::LastError();
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("Min"), INT_MIN);
  EXPECT_EQ(PlayerPrefs::GetInt("Max"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
  // The type is stored with the value, so a float is still not readable as an integer after
  // reopening.
  EXPECT_EQ(PlayerPrefs::GetInt("Volume", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "Deutsch \xC3\xBC");
  EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
  EXPECT_EQ(PlayerPrefs::GetString("Empty", "x"), "");
  EXPECT_EQ(PlayerPrefs::GetString(nasty), nasty);
  EXPECT_EQ(PlayerPrefs::GetString(std::string("nul\0key", 7)), std::string("a\0b", 3));
  EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
}

TEST_F(PlayerPrefsTest, DeleteAllThenSetIsOneSave) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  PlayerPrefs::SetInt("old1", 1);
  PlayerPrefs::SetInt("old2", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Both changes wait for one Save, which has to clear before it writes; the other way round "new"
  // would be lost with the old keys.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("new", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  EXPECT_FALSE(PlayerPrefs::HasKey("old1"));
  EXPECT_FALSE(PlayerPrefs::HasKey("old2"));
  EXPECT_EQ(PlayerPrefs::GetInt("new"), 3);
}

TEST_F(PlayerPrefsTest, CloseSavesPendingChanges) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  // There is no Save here: Close alone has to write the pending change.
  PlayerPrefs::SetInt("k", 8);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 8);
}

// A child process saves, changes more without saving and dies without any clean-up: the parent
// must find exactly the saved state.
TEST_F(PlayerPrefsTest, CrashAfterSaveKeepsExactlyTheSavedState) {
  PlayerPrefs::Close();  // no connection may cross the fork
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child reports through exit codes, 2 for a failed open and 3 for a failed save, because
    // failed checks in it would not reach the parent's test result. _exit skips destructors and
    // exit handlers, so nothing gets a chance to save on the way out.
    if (!PlayerPrefs::Open(dir.path)) _exit(2);
    PlayerPrefs::SetInt("Lifes", 3);
    PlayerPrefs::SetString("DateOfExit", "saved");
    PlayerPrefs::SetInt("Doomed", 1);
    if (!PlayerPrefs::Save()) _exit(3);
    // From here on the changes are only pending. They must all be lost, including the deletions.
    PlayerPrefs::SetInt("Lifes", 2);
    PlayerPrefs::SetInt("Unsaved", 5);
    PlayerPrefs::DeleteKey("Doomed");
    PlayerPrefs::DeleteAll();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  ASSERT_TRUE(PlayerPrefs::Open(dir.path)) << PlayerPrefs::LastError();
  // The value from the save, not the later 2. "Doomed" is still there although it was deleted
  // twice over, by DeleteKey and by DeleteAll.
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("DateOfExit"), "saved");
  EXPECT_EQ(PlayerPrefs::GetInt("Doomed"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("Unsaved"));
}

TEST_F(PlayerPrefsTest, UnopenableFolderFallsBackToMemory) {
  // A folder below a regular file cannot exist, not even for root.
  WriteFile(dir.path / "file.txt", "x");
  fs::path folder = dir.path / "file.txt" / "sub";
  EXPECT_FALSE(PlayerPrefs::Open(folder));
  const std::string& error = PlayerPrefs::LastError();
  // The message has to name the database file and fit on one line.
  EXPECT_NE(error.find((folder / "prefs.sqlite").string()), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
  // After the failed open the game can go on: setting, reading and saving work on memory.
  PlayerPrefs::SetInt("Lifes", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), 2);
  EXPECT_TRUE(PlayerPrefs::Save());
  // A later successful open clears the error.
  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  EXPECT_TRUE(PlayerPrefs::LastError().empty());
}

TEST_F(PlayerPrefsTest, ReadOnlyFolderFallsBackToMemory) {
  // Permissions do not stop root, so the open would succeed and the checks below would fail.
  if (geteuid() == 0) GTEST_SKIP() << "root may write to any folder";
  fs::path folder = dir.path / "locked";
  fs::create_directory(folder);
  // The folder can be listed and entered, but no file can be created in it.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(PlayerPrefs::Open(folder));
  EXPECT_NE(PlayerPrefs::LastError().find("prefs.sqlite"), std::string::npos);
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
  // The checks above use EXPECT, which goes on after a failure, so write access is given back
  // either way.
  fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(PlayerPrefsTest, FileThatIsNotADatabaseIsReportedAndKept) {
  fs::path file = dir.path / "prefs.sqlite";
  std::string garbage;
  // 24 characters repeated 200 times make 4800 bytes, more than SQLite's 100-byte file header, so
  // the content is refused as wrong and not as too short.
  for (int i = 0; i < 200; ++i) garbage += "this is not a database. ";
  WriteFile(file, garbage);
  EXPECT_FALSE(PlayerPrefs::Open(dir.path));
  const std::string& error = PlayerPrefs::LastError();
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
  PlayerPrefs::SetInt("Lifes", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), 1);
  // The failed open left a memory store, so this save must not touch the file, whose bytes are
  // compared below.
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  EXPECT_EQ(ReadFile(file), garbage);  // left for the player to rescue
}

TEST_F(PlayerPrefsTest, DamagedDatabaseIsReported) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path));
  // 300 values of 100 bytes are 30000 bytes, enough to spread the table over several pages.
  for (int i = 0; i < 300; ++i) {
    PlayerPrefs::SetString("key" + std::to_string(i),
                           std::string(100, static_cast<char>('a' + i % 26)));
  }
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Close();  // the last connection folds the journal into the file
  fs::path file = dir.path / "prefs.sqlite";
  std::string bytes = ReadFile(file);
  // Stops the test if the file is too small for the damage below, which writes up to byte 12287.
  ASSERT_GT(bytes.size(), 4u * 4096u);
  // The first 4096 bytes, with the SQLite header, stay intact. The file still looks like a
  // database, and the damage shows only when its content is read or checked.
  for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
  WriteFile(file, bytes);
  EXPECT_FALSE(PlayerPrefs::Open(dir.path));
  EXPECT_NE(PlayerPrefs::LastError().find(file.string()), std::string::npos)
      << PlayerPrefs::LastError();
  EXPECT_EQ(PlayerPrefs::LastError().find('\n'), std::string::npos) << PlayerPrefs::LastError();
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
}

TEST_F(PlayerPrefsTest, ForeignDatabaseIsReported) {
  // A valid SQLite file whose prefs table has other columns.
  fs::path file = dir.path / "prefs.sqlite";
  sqlite3* db = nullptr;
  // The database itself is sound, so only a check of the table's columns can refuse it. It is
  // closed before Open uses the same file.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(a, b)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_FALSE(PlayerPrefs::Open(dir.path));
  EXPECT_NE(PlayerPrefs::LastError().find("not a preference database"), std::string::npos)
      << PlayerPrefs::LastError();
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
}

TEST_F(PlayerPrefsTest, EmptyFileIsANewDatabase) {
  // SQLite takes a file of zero bytes as an empty database, so unlike the garbage above it must
  // open and accept saves.
  WriteFile(dir.path / "prefs.sqlite", "");
  ASSERT_TRUE(PlayerPrefs::Open(dir.path)) << PlayerPrefs::LastError();
  PlayerPrefs::SetInt("k", 1);
  EXPECT_TRUE(PlayerPrefs::Save());
}

// A store double: records batches and fails on request.
class FakeStore : public PrefsStore {
 public:
  // Kept apart from the store because UseStore takes ownership of that. The test holds the log, so
  // it can switch failures on and inspect the batches while the store is in use.
  struct Log {
    std::vector<PrefsBatch> batches;
    bool failSaves = false;
    bool failLoad = false;
  };
  // Keeps only the pointer, so the log must live as long as the store is used.
  explicit FakeStore(Log* log) : log_(log) {}
  // Offers a single key, "Loaded", so tests can tell loaded values from those they set. On failure
  // it fills in the error and leaves out unchanged.
  bool LoadAll(std::map<std::string, PrefValue, std::less<>>& out, std::string& error) override {
    if (log_->failLoad) {
      error = "fake: cannot load";
      return false;
    }
    out = {{"Loaded", PrefValue(std::int32_t{7})}};
    return true;
  }
  // A refused batch is not recorded, so the size of the list counts successful saves.
  bool SaveBatch(const PrefsBatch& batch, std::string& error) override {
    if (log_->failSaves) {
      error = "fake: disk full";
      return false;
    }
    log_->batches.push_back(batch);
    return true;
  }
  std::string Describe() const override { return "fake"; }

 private:
  Log* log_;
};

TEST_F(PlayerPrefsTest, SaveSendsOneBatchOfTheChanges) {
  FakeStore::Log log;
  ASSERT_TRUE(PlayerPrefs::UseStore(std::make_unique<FakeStore>(&log)));
  EXPECT_EQ(PlayerPrefs::GetInt("Loaded"), 7);
  EXPECT_EQ(PlayerPrefs::StoreDescription(), "fake");
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(log.batches.empty());  // nothing to write, no transaction
  PlayerPrefs::SetInt("a", 1);
  // Only the last value of a key is sent, so a, b and the deleted "Loaded" make three changes.
  PlayerPrefs::SetInt("a", 2);
  PlayerPrefs::SetString("b", "x");
  PlayerPrefs::DeleteKey("Loaded");
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_EQ(log.batches.size(), 1u);
  const PrefsBatch& batch = log.batches[0];
  EXPECT_FALSE(batch.clearAll);
  ASSERT_EQ(batch.changes.size(), 3u);
  EXPECT_EQ(batch.changes.at("a"), PrefValue(std::int32_t{2}));
  EXPECT_EQ(batch.changes.at("b"), PrefValue(std::string("x")));
  // A deletion travels as a key with no value, which lets the store tell it from a set.
  EXPECT_FALSE(batch.changes.at("Loaded").has_value());
}

TEST_F(PlayerPrefsTest, FailedSaveKeepsChangesPending) {
  FakeStore::Log log;
  ASSERT_TRUE(PlayerPrefs::UseStore(std::make_unique<FakeStore>(&log)));
  log.failSaves = true;
  // A failed save must lose nothing: the value stays readable and pending, and the next successful
  // save sends it together with the later "Lifes", two changes in one batch.
  PlayerPrefs::SetInt("Gems", 10);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::LastError(), "fake: disk full");
  EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
  EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 10);
  log.failSaves = false;
  PlayerPrefs::SetInt("Lifes", 5);
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_EQ(log.batches.size(), 1u);
  EXPECT_EQ(log.batches[0].changes.size(), 2u);
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerPrefsTest, StoreThatCannotLoadFallsBackToMemory) {
  FakeStore::Log log;
  log.failLoad = true;
  EXPECT_FALSE(PlayerPrefs::UseStore(std::make_unique<FakeStore>(&log)));
  // Searches for the store's message instead of comparing the whole text, so other words may
  // surround it.
  EXPECT_NE(PlayerPrefs::LastError().find("fake: cannot load"), std::string::npos);
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
  EXPECT_FALSE(PlayerPrefs::HasKey("Loaded"));
}

// ---- SavePaths ----------------------------------------------------------------------------

class ScopedEnv {
 public:
  // Sets the variable for the life of the object, or removes it when value is null. The old text
  // is copied first, because setenv may invalidate what getenv returned. The name is kept as a
  // pointer and must outlive the object; a literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old) old_ = old;
    had_ = old != nullptr;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // had_ separates a variable that was unset from one that was empty: the first is removed again,
  // the second is set back to empty.
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(SavePathsTest, OverrideThenXdgThenHome) {
  // The override is static and wins over the environment, so it must be empty for the variables to
  // count.
  SavePaths::SetOverride({});
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(SavePaths::DataFolder(), fs::path("/xdg/data/cascade"));
    // An override is used as it stands, while the environment paths get a "cascade" folder added.
    SavePaths::SetOverride("/saves/here");
    EXPECT_EQ(SavePaths::DataFolder(), fs::path("/saves/here"));
    SavePaths::SetOverride({});
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(SavePaths::DataFolder(), fs::path("/home/player/.local/share/cascade"));
  }
  {
    // A relative path in the variable is ignored, as if it were not set, and the folder under HOME
    // is used.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/not/allowed");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(SavePaths::DataFolder(), fs::path("/home/player/.local/share/cascade"));
  }
  {
    // An empty value counts as unset as well; otherwise the result would be a path without its
    // base.
    ScopedEnv xdg("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(SavePaths::DataFolder(), fs::path("/home/player/.local/share/cascade"));
  }
}

TEST(SavePathsTest, EnsureExistsCreatesOrExplains) {
  TempDir dir;
  fs::path folder = dir.path / "a" / "b";
  SavePaths::SetOverride(folder);
  // An empty string means success. Both missing levels, a and b, are created, and a second call on
  // the existing folder succeeds too.
  EXPECT_EQ(SavePaths::EnsureExists(), "");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(SavePaths::EnsureExists(), "");  // already there
  WriteFile(dir.path / "file", "x");
  // A path passed in is used instead of the override. Here it exists but is a regular file, which
  // must be an error and not "already there".
  std::string error = SavePaths::EnsureExists(dir.path / "file");
  EXPECT_NE(error.find((dir.path / "file").string()), std::string::npos) << error;
  // A folder cannot be made below a file, and the message must name the path that was asked for.
  error = SavePaths::EnsureExists(dir.path / "file" / "below");
  EXPECT_NE(error.find("below"), std::string::npos) << error;
  // Clears the override, which would otherwise stay in force for later tests in the same process.
  SavePaths::SetOverride({});
}

}  // namespace
}  // namespace cascade
