#pragma once
// The kind component of VERTICAL_STRIPED and HORIZONTAL_STRIPED pieces.
#include "items/ItemKind.h"

namespace cascade {

/// A striped piece: clears its column (kind 4) or its row (kind 5).
class ItemStriped : public ItemKind {};

}  // namespace cascade
