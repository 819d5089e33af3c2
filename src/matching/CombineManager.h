#pragma once
// Match detection: straight lines of one colour on a field, joined where they cross and
// classified by the bonus piece they create.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/ItemTemplate.h"
#include "common/ItemsTypes.h"
#include "matching/BonusItemCombiner.h"
#include "matching/Combine.h"
#include "matching/PieceCombineMap.h"

namespace cascade {

class FieldBoard;
class Item;

/// The match detector of a game session. It finds groups of three or more same-coloured pieces
/// in rows and columns, joins lines that cross, asks the bonus-pattern matcher which bonus a
/// group creates and trims groups that create none to their longest line. It destroys and
/// creates nothing: callers act on the groups it returns.
///
/// Returned groups are copies owned by the caller. The lines of the last scan
/// (`match3Combines`) and the map `dic` belong to the manager and live until the next scan.
class CombineManager {
 public:
  /// Straight lines of three or more of the last scan, in the order they reached three.
  std::vector<Combine*> match3Combines;
  /// The line each scanned piece was last put into; rewritten by grouping.
  PieceCombineMap dic;
  ItemsTypes prioritiseItem = ItemsTypes::NONE;  ///< preferred bonus kind for the matcher
  int32_t maxCols = 0;
  int32_t maxRows = 0;
  bool vChecking = false;  ///< false in the row pass of a scan, true in the column pass
  std::unique_ptr<cascade::BonusItemCombiner> bonusItemCombiner;

  CombineManager();
  /// With another pattern matcher (null: the default one).
  explicit CombineManager(std::unique_ptr<cascade::BonusItemCombiner> combiner);
  ~CombineManager();
  CombineManager(const CombineManager&) = delete;
  CombineManager& operator=(const CombineManager&) = delete;

  /// Scans `field` and returns its grouped, classified matches.
  std::vector<Combine> GetCombines(const FieldBoard& field,
                                   ItemsTypes prioritise = ItemsTypes::NONE);
  /// The same; `allFoundCombines` views `match3Combines`, the straight lines before grouping
  /// (valid until the next scan).
  std::vector<Combine> GetCombines(const FieldBoard& field,
                                   std::span<Combine* const>& allFoundCombines,
                                   ItemsTypes prioritise);
  /// Groups and classifies `foundCombines`. `d` maps every piece of every one of them to the
  /// combine holding it and is rewritten while crossing lines merge. The combines are changed
  /// in place (kind, pieces trimmed to one line); the result holds copies.
  std::vector<Combine> CheckCombines(PieceCombineMap& d, std::span<Combine* const> foundCombines);
  /// Scans `field` and returns the pieces of every match, one list per match with pieces. Each
  /// match with a bonus kind picks the piece that gets it (the last dragged or switched piece
  /// when the match holds it, else a random one); with `setNextItemType` that piece's pending
  /// kind is set.
  std::vector<std::vector<Item*>> GetCombinedItems(const FieldBoard& field, bool setNextItemType);

 private:
  /// One step of a line scan for `item` (see the row and column passes).
  void LineStep(Item* item);
  /// The line continues from `neighbour` to `item`.
  static bool SameColorLine(const Item* item, const Item* neighbour);
  /// Joins `a` and `b` into a new group; an empty group when no pattern covers the shape.
  Combine* Merge(const Combine& a, const Combine& b);
  /// Keeps only the row (`byRow`) or column holding most pieces; ties go to the one met first.
  static void TrimToLine(Combine& c, bool byRow);

  /// Storage for the groups the manager makes; objects are reused, never freed while the
  /// manager lives, so stale pointers stay harmless.
  class Arena {
   public:
    Combine* New();
    void Reset() { used_ = 0; }

   private:
    std::vector<std::unique_ptr<Combine>> pool_;
    size_t used_ = 0;
  };

  Arena lines_;   ///< lines of the current scan
  Arena merges_;  ///< groups merged by the current grouping
  std::vector<Combine*> result_, consumed_;
  std::vector<ItemTemplate> foundItems_;
};

}  // namespace cascade
