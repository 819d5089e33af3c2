#pragma once
// Orientation hint handed to the same-colour search around a square.
#include <cstdint>

namespace cascade {

/// Passed to the same-colour search; the search itself does not look at it.
enum class FindSeparating : int32_t {
  NONE = 0,
  HORIZONTAL = 1,
  VERTICAL = 2,
};

}  // namespace cascade
