#pragma once
// The kind component of MULTICOLOR pieces.
#include "items/ItemKind.h"

namespace cascade {

/// The multicolour piece: has no colour of its own and clears one colour.
class ItemMulticolor : public ItemKind {};

}  // namespace cascade
