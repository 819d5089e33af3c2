#pragma once
// Stand-in for the score progress bar; the level-end work replaces it.

namespace cascade {

/// There is no progress bar yet, so there is nothing to reset.
class ProgressBarScript {
 public:
  static inline ProgressBarScript* Instance = nullptr;
  void InitBar() {}
};

}  // namespace cascade
