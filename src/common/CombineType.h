#pragma once
// Shapes of a possible move.
#include <cstdint>

namespace cascade {

/// The shape of a possible move found by the move finder; match detection does not use it.
enum class CombineType : int32_t { LShape = 0, VShape = 1 };

}  // namespace cascade
