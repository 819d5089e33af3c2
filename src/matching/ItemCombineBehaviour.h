#pragma once
// The bonus patterns drawn on a bonus piece's template.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/ItemTemplate.h"
#include "common/ItemsTypes.h"
#include "items/ItemBehaviour.h"
#include "platform/Record.h"

namespace cascade {

class TemplateContext;

/// The shapes that create one bonus kind, as authored. Kept apart from the component so that
/// the pattern matcher can read them from the templates without building pieces.
///
/// In a template each grid of `matrix` is five strings of five characters, top row first:
/// 'x' for a cell of the shape, '.' for an empty one.
struct CombinePatterns {
  static constexpr int maxCols = 5;
  static constexpr int maxRows = 5;

  /// One 5 x 5 grid, row by row: the cell (c, r) at r * 5 + c with position (c, r).
  struct ItemTemplates {
    std::array<ItemTemplate, maxCols * maxRows> items;
    ItemTemplates();
    bool HasShape() const;
  };

  ItemsTypes itemType = ItemsTypes::NONE;  ///< kind these patterns create
  int32_t priority = 0;                    ///< lower values are tried first
  std::vector<ItemTemplates> matrix;

  void Read(RecordReader& r);
  /// A grid from its five row strings; throws DataError naming `file` and `field`.
  static ItemTemplates ParseGrid(const nlohmann::json& rows, const std::string& file,
                                 const std::string& field);
};

/// The pattern component of a bonus piece's template.
class ItemCombineBehaviour : public ItemBehaviour, public CombinePatterns {
 public:
  void Read(RecordReader& r, TemplateContext& ctx) override;

  /// Editing: an empty list gets one empty grid.
  void Init();
  /// Editing: appends an empty grid.
  void AddItem() { matrix.emplace_back(); }
  /// Editing: drops the last grid.
  void RemoveItem() {
    if (!matrix.empty()) matrix.pop_back();
  }
};

}  // namespace cascade
