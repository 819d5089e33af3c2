#pragma once
// Stand-in for the level tutorials: never shows one and lets play start at once; the tutorials'
// own work replaces it.
#include "core/LevelManager.h"
#include "platform/Component.h"

namespace cascade {

/// The listener the session expects on `OnWaitForTutorial`: sets `Playing`.
class TutorialManager : public Component {
 public:
  void OnEnable() override {
    LevelManager::OnWaitForTutorial.Subscribe(
        [] {
          if (LevelManager::THIS) LevelManager::THIS->SetGameStatus(GameState::Playing);
        },
        this);
  }
  void OnDisable() override { LevelManager::OnWaitForTutorial.UnsubscribeOwner(this); }
};

}  // namespace cascade
