#pragma once
// A block layer that grows its own chain of thriving blocks.
#include <cstdint>
#include <string>

#include "board/Square.h"
#include "platform/Event.h"

namespace cascade {

/// A chocolate spawner layer. While any spawner is on the board the thriving blocks stop
/// spreading by themselves; at each turn end one spawner, drawn among the live ones, extends
/// its chain by one block.
class ChocoSpawner : public Square {
 public:
  /// Drawing order of the spawner's picture, above the blocks it makes.
  static constexpr int32_t kSpawnerOrder = 5;

  int32_t lastMoveID = -1;
  Ref<Square> NeghborSquare;  ///< the square grown into last: the next growth starts there
  std::string SpawnerKey;     ///< the spawner's group in the session's table

  void OnEnable() override;
  void OnDisable() override;
  /// The machine-mode growth of one turn end.
  void OnTurnEnd();
  /// The square of the last block of this spawner's chain that has a simple piece beside it;
  /// null when none has.
  Square* TargetSquare() const;

 private:
  Event<>::Token token_ = 0;
  bool subscribed_ = false;
};

}  // namespace cascade
