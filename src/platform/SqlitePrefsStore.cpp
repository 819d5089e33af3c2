/*
 * Keeps preferences as typed rows in a SQLite table, loading them all at once and saving changes
 * in batches. Opening runs in a fixed order: connect, check the file, ensure the table exists,
 * then prepare the statements that loading and saving reuse until the store is destroyed. Each use
 * borrows a prepared statement through a guard that leaves it ready for the next. Failures come
 * back as a false or null result with a message, mostly built from the connection's latest error,
 * so that message must be made before another SQLite call replaces it.
 */
#include "platform/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <limits>

namespace cascade {

namespace {

// The value column has no declared type, so SQLite keeps the integer, real or text as it was
// bound; the type column tells LoadAll how to read it back.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";

// Borrows a prepared statement for one use and never finalizes it. The reset ends a read that
// stopped midway, and clearing the bindings drops pointers to text the caller owns.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  ~Statement() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

// SQLITE_STATIC means SQLite makes no copy, so the text must outlive the binding. The length is
// passed as an int, hence the size check; zero bytes inside the text are kept.
bool BindText(sqlite3_stmt* s, int index, const std::string& text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
  return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
         SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  if (!text) return {};
  // The byte count is asked for after sqlite3_column_text, which may convert the value: an integer
  // 42 becomes "42", 2 bytes.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

// One-statement query whose first column of the first row is text ("PRAGMA journal_mode=WAL").
int QueryText(sqlite3* db, const char* sql, std::string& result) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    result = ColumnText(s, 0);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    // A statement that returns no row is still a success and leaves the result untouched.
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

}  // namespace

std::string SqlitePrefsStore::Fail(const char* what) const {
  std::string message = "preference file " + file_.string() + ": " + what;
  if (db_) {
    message += ": ";
    message += sqlite3_errmsg(db_);
    // Extended codes carry detail above the low byte: SQLITE_IOERR_READ is 266, and 266 & 0xff
    // gives 10, SQLITE_IOERR.
    int code = sqlite3_extended_errcode(db_) & 0xff;  // the primary result code
    int sys = sqlite3_system_errno(db_);
    if (sys != 0 && (code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_FULL)) {
      message += " (";
      message += std::strerror(sys);
      message += ")";
    }
  }
  return message;
}

bool SqlitePrefsStore::Exec(const char* sql, std::string& error) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = Fail(sql);
    return false;
  }
  return true;
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::filesystem::path& file,
                                                         std::string& error) {
  // The store owns the handle from the start, so each early return closes it through the
  // destructor. SQLite usually hands back a handle even when opening fails.
  std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(file));
  int rc = sqlite3_open_v2(file.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc != SQLITE_OK) {
    error = store->Fail("cannot open");
    return nullptr;
  }
  sqlite3_extended_result_codes(store->db_, 1);
  sqlite3_busy_timeout(store->db_, 1000);

  // The first read of the file: a file that is not SQLite fails here.
  std::string mode;
  rc = QueryText(store->db_, "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_OK) {
    error = store->Fail("cannot read (damaged or not a database)");
    return nullptr;
  }
  // WAL can be refused (some network filesystems); the default journal still commits atomically.
  std::string check;
  rc = QueryText(store->db_, "PRAGMA quick_check", check);
  if (rc != SQLITE_OK) {
    error = store->Fail("damaged database");
    return nullptr;
  }
  if (check != "ok") {
    // quick_check lists every problem, one a line: the first one says enough.
    std::string first = check.substr(0, check.find('\n'));
    // A heading line is skipped when more follows: "*** in database main ***" and then "Page 3:
    // never used" reports the latter.
    if (first.rfind("*** in database", 0) == 0 && check.find('\n') != std::string::npos) {
      std::string rest = check.substr(check.find('\n') + 1);
      first = rest.substr(0, rest.find('\n'));
    }
    error = "preference file " + file.string() + ": damaged database: " + first;
    return nullptr;
  }
  if (!store->Exec("PRAGMA synchronous=FULL", error)) return nullptr;
  if (!store->Exec(kCreateTable, error)) return nullptr;

  struct {
    const char* sql;
    sqlite3_stmt** stmt;
  } statements[] = {
      {"INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &store->upsert_},
      {"DELETE FROM prefs WHERE key = ?1", &store->delete_},
      {"DELETE FROM prefs", &store->clear_},
      {"SELECT key, type, value FROM prefs", &store->select_},
  };
  // Preparing compiles against the actual table, so an existing prefs table lacking one of these
  // columns is refused here.
  for (auto& st : statements) {
    if (sqlite3_prepare_v2(store->db_, st.sql, -1, st.stmt, nullptr) != SQLITE_OK) {
      error = store->Fail("not a preference database");
      return nullptr;
    }
  }
  return store;
}

SqlitePrefsStore::~SqlitePrefsStore() {
  for (sqlite3_stmt* s : {upsert_, delete_, clear_, select_}) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

bool SqlitePrefsStore::LoadAll(std::map<std::string, PrefValue, std::less<>>& out,
                               std::string& error) {
  out.clear();
  Statement s(select_);
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    // A prefs table that existed before Open may lack NOT NULL, and SQLite then permits null text
    // primary keys.
    if (sqlite3_column_type(s.get(), 0) == SQLITE_NULL) continue;
    std::string key = ColumnText(s.get(), 0);
    std::string type = ColumnText(s.get(), 1);
    if (type == "int") {
      sqlite3_int64 v = sqlite3_column_int64(s.get(), 2);
      // SQLite integers have 64 bits; values outside the 32-bit range are clamped, so 3000000000
      // loads as 2147483647.
      if (v < std::numeric_limits<std::int32_t>::min())
        v = std::numeric_limits<std::int32_t>::min();
      if (v > std::numeric_limits<std::int32_t>::max())
        v = std::numeric_limits<std::int32_t>::max();
      out.insert_or_assign(std::move(key), PrefValue(static_cast<std::int32_t>(v)));
    } else if (type == "float") {
      out.insert_or_assign(std::move(key),
                           PrefValue(static_cast<float>(sqlite3_column_double(s.get(), 2))));
    } else if (type == "string") {
      out.insert_or_assign(std::move(key), PrefValue(ColumnText(s.get(), 2)));
    }
    // A row of an unknown type is left alone: it is neither loaded nor removed.
  }
  // Any ending but SQLITE_DONE is an error, and the rows read so far are dropped so the caller
  // never gets a partial map.
  if (rc != SQLITE_DONE) {
    error = Fail("cannot read");
    out.clear();
    return false;
  }
  return true;
}

bool SqlitePrefsStore::SaveBatch(const PrefsBatch& batch, std::string& error) {
  if (batch.empty()) return true;
  // IMMEDIATE takes the write lock up front, so waiting for another writer happens here and not
  // midway through the batch.
  if (!Exec("BEGIN IMMEDIATE", error)) return false;
  auto fail = [&](const char* what) {
    error = Fail(what);
    // Some errors make SQLite roll back by itself; autocommit is then on again and there is
    // nothing to undo. The message is taken first because ROLLBACK would overwrite it.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  // Clearing comes before the changes, so keys set in the same batch survive it.
  if (batch.clearAll) {
    Statement s(clear_);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return fail("cannot delete all keys");
  }
  for (const auto& [key, value] : batch.changes) {
    // An empty value means the key is to be deleted; deleting an absent key also succeeds.
    if (value) {
      Statement s(upsert_);
      bool ok = BindText(s.get(), 1, key) &&
                sqlite3_bind_text(s.get(), 2, PrefTypeName(*value), -1, SQLITE_STATIC) == SQLITE_OK;
      if (ok) {
        if (const auto* i = std::get_if<std::int32_t>(&*value)) {
          ok = sqlite3_bind_int64(s.get(), 3, *i) == SQLITE_OK;
        } else if (const auto* f = std::get_if<float>(&*value)) {
          // Widening a float to double is exact, so LoadAll's cast back gives the same number.
          ok = sqlite3_bind_double(s.get(), 3, static_cast<double>(*f)) == SQLITE_OK;
        } else {
          ok = BindText(s.get(), 3, std::get<std::string>(*value));
        }
      }
      if (!ok || sqlite3_step(s.get()) != SQLITE_DONE) return fail("cannot write a key");
    } else {
      Statement s(delete_);
      if (!BindText(s.get(), 1, key) || sqlite3_step(s.get()) != SQLITE_DONE) {
        return fail("cannot delete a key");
      }
    }
  }
  // A failed commit can leave the transaction open, so it also goes through the rollback.
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail("cannot commit");
  }
  return true;
}

}  // namespace cascade
