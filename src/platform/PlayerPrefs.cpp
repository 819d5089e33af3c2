/*
 * Keeps the preferences in one in-process map that the getters read directly, while each change is
 * also noted in a pending batch. Save hands that batch to the backing store and empties it once
 * the store accepts it. Opening, switching and closing all go through CloseCurrent, which saves
 * and then resets the state, so a new store starts from its own loaded values. Without a store the
 * same map serves alone and Save merely discards the batch.
 */
#include "platform/PlayerPrefs.h"

#include <cstdio>
#include <utility>

#include "platform/Log.h"
#include "platform/SqlitePrefsStore.h"

namespace cascade {

namespace {

struct PrefsState {
  std::map<std::string, PrefValue, std::less<>> values;
  PrefsBatch pending;
  std::unique_ptr<PrefsStore> store;  // null: memory only
  std::string lastError;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

void Report(std::string message) {
  Log::Warning("prefs", message);
  State().lastError = std::move(message);
}

// Writes the value to both the live map and the pending batch. A later Set of the same key
// replaces the earlier one in both, type included, so setting 4 and then 5 saves only 5.
template <typename T>
void Set(std::string_view key, T value) {
  PrefsState& s = State();
  PrefValue v(std::move(value));
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), v);
  } else {
    it->second = v;
  }
  auto p = s.pending.changes.find(key);
  if (p == s.pending.changes.end()) {
    s.pending.changes.emplace(std::string(key), std::move(v));
  } else {
    p->second = std::move(v);
  }
}

// Answers null both for a missing key and for one stored with another type, so GetFloat on an int
// key gives the default.
template <typename T>
const T* Find(std::string_view key) {
  const PrefsState& s = State();
  auto it = s.values.find(key);
  if (it == s.values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

// Saves what is pending into the current store (if any), then drops store and values.
void CloseCurrent() {
  // Has to come first: Save needs the store and the batch that the next lines drop.
  PlayerPrefs::Save();
  PrefsState& s = State();
  s.store.reset();
  s.values.clear();
  s.pending = PrefsBatch{};
}

}  // namespace

const char* PrefTypeName(const PrefValue& value) {
  switch (value.index()) {
    case 0:
      return "int";
    case 1:
      return "float";
    default:
      return "string";
  }
}

bool PlayerPrefs::Open(const std::filesystem::path& folder) {
  CloseCurrent();
  std::string error;
  auto store = SqlitePrefsStore::Open(folder / kFileName, error);
  if (!store) {
    Report(error + "; preferences are kept in memory only");
    return false;
  }
  return UseStore(std::move(store));
}

bool PlayerPrefs::UseStore(std::unique_ptr<PrefsStore> store) {
  CloseCurrent();
  PrefsState& s = State();
  if (!store) {
    Report("preference store: no store given; preferences are kept in memory only");
    return false;
  }
  // Loaded into a local map, so a load that fails partway leaves the values empty rather than half
  // filled.
  std::map<std::string, PrefValue, std::less<>> loaded;
  std::string error;
  if (!store->LoadAll(loaded, error)) {
    Report(error + "; preferences are kept in memory only");
    return false;
  }
  s.values = std::move(loaded);
  s.store = std::move(store);
  s.lastError.clear();
  return true;
}

void PlayerPrefs::UseMemory() {
  CloseCurrent();
}

void PlayerPrefs::Close() {
  CloseCurrent();
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  const std::int32_t* v = Find<std::int32_t>(key);
  return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
  Set(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  Set(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
  const PrefsState& s = State();
  return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  PrefsState& s = State();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  auto p = s.pending.changes.find(key);
  if (p == s.pending.changes.end()) {
    // A deletion is queued as an entry with no value, since the store may still hold the key from
    // an earlier save.
    s.pending.changes.emplace(std::string(key), std::nullopt);
  } else {
    p->second = std::nullopt;
  }
}

void PlayerPrefs::DeleteAll() {
  PrefsState& s = State();
  s.values.clear();
  // Earlier changes are moot once everything is cleared. Sets made afterwards join the batch and
  // survive, because the clear is applied before them.
  s.pending.changes.clear();
  s.pending.clearAll = true;
}

bool PlayerPrefs::Save() {
  PrefsState& s = State();
  if (!s.store) {
    s.pending = PrefsBatch{};  // memory only: nothing to write
    return true;
  }
  if (s.pending.empty()) return true;
  std::string error;
  if (!s.store->SaveBatch(s.pending, error)) {
    Report(error);
    return false;
  }
  s.pending = PrefsBatch{};
  return true;
}

bool PlayerPrefs::IsPersistent() {
  return State().store != nullptr;
}

bool PlayerPrefs::HasUnsavedChanges() {
  const PrefsState& s = State();
  // Without a store nothing counts as unsaved, though the batch may hold entries.
  return s.store && !s.pending.empty();
}

std::string PlayerPrefs::StoreDescription() {
  const PrefsState& s = State();
  return s.store ? s.store->Describe() : std::string("memory");
}

const std::string& PlayerPrefs::LastError() {
  return State().lastError;
}

}  // namespace cascade
