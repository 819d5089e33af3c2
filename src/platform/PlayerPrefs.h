#pragma once
// The preference store: int, float and string values by key, kept across runs of the program.
//
//   PlayerPrefs::SetInt("Lifes", 4);
//   PlayerPrefs::Save();                    // durable from here on
//   int lifes = PlayerPrefs::GetInt("Lifes", 5);
//
// Values are visible at once after a Set; Save() writes every change since the last save to the
// backing store as one atomic batch, so a crash never leaves half a save. The backing store sits
// behind `PrefsStore` (the desktop one is SQLite, see SqlitePrefsStore.h; a browser one comes
// later). With no store opened the preferences live in memory only. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace cascade {

/// One stored value. The type is kept: an int key is not a float key.
using PrefValue = std::variant<std::int32_t, float, std::string>;

/// The name of a value's type as stored ("int", "float", "string").
const char* PrefTypeName(const PrefValue& value);

/// The changes of one Save(): when `clearAll` is set, every stored key goes first; then each entry
/// of `changes` is written (a value) or deleted (no value).
struct PrefsBatch {
  bool clearAll = false;
  std::map<std::string, std::optional<PrefValue>, std::less<>> changes;

  bool empty() const { return !clearAll && changes.empty(); }
};

/// A place where preferences persist. Implementations report failures through `error` (one line,
/// naming the file or resource) and never throw.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  /// Every stored key and value.
  virtual bool LoadAll(std::map<std::string, PrefValue, std::less<>>& out, std::string& error) = 0;
  /// Applies a batch atomically: all of it or, on failure, none of it.
  virtual bool SaveBatch(const PrefsBatch& batch, std::string& error) = 0;
  /// What this store is, for messages ("/home/me/.local/share/cascade/prefs.sqlite").
  virtual std::string Describe() const = 0;
};

class PlayerPrefs {
 public:
  /// The file name of the desktop store inside the data folder.
  static constexpr const char* kFileName = "prefs.sqlite";

  /// Opens (or creates) `folder`/prefs.sqlite and loads it; the values held until now are dropped
  /// (the previous store is closed first, saving its pending changes). The folder must exist (see
  /// SavePaths::EnsureExists). On failure returns false, sets LastError() to one line naming the
  /// file, and goes on with an empty memory store; the file is left as it was.
  static bool Open(const std::filesystem::path& folder);
  /// Uses the given store (a browser backend, a test double). Same failure rules as Open.
  static bool UseStore(std::unique_ptr<PrefsStore> store);
  /// Closes the current store (saving pending changes first) and starts an empty memory store.
  static void UseMemory();
  /// Saves pending changes, closes the store and forgets all values (an empty memory store).
  static void Close();

  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, std::int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  /// Writes the changes since the last save in one transaction. On failure the changes stay
  /// pending (a later Save tries again), LastError() says why and false is returned.
  static bool Save();

  /// Whether a persistent store is open (false: memory only).
  static bool IsPersistent();
  /// Whether there are changes not yet saved.
  static bool HasUnsavedChanges();
  /// The current store's description, or "memory".
  static std::string StoreDescription();
  /// The last failure of Open/UseStore/Save, one line; empty when none happened since the last
  /// successful Open.
  static const std::string& LastError();
};

}  // namespace cascade
