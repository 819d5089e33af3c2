#pragma once
// The shortest wait the swap uses.

namespace cascade {

/// Starts an empty routine on the session when constructed and never holds a routine back
/// beyond the next frame: its first check answers that it no longer waits.
class WaitForSecCustom {
 public:
  WaitForSecCustom();
  bool keepWaiting() const { return false; }
};

}  // namespace cascade
