/*
 * Keeps the texts of the chosen language and of English in static tables that lookups reach
 * without an instance. The first instance's Awake picks a language through GetSystemLanguage and
 * loads it; ChooseLanguage does the same later for a player's pick and also stores it. GetText
 * falls from the chosen language to English to the caller's text, so a missing file or line still
 * leaves something to show.
 */
#include "localization/LocalizationManager.h"

#include <algorithm>
#include <cstdlib>

#include "core/LoadSettings.h"
#include "level/CrosssceneData.h"
#include "localization/Culture.h"
#include "localization/LanguageFile.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr const char* kLog = "localization";

std::string ResourcePath(const std::string& language) {
  return std::string(LocalizationManager::kFolder) + "/" + language;
}

/// The table of a language's file; false when there is no such file.
bool ReadTable(const std::string& language, std::map<int32_t, std::string>& out) {
  const std::string path = ResourcePath(language);
  // A name with "/" is refused, so a language is one file directly in the folder. HasLanguage
  // makes the same tests; keep both alike, or it may promise a language that cannot be read.
  if (language.empty() || language.find('/') != std::string::npos || !Resources::IsSafePath(path))
    return false;
  const auto file = Resources::Find(path, LocalizationManager::kExtension);
  std::optional<std::string> text =
      file ? Resources::LoadText(path, LocalizationManager::kExtension) : std::nullopt;
  if (!text) return false;
  std::vector<LanguageFileIssue> issues;
  // Reached only once the text is there; on failure `out` keeps its old content, which callers
  // must allow for.
  out = ParseLanguageFile(*text, &issues);
  for (const LanguageFileIssue& i : issues)
    Log::Warning(kLog, file->string() + ":" + std::to_string(i.line) + ": " + i.what +
                           "; the line is skipped");
  return true;
}

}  // namespace

void LocalizationManager::Awake() {
  // A later instance leaves before loading anything, so the language in use is not replaced.
  if (THIS && THIS != this) {
    Destroy(gameObject());
    SetEnabled(false);
    return;
  }
  THIS = this;
  std::string error;
  if (!LoadSettings(DebugSettings::kResourcePath, _debugSettings, error)) Log::Warning(kLog, error);
  LoadLanguage(GetSystemLanguage(_debugSettings));
}

void LocalizationManager::Start() {
  // Keeps a duplicate, already marked for destruction, from being carried over to the next scene.
  if (THIS != this) return;
  // A kept root takes its tree along; the manager leaves its template first.
  if (gameObject()->parent()) gameObject()->SetParent(nullptr);
  World::Current().DontDestroyOnLoad(gameObject());
}

void LocalizationManager::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the surviving instance.
  if (THIS == this) THIS = nullptr;
}

std::string LocalizationManager::GetText(int32_t instanceId, const std::string& defaultText) {
  for (const auto* table : {&_dic, &english_}) {
    auto it = table->find(instanceId);
    // An empty text counts as missing, so a line such as "12:" in a translation shows the English
    // text.
    if (it != table->end() && !it->second.empty()) return it->second;
  }
  // With no table loaded every lookup would miss, so the trace is left out then.
  if (!_dic.empty() && Log::TracesWanted())
    Log::Trace(kLog, current_ + " and English have no text " + std::to_string(instanceId) +
                         "; the built-in \"" + defaultText + "\" is shown");
  return defaultText;
}

// With no Dutch file, asking for "Dutch" loads English, sets current_ to "English" and returns
// false. With no English file either, current_ and both tables end up empty.
bool LocalizationManager::LoadLanguage(const std::string& language) {
  std::map<int32_t, std::string> table;
  bool found = ReadTable(language, table);
  current_ = found ? language : "";
  if (!found) {
    Log::Warning(kLog, "there is no language file \"" + ResourcePath(language) + kExtension +
                           "\"; English is used");
    if (ReadTable(kEnglish, table)) current_ = kEnglish;
  }
  if (current_ == kEnglish) {
    // Copied rather than moved, because the same table goes into _dic below.
    english_ = table;
  } else if (!ReadTable(kEnglish, english_)) {
    // ReadTable leaves its target alone on failure, so texts from an earlier load would remain
    // without this.
    english_.clear();
  }
  if (current_.empty())
    Log::Warning(kLog, "there is no English file either; the built-in texts are shown");
  _dic = std::move(table);
  return found;
}

std::string LocalizationManager::GetSystemLanguage(const DebugSettings&) {
  // This run's pick wins without a file check; ChooseLanguage sets it to a name that has just been
  // loaded.
  if (CrosssceneData::selectedLanguage && !CrosssceneData::selectedLanguage->empty())
    return *CrosssceneData::selectedLanguage;
  if (PlayerPrefs::HasKey(kLanguageKey)) {
    const std::string stored = PlayerPrefs::GetString(kLanguageKey);
    // The stored pick may come from an earlier run, so its file is looked for again.
    if (HasLanguage(stored)) return stored;
    Log::Warning(kLog, PlayerPrefs::StoreDescription() + ": " + kLanguageKey + " \"" + stored +
                           "\" names no language file; the device's language is used");
  }
  // "de_DE.UTF-8" leads to German, which is used only if its file exists.
  if (const Culture* c = CultureByCode(DeviceLocale()); c && HasLanguage(c->englishName))
    return c->englishName;
  return kEnglish;
}

void LocalizationManager::Unload() {
  _dic.clear();
  // English has to go too, or lookups would still find its texts.
  english_.clear();
  current_.clear();
}

void LocalizationManager::ChooseLanguage(const std::string& language) {
  LoadLanguage(language);
  // Without its file the pick is the English that stands in for it.
  if (current_.empty()) return;
  // Stores what was loaded, not what was asked for. When nothing could be loaded, the earlier pick
  // stays.
  CrosssceneData::selectedLanguage = current_;
  PlayerPrefs::SetString(kLanguageKey, current_);
  PlayerPrefs::Save();
}

std::vector<std::string> LocalizationManager::AvailableLanguages() {
  std::vector<std::string> names = Resources::List(kFolder, kExtension);
  std::sort(names.begin(), names.end());
  // std::unique removes only neighbouring duplicates, so the sort must come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool LocalizationManager::HasLanguage(const std::string& language) {
  const std::string path = ResourcePath(language);
  return !language.empty() && language.find('/') == std::string::npos &&
         Resources::IsSafePath(path) && Resources::Exists(path, kExtension);
}

std::string LocalizationManager::DeviceLocale() {
  // The order in which the C library itself picks the language of messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return {};
}

}  // namespace cascade
