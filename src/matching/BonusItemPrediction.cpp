/*
 * Finds a swap of two neighbouring pieces that would make a wanted bonus kind, by trying swaps on
 * the live field. IsItemPredicted runs Search with right-hand neighbours and, if that finds
 * nothing, again with lower ones. Search exchanges two colours, has the CombineManager scan the
 * field, puts the colours back and tests the groups with Qualifies. The first group that passes
 * ends the search.
 */
#include "matching/BonusItemPrediction.h"

#include <cmath>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "matching/AI.h"
#include "matching/CombineManager.h"
#include "platform/Log.h"

namespace cascade {
namespace {

// Either stripe direction satisfies a striped request; other kinds must match exactly.
bool Qualifies(const Combine& c, ItemsTypes wanted) {
  if (IsStriped(wanted)) return IsStriped(c.nextType);
  return c.nextType == wanted;
}

/// One search: every square with its right-hand (`right`) or lower neighbour.
std::vector<Item*> Search(LevelManager& lm, const FieldBoard& field, ItemsTypes itemType,
                          bool right) {
  for (const Ref<Square>& ref : field.squaresArray) {
    Square* sq = ref.get();
    if (!sq) continue;
    Square* other = right ? sq->GetNeighborRight() : sq->GetNeighborBottom();
    Item* a = sq->GetItem();
    Item* b = other ? other->GetItem() : nullptr;
    if (!a || !b || a->destroying || b->destroying) continue;
    const int32_t ca = a->color(), cb = b->color();
    // Only colours trade places, so no piece leaves its square. Both must be restored before the
    // return below, or the field would keep the trial swap.
    a->SetColor(cb);
    b->SetColor(ca);
    std::vector<Combine> combines = lm.CombineManager().GetCombines(field, itemType);
    a->SetColor(ca);
    b->SetColor(cb);
    for (Combine& c : combines) {
      if (!Qualifies(c, itemType)) continue;
      // After the swap the piece that carries the group's colour is the one that moves.
      Item* tip = a->color() == c.color ? a : b;
      Item* partner = tip == a ? b : a;
      if (AI* ai = AI::THIS) {
        ai->tipItem = tip;
        const Vec3 d = partner->transform().position() - tip->transform().position();
        const float m = d.Magnitude();
        // A unit vector towards the partner; the test on m avoids dividing by zero when both
        // positions coincide.
        ai->vDirection = m > 0 ? Vec3{d.x / m, d.y / m, d.z / m} : Vec3{};
      }
      std::vector<Item*> out = std::move(c.items);
      // A swapped piece that already belongs to the group is listed twice.
      out.push_back(a);
      out.push_back(b);
      return out;
    }
  }
  return {};
}

}  // namespace

std::vector<Item*> BonusItemPrediction::IsItemPredicted(ItemsTypes itemType) {
  Log::Trace("patterns", "prediction bonus..");
  LevelManager* lm = LevelManager::THIS;
  const FieldBoard* field = lm ? lm->Field() : nullptr;
  if (!field) return {};
  std::vector<Item*> found = Search(*lm, *field, itemType, true);
  if (found.empty()) found = Search(*lm, *field, itemType, false);
  return found;
}

}  // namespace cascade
