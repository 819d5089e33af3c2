#pragma once
// A block layer that grows over the board while it is left alone.
#include <cstdint>
#include <string>

#include "board/Square.h"
#include "platform/Event.h"

namespace cascade {

/// A thriving block layer. In free mode (no chocolate spawner) each turn end lets the first
/// block, in the order the blocks became active, that has an open neighbour take that
/// neighbour, unless a thriving block went away during the move. In machine mode the blocks
/// only grow through their spawner (ChocoSpawner).
class ThrivingBlock : public Square {
 public:
  int32_t lastMoveID = -1;
  std::string Th;  ///< key of the spawner group that made this block; empty when none did

  void OnEnable() override;
  void OnDisable() override;
  /// Joins the group `key` of a spawner.
  void RegisterToChocoSpawner(const std::string& key);
  /// The free-mode growth of one turn end.
  void OnTurnEnd();

  /// Lets pieces in, has no layer and holds a simple piece at rest.
  static bool OpenForGrowth(const Square* square);
  /// The first neighbour of `origin` that is open for growth gets a thriving block layer and
  /// loses its piece quietly (no score, no target, no refill). The new layer, or null when no
  /// neighbour is open.
  static ThrivingBlock* GrowFrom(Square* origin);

 private:
  Event<>::Token token_ = 0;
  bool subscribed_ = false;
};

}  // namespace cascade
