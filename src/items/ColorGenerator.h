#pragma once
// The colour draw of new pieces.
#include <cstdint>

namespace cascade {

class Square;

/// Draws piece colours that avoid ready-made lines where it can.
class ColorGenerator {
 public:
  /// A colour in 0 … `colorLimit` − 1 of the level being played. Colours that would come close
  /// to a line of three at `square` are drawn again, unless all colours but one are such: then
  /// the first draw is kept, whatever it is. Only `square` is read; the other arguments are
  /// kept for callers.
  static int32_t GenColor(const Square* square, int32_t maxColors, int32_t exceptColor,
                          bool onlyNONEType);
};

}  // namespace cascade
