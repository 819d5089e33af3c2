/*
 * Reports a piece as static only outside play, following StaticOnStart then.
 */
#include "items/ItemSpiral.h"

#include "core/LevelManager.h"

namespace cascade {

bool ItemSpiral::IsStaticOnStart() {
  return LevelManager::GetGameStatus() == GameState::Playing ? false : StaticOnStart;
}

}  // namespace cascade
