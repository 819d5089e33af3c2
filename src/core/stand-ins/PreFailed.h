#pragma once
// Stand-in for the continue offer popup: only which variant it would show; the continue offer's
// own work replaces it.

namespace cascade {

/// The continue offer's two variants: out of moves or seconds, or a time bomb at zero.
class PreFailed {
 public:
  static inline bool bombVariant = false;
  static void SetFailed() { bombVariant = false; }
  static void SetBombFailed() { bombVariant = true; }
};

}  // namespace cascade
