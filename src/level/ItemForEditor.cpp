/*
 * Reads a piece placed on a cell, and recolours one for an editor.
 */
#include "level/ItemForEditor.h"

#include "level/ReadHelpers.h"

namespace cascade {

void ItemForEditor::SetColor(int32_t color, int32_t level) {
  Color = color;
  // The colour is stored by now, whatever follows; without a matching sprite the old preview
  // stays. A negative colour must stop here, before it serves as an index.
  if (colors.empty() || !ColorSprites || color < 0) return;
  std::vector<std::string> sprites = ColorSprites(colors, level);
  if (sprites.size() > static_cast<size_t>(color)) Texture = sprites[static_cast<size_t>(color)];
}

void ItemForEditor::Read(RecordReader& r) {
  r.Read("Color", Color);
  // -1 is the lowest value accepted.
  if (Color < -1) r.FailAt("Color", "expected -1 (any colour) or a colour index");
  ReadEnum(r, "ItemType", ItemType, kLastItemsType);
  r.Read("Texture", Texture);
  r.Read("colors", colors);
  r.Read("ItemInterface", ItemInterface);
  r.Read("Item", Item);
  r.Read("EnableMarmaladeTargets", EnableMarmaladeTargets);
  r.Read("TargetMarmaladePositions", TargetMarmaladePositions);
  r.Read("order", order);
}

}  // namespace cascade
