#pragma once
// The level tutorials: which move each one shows and the line of text that explains it.
#include <cstdint>
#include <optional>
#include <string>

#include "common/ItemsTypes.h"

namespace cascade {

/// One tutorial a level can name in `selectedTutorial`.
struct TutorialEntry {
  int32_t number = 0;
  /// The bonus kind a hinted move makes; `NONE` hints a plain match.
  ItemsTypes kind = ItemsTypes::NONE;
  int32_t textIndex = 0;  ///< the explanation in the language files
  const char* text = "";  ///< built-in English explanation
};

namespace TutorialCatalog {

/// Texts of the tutorials, 1600 onwards in the language files.
constexpr int32_t kFirstText = 1600;
constexpr int32_t kBonusText = 1601;     ///< the shared line of the bonus tutorials
constexpr int32_t kTimeBombText = 1602;  ///< the time-bomb tutorial's line
constexpr int32_t kPopupTitle = 1617;    ///< the title of the tutorials popup

/// The entry of tutorial `number`; none for 0, 4 and numbers past the last.
std::optional<TutorialEntry> Find(int32_t number);
/// The highest tutorial number a level may name.
int32_t Last();
/// The entry's explanation in the loaded language.
std::string Text(const TutorialEntry& entry);

}  // namespace TutorialCatalog

}  // namespace cascade
