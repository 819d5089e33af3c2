#pragma once
// Which bonus piece a matched group creates.
#include <vector>

#include "common/ItemTemplate.h"
#include "common/ItemsTypes.h"

namespace cascade {

class Combine;

/// The bonus-pattern matcher of the match detector. It compares the shape of a group with the
/// bonus patterns and answers the kind the group creates.
///
/// No patterns are loaded yet: every group answers `NONE` with no covered cells, so crossings
/// of lines are consumed and straight lines stay plain matches. `GetBonusCombine` is the one
/// place the pattern search plugs into.
class BonusItemCombiner {
 public:
  virtual ~BonusItemCombiner() = default;

  /// The kind `combine` creates, or `NONE`. `foundItems` is cleared and, when a pattern
  /// matched, receives the cells of the group the pattern covers (with `itemRef` set); it stays
  /// empty when no pattern matched.
  virtual ItemsTypes GetBonusCombine(const Combine& combine, std::vector<ItemTemplate>& foundItems,
                                     ItemsTypes prioritiseItem);
};

}  // namespace cascade
