#pragma once
// Stand-in for the menu registry: popups are only recorded, and the two that move the session
// on end at once; the menu controller's own work replaces it.
#include <string>
#include <vector>

#include "core/LevelManager.h"

namespace cascade {

/// Shows popups by name. "PrePlay" (the level-start popup) ends by setting `Tutorial`;
/// "PreFailed" (the continue offer) is refused at once, which sets `GameOver`.
class MenuReference {
 public:
  static inline std::vector<std::string> shown;   ///< popups shown since launch, in order
  static inline std::vector<std::string> hidden;  ///< popups hidden since launch, in order

  static void Hide(const std::string& popup) { hidden.push_back(popup); }

  static void Show(const std::string& popup) {
    shown.push_back(popup);
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    if (popup == "PrePlay") lm->SetGameStatus(GameState::Tutorial);
    if (popup == "PreFailed") lm->SetGameStatus(GameState::GameOver);
  }
};

}  // namespace cascade
