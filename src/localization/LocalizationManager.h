#pragma once
// The texts of the player's language, loaded from "Localization/<English name>".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/DebugSettings.h"
#include "platform/Component.h"

namespace cascade {

/// Loads the language's text file into one table for the whole run. The first instance becomes
/// THIS and survives scene loads; a later one removes its own object.
///
/// Template: {"type": "LocalizationManager"}.
class LocalizationManager : public Component {
 public:
  static inline LocalizationManager* THIS = nullptr;
  static inline DebugSettings _debugSettings;
  /// The loaded language's texts by index; empty before a language is loaded.
  static inline std::map<int32_t, std::string> _dic;

  /// The preference that keeps the player's pick across runs (an English language name).
  static constexpr const char* kLanguageKey = "Language";
  static constexpr const char* kFolder = "Localization";
  static constexpr const char* kExtension = ".txt";
  static constexpr const char* kEnglish = "English";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// The text of `instanceId` in the loaded language; where that has none (or an empty one),
  /// the English text; where English has none either, `defaultText`.
  static std::string GetText(int32_t instanceId, const std::string& defaultText);
  /// Loads the file of the language with this English name, or English when there is none.
  /// Bad lines are reported with the file and line and skipped. False when the language asked
  /// for was not the one loaded.
  static bool LoadLanguage(const std::string& language);
  /// The English name of the language to use: the pick of this run, the stored pick, then the
  /// device's language (the environment's LC_ALL, LC_MESSAGES or LANG) when a file serves it,
  /// else English. The desktop game is no editor: the debug settings' TestLanguage is not read.
  static std::string GetSystemLanguage(const DebugSettings& debugSettings);
  /// Forgets the loaded texts: every lookup answers its built-in text.
  static void Unload();
  /// Loads `language`, makes it this run's pick and stores it for the next runs.
  static void ChooseLanguage(const std::string& language);

  /// The English name of the language whose file is loaded; empty when none is.
  static const std::string& CurrentLanguage() { return current_; }
  /// The English names of the language files in every data root, sorted.
  static std::vector<std::string> AvailableLanguages();
  static bool HasLanguage(const std::string& language);
  /// The device's locale from the environment ("de_DE.UTF-8"); empty when none is set.
  static std::string DeviceLocale();

 private:
  static inline std::map<int32_t, std::string> english_;
  static inline std::string current_;
};

}  // namespace cascade
