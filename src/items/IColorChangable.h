#pragma once
// Receivers of a piece's colour changes.
#include <cstdint>

namespace cascade {

/// Told every colour a piece's colour component is given.
class IColorChangable {
 public:
  virtual ~IColorChangable() = default;
  virtual void OnColorChanged(int32_t color) = 0;
};

}  // namespace cascade
