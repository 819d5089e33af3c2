#pragma once
// Which bonus piece a matched group creates.
#include <cstdint>
#include <string>
#include <vector>

#include "common/DebugSettings.h"
#include "common/ItemTemplate.h"
#include "common/ItemsTypes.h"
#include "matching/ItemCombineBehaviour.h"

namespace cascade {

class Combine;

/// The bonus-pattern matcher of the match detector. It compares the shape of a group with the
/// bonus patterns drawn on the bonus piece templates and answers the kind of the first pattern,
/// in priority order, that the shape contains, with the cells of the group it covers.
class BonusItemCombiner {
 public:
  /// Size of the grid built from a group.
  static constexpr int maxCols = 6;
  static constexpr int maxRows = 6;

  /// One orientation of a pattern grid, cropped, with its node cell.
  struct Matrix {
    std::vector<ItemTemplate> matrix;  ///< row by row
    Vec2 nodeItem;
    /// Derived when loaded: a group is only tried against orientations that can fit in it.
    int width = 0, height = 0, shapeCells = 0;
    bool twoDimensional = false;
    Matrix DeepCopy() const { return *this; }
  };
  /// The orientations of one pattern grid of a kind.
  struct TypeMatrix {
    ItemsTypes itemType = ItemsTypes::NONE;
    std::vector<Matrix> matrices;
  };

  /// Loaded patterns in trial order.
  std::vector<TypeMatrix> bonusCombinesPatterns;
  int32_t bonusCombineListCount = 0;

  /// Loads the debug settings and the patterns of the piece templates in "Prefabs/Items".
  BonusItemCombiner();
  /// With the given patterns instead of the templates' (tests and tools).
  explicit BonusItemCombiner(std::vector<CombinePatterns> patterns);
  virtual ~BonusItemCombiner() = default;

  /// The kind `combine` creates, or `NONE`. `foundItems` is cleared and, when a pattern
  /// matched, receives the cells of the group the pattern covers (with `itemRef` set); it stays
  /// empty when no pattern matched.
  virtual ItemsTypes GetBonusCombine(const Combine& combine, std::vector<ItemTemplate>& foundItems,
                                     ItemsTypes prioritiseItem);

  /// Every `ItemCombineBehaviour` on the root of a template in "Prefabs/Items", in file name
  /// order. A malformed one is reported (file and field) and left out.
  static std::vector<CombinePatterns> TemplatePatterns();

  /// The orientations of a 5 x 5 grid: half turns only for the striped kinds, whose direction
  /// is what they mean; quarter turns for every other kind.
  static std::vector<std::vector<ItemTemplate>> RotatePatternMatrices(
      const CombinePatterns::ItemTemplates& grid, ItemsTypes kind);
  /// The smallest rectangle holding the shape, moved to (0, 0); empty cells inside stay.
  static std::vector<ItemTemplate> SimplifyArray(const std::vector<ItemTemplate>& cells);
  /// Where the longest row segment and the longest column segment of the shape cross.
  static Vec2 GetBaseNode(const std::vector<ItemTemplate>& cells);
  /// The cropped grid of a group, anchored at its top-left piece.
  static std::vector<ItemTemplate> ConvertCombine(const Combine& combine);
  /// `NONE` when nothing was found; unprioritised, the largest kind found; else the
  /// prioritised kind when it was found.
  static ItemsTypes GetCombineType(ItemsTypes prioritiseItem, const std::vector<ItemsTypes>& found);

 private:
  void FillPatterns(std::vector<CombinePatterns> patterns);
  struct Group;
  /// Whether the orientation `m`, its node on the group's, lies within the group.
  static bool CompareMatrix(Group& group, const Matrix& m, std::vector<ItemTemplate>& foundItems);
  void LogArray(const std::vector<ItemTemplate>& cells, const std::string& label) const;

  DebugSettings debugSettings_ = DebugSettings::Release();
};

}  // namespace cascade
