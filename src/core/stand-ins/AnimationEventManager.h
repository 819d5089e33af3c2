#pragma once
// Stand-in for the popup controller: only the level start; the menu controller's own work
// replaces it.
#include "core/LevelManager.h"
#include "core/stand-ins/MenuReference.h"
#include "economy/InitScript.h"

namespace cascade {

/// The level start of the level-start menu's play button (and of a restart).
class AnimationEventManager {
 public:
  /// With a life (or under automatic test play) spends one and prepares the level; otherwise
  /// opens the life shop.
  static void StartGame() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    if (InitScript::GetLife() > 0 || lm->DebugSettings.AI) {
      InitScript::SpendLife(1);
      lm->SetGameStatus(GameState::PrepareGame);
    } else {
      MenuReference::Show("LiveShop");
    }
  }
};

}  // namespace cascade
