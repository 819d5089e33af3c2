// Stand-in for the boosts: the active boost is only stored and pre-level boosts are dropped;
// the boosts' own work replaces this file.
#include "core/LevelManager.h"
#include "core/stand-ins/BoostIcon.h"

namespace cascade {

BoostIcon* LevelManager::ActivatedBoost() const {
  return activatedBoost ? activatedBoost.get() : emptyBoostIcon.get();
}

void LevelManager::SetActivatedBoost(BoostIcon* boost) {
  activatedBoost = boost;
}

void LevelManager::SetPreBoosts() {
  BoostPackage = BoostColorfullBomb = BoostStriped = BoostMarmalade = 0;
}

void LevelManager::ApplyTapBoost(Item*) {
  SetActivatedBoost(nullptr);
}

}  // namespace cascade
