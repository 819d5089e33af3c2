/*
 * Finds the texts of a boost kind or a product. Each lookup passes a text index to the
 * localization manager together with a fallback from the product or from the built-in table. The
 * table and the indices both follow the numeric order of BoostType, so a new or moved kind has to
 * be changed in both.
 */
#include "boosts/BoostTexts.h"

#include <cstdint>
#include <iterator>

#include "boosts/BoostShop.h"
#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"

namespace cascade {
namespace {

struct Texts {
  const char* name;
  const char* description;
};

/// By `BoostType`, None last.
constexpr Texts kTexts[] = {
    {"Extra moves", "Five more moves, at once."},
    {"Packages", "Two pieces become packages at the start."},
    {"Stripes", "Two pieces become striped at the start."},
    {"Extra time", "Thirty more seconds, at once."},
    {"Bomb", "Tap a piece to destroy it."},
    {"Colour bomb", "A colour bomb on the start board."},
    {"Free move", "Your next move costs nothing."},
    {"Blast", "Tap a piece to blast it and its eight neighbours."},
    {"Marmalade", "A marmalade piece on the start board."},
    {"", ""},
};
// None is 9, so ten rows are required. This catches a missing row but not two rows in the wrong
// order.
static_assert(std::size(kTexts) == static_cast<size_t>(BoostType::None) + 1);

const Texts& Of(BoostType type) {
  const auto i = static_cast<size_t>(type);
  // A value outside the table gets the last row, whose texts are empty.
  return i < std::size(kTexts) ? kTexts[i] : kTexts[std::size(kTexts) - 1];
}

int32_t Offset(BoostType type) {
  return static_cast<int32_t>(type);
}

std::string Localized(int32_t own, int32_t base, BoostType type, const std::string& ownText,
                      const char* builtIn) {
  // With no index of its own, a Bomb product uses base + 4; a nonzero index is taken as it is,
  // without the kind's offset.
  const int32_t index = own != 0 ? own : base + Offset(type);
  return LocalizationManager::GetText(index, ownText.empty() ? builtIn : ownText);
}

}  // namespace

// Points into the constant table, so the text stays valid and the caller must not free it.
const char* BoostBuiltInName(BoostType type) {
  return Of(type).name;
}

const char* BoostBuiltInDescription(BoostType type) {
  return Of(type).description;
}

std::string BoostName(BoostType type) {
  // Without this, None would look up BoostName + 9.
  if (type == BoostType::None) return {};
  return LocalizationManager::GetText(TextIndex::BoostName + Offset(type), Of(type).name);
}

std::string BoostDescription(BoostType type) {
  if (type == BoostType::None) return {};
  return LocalizationManager::GetText(TextIndex::BoostDescription + Offset(type),
                                      Of(type).description);
}

std::string ProductName(const BoostProduct& p) {
  return Localized(p.nameLocalizationReference, TextIndex::BoostName, p.boostType, p.name,
                   Of(p.boostType).name);
}

std::string ProductDescription(const BoostProduct& p) {
  return Localized(p.descriptionLocalizationRefrence, TextIndex::BoostDescription, p.boostType,
                   p.description, Of(p.boostType).description);
}

}  // namespace cascade
