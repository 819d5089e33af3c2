#pragma once
// The kind component of MARMALADE pieces.
#include "items/ItemKind.h"

namespace cascade {

/// The marmalade piece: launches flying pieces at targets.
class ItemMarmalade : public ItemKind {};

}  // namespace cascade
