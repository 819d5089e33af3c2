// Stand-in for the level end: no check, and the bonus phase goes straight to the win; the level
// end's own work replaces this file.
#include "core/LevelManager.h"
#include "level/CrosssceneData.h"

namespace cascade {

void LevelManager::CheckWinLose() {}

Routine LevelManager::PreWinAnimationsCor() {
  co_await NextFrame{};
  CrosssceneData::win = true;
  SetGameStatus(GameState::Win);
}

}  // namespace cascade
