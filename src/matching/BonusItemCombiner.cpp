#include "matching/BonusItemCombiner.h"

namespace cascade {

ItemsTypes BonusItemCombiner::GetBonusCombine(const Combine& /*combine*/,
                                              std::vector<ItemTemplate>& foundItems,
                                              ItemsTypes /*prioritiseItem*/) {
  foundItems.clear();
  return ItemsTypes::NONE;
}

}  // namespace cascade
