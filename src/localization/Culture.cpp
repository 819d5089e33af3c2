/*
 * Looks languages up in one fixed table, by locale code or by English name. Both searches ignore
 * case and answer a pointer into that table, or null.
 */
#include "localization/Culture.h"

#include <cctype>

namespace cascade {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// Built on the first call and kept until the program ends, so the pointers handed out by the
// lookups stay valid.
const std::vector<Culture>& KnownCultures() {
  static const std::vector<Culture> cultures = {
      {"en", "English", "English"},      {"de", "German", "Deutsch"},
      {"fr", "French", "Français"},      {"es", "Spanish", "Español"},
      {"ru", "Russian", "Русский"},      {"it", "Italian", "Italiano"},
      {"pt", "Portuguese", "Português"}, {"nl", "Dutch", "Nederlands"},
      {"pl", "Polish", "Polski"},        {"tr", "Turkish", "Türkçe"},
      {"uk", "Ukrainian", "Українська"}, {"ja", "Japanese", "日本語"},
      {"zh", "Chinese", "中文"},         {"ko", "Korean", "한국어"},
  };
  return cultures;
}

const Culture* CultureByCode(std::string_view code) {
  // A locale names its language before the territory, the encoding or the modifier.
  const size_t end = code.find_first_of("_-.@");
  // "de_DE.UTF-8" is cut at position 2 to "de"; "C.UTF-8" becomes "C", which matches no code and
  // gives null.
  if (end != std::string_view::npos) code = code.substr(0, end);
  for (const Culture& c : KnownCultures())
    if (SameLetters(c.code, code)) return &c;
  return nullptr;
}

const Culture* CultureByName(std::string_view englishName) {
  for (const Culture& c : KnownCultures())
    if (SameLetters(c.englishName, englishName)) return &c;
  return nullptr;
}

}  // namespace cascade
