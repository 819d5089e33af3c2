#pragma once
// The desktop preference store: one SQLite file, table prefs(key TEXT PRIMARY KEY, type, value),
// WAL journal with synchronous=FULL, one transaction per save. Every statement binds its values.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/PlayerPrefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cascade {

class SqlitePrefsStore final : public PrefsStore {
 public:
  /// Opens or creates the database file and its table. Null with `error` set (one line naming the
  /// file) when the file cannot be opened or created, or is not a preference database.
  static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& file,
                                                std::string& error);
  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  bool LoadAll(std::map<std::string, PrefValue, std::less<>>& out, std::string& error) override;
  bool SaveBatch(const PrefsBatch& batch, std::string& error) override;
  std::string Describe() const override { return file_.string(); }

  const std::filesystem::path& file() const { return file_; }

 private:
  explicit SqlitePrefsStore(std::filesystem::path file) : file_(std::move(file)) {}
  bool Exec(const char* sql, std::string& error);
  std::string Fail(const char* what) const;  // "<file>: <what>: <sqlite message>"

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

}  // namespace cascade
