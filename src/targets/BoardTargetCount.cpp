/*
 * Supplies the board count behind level-counted block targets. The target's sprite names are
 * turned into block kinds, and the layers of every square that isn't empty are matched against
 * them. Most actions add up the matching layers left; Spread instead counts squares without one
 * and also stores the total of eligible squares in the counter.
 */
#include "targets/BoardTargetCount.h"

#include <set>
#include <string>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "targets/TargetCounter.h"

namespace cascade {
namespace {

/// The block kinds a target's sprites name ("block_SugarSquare_1" names SugarSquare).
std::set<std::string> BlockKinds(const TargetCounter& t) {
  std::set<std::string> kinds;
  auto add = [&kinds](const std::string& sprite) {
    const std::string prefix = "block_";
    if (sprite.rfind(prefix, 0) != 0) return;
    // In "block_SugarSquare_1" the last underscore is at 17, giving 11 characters from position 6.
    // "block_SugarSquare" has its last underscore inside the prefix and adds nothing.
    size_t end = sprite.rfind('_');
    if (end > prefix.size()) kinds.insert(sprite.substr(prefix.size(), end - prefix.size()));
  };
  add(t.extraObject);
  for (const auto& s : t.extraObjects) add(s);
  return kinds;
}

int32_t CountOnBoard(TargetCounter& t, bool currentFieldOnly) {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return 0;
  const bool spread = t.collectingAction == CollectingTypes::Spread;
  const std::set<std::string> kinds = BlockKinds(t);
  int32_t left = 0, squares = 0;
  for (size_t i = 0; i < lm->fieldBoards.size(); ++i) {
    FieldBoard* field = lm->fieldBoards[i].get();
    if (!field || (currentFieldOnly && field != lm->Field())) continue;
    for (Square* sq : field->GetSquares()) {
      if (!sq || sq->IsNone()) continue;
      int32_t layers = 0;
      // Every matching layer counts, so two layers of one kind on a square add 2.
      for (SquareTypes layer : sq->layerTypes)
        if (kinds.count(ToString(layer))) ++layers;
      if (spread) {
        // Undestroyable squares are left out of both the remaining count and the total.
        if (sq->undestroyable) continue;
        ++squares;
        if (layers == 0) ++left;  // still waiting for jelly
      } else {
        left += layers;
      }
    }
  }
  if (spread) t.countALlsquares = squares;
  return left;
}

}  // namespace

void InstallBoardTargetCount() {
  TargetCounter::CountFromBoard = CountOnBoard;
}

}  // namespace cascade
