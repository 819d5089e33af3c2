#include "tutorials/TutorialCatalog.h"

#include <iterator>

#include "localization/LocalizationManager.h"

namespace cascade::TutorialCatalog {
namespace {

using K = ItemsTypes;

// Numbers 1 to 5 are the first tutorials (4 was never given one); the others each explain what a
// level brings in first: a target, a block, a piece. Where a level brings in a bonus piece and a
// block at once, one line explains both over a move that makes the bonus.
constexpr TutorialEntry kEntries[] = {
    {1, K::NONE, 1600, "Swap two neighbouring pieces to line up three of a colour"},
    {2, K::HORIZONTAL_STRIPED, kBonusText, "Combine candies this way to get bonus item!"},
    {3, K::PACKAGE, kBonusText, "Combine candies this way to get bonus item!"},
    {5, K::NONE, kTimeBombText, "Time bomb should be destroyed before the counter reaches 0"},
    {6, K::MULTICOLOR, 1603, "Line up five for a colour bomb. Swap it to clear one colour"},
    {7, K::MARMALADE, 1604, "Match a square of four for a marmalade piece. It flies to a target"},
    {8, K::NONE, 1605, "Match the pieces shown at the top to collect them"},
    {9, K::HORIZONTAL_STRIPED, 1606,
     "Line up four for a striped piece. Matches beside solid blocks break them"},
    {10, K::PACKAGE, 1607,
     "Match five in an L or a T for a package. Match on every sugar square to clear it"},
    {11, K::NONE, 1608, "Chocolate spreads from its source each move. Match beside it to break it"},
    {12, K::NONE, 1609, "Match on the jelly squares to spread jelly everywhere"},
    {13, K::NONE, 1610, "A match on a caged piece cuts its wire. The piece stays"},
    {14, K::NONE, 1611, "Thriving blocks grow after each move that breaks none. Match beside them"},
    {15, K::NONE, 1612, "Match beside a marshmallow to pop it"},
    {16, K::NONE, 1613, "Undestroyable blocks stay. Play around them"},
    {17, K::NONE, 1614, "Match beside a big block until it breaks free"},
    {18, K::NONE, 1615, "A spiral piece breaks when you match beside it"},
    {19, K::NONE, 1616, "Bring the ingredients down to the bottom row"},
};

}  // namespace

std::optional<TutorialEntry> Find(int32_t number) {
  for (const TutorialEntry& e : kEntries)
    if (e.number == number) return e;
  return std::nullopt;
}

int32_t Last() {
  return std::prev(std::end(kEntries))->number;
}

std::string Text(const TutorialEntry& entry) {
  return LocalizationManager::GetText(entry.textIndex, entry.text);
}

}  // namespace cascade::TutorialCatalog
