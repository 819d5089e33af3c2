#pragma once
// The kind component of TimeBomb pieces.
#include "items/ItemKind.h"

namespace cascade {

/// A time bomb: counts down the moves until it goes off.
class itemTimeBomb : public ItemKind {};

}  // namespace cascade
