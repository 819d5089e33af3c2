/*
 * Ties the figure's visibility to the level manager's screen events and its animation to combos.
 * The two screen subscriptions last from Awake to OnDestroy, while the combo subscription lasts
 * only as long as the object is enabled.
 */
#include "menus/BoardMascot.h"

#include "core/LevelManager.h"
#include "platform/Animator.h"
#include "platform/SceneObject.h"

namespace cascade {

void BoardMascot::Awake() {
  // Kept while hidden: the session's screen switches show and hide it.
  LevelManager::OnEnterGame.Subscribe([this] { gameObject()->SetActive(true); }, this);
  LevelManager::OnMapState.Subscribe([this] { gameObject()->SetActive(false); }, this);
}

void BoardMascot::OnEnable() {
  if (auto* animator = GetComponent<Animator>()) animator->SetTrigger(kGameTrigger);
  LevelManager::OnCombo.Subscribe(
      [this] {
        if (auto* animator = GetComponent<Animator>()) animator->SetTrigger(kCoolTrigger);
      },
      this);
}

// Pairs with the Subscribe in OnEnable; without it each hide and show would add another combo
// handler.
void BoardMascot::OnDisable() {
  LevelManager::OnCombo.UnsubscribeOwner(this);
}

void BoardMascot::OnDestroy() {
  LevelManager::OnEnterGame.UnsubscribeOwner(this);
  LevelManager::OnMapState.UnsubscribeOwner(this);
}

}  // namespace cascade
