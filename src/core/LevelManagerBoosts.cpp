// Boosts in the session: the active in-game boost and what setting it costs, the locks on the
// other buttons, the pre-level pieces and the tap boosts.
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "boosts/BoostAnimation.h"
#include "boosts/BoostIcon.h"
#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {

BoostIcon* LevelManager::ActivatedBoost() const {
  return activatedBoost ? activatedBoost.get() : emptyBoostIcon.get();
}

void LevelManager::SetActivatedBoost(BoostIcon* boost) {
  BoostIcon* active = activatedBoost.get();
  if (!boost && active) {
    // Only play pays: a boost used in a tutorial is free.
    if (gameStatus() == GameState::Playing) InitScript::SpendBoost(active->type);
    activatedBoost = nullptr;
    UnLockBoosts();
    return;
  }
  activatedBoost = boost;
  if (!boost) return;
  LockBoosts();
  if (boost->type == BoostType::ExtraMoves || boost->type == BoostType::ExtraTime) {
    // The level's limit kind decides the amount, whichever button was pressed.
    if (LevelData* data = levelData.get()) {
      if (data->limitType == LIMIT::MOVES) data->limit += 5;
      if (data->limitType == LIMIT::TIME) data->limit += 30;
    }
    SetActivatedBoost(nullptr);
  }
}

void LevelManager::LockBoosts() {
  const BoostType kind = ActivatedBoost() ? ActivatedBoost()->type : BoostType::None;
  for (const Ref<BoostIcon>& b : InGameBoosts)
    if (b && b->type != kind) b->LockBoost();
}

void LevelManager::UnLockBoosts() {
  for (const Ref<BoostIcon>& b : InGameBoosts)
    if (b) b->UnLockBoost();
}

void LevelManager::SetPreBoosts() {
  FieldBoard* field = Field();
  auto place = [field](int32_t& counter, BoostType kind, auto typeFor) {
    if (counter <= 0) return;
    // One unit per kind, however many pieces it places.
    InitScript::SpendBoost(kind);
    if (field)
      for (Item* item : field->GetRandomItems(counter)) {
        item->SetNextType(typeFor());
        item->ChangeType(nullptr, true, false);
      }
    counter = 0;
  };
  place(BoostPackage, BoostType::Packages, [] { return ItemsTypes::PACKAGE; });
  place(BoostColorfullBomb, BoostType::MulticolorCandy, [] { return ItemsTypes::MULTICOLOR; });
  place(BoostStriped, BoostType::Stripes, [] {
    return Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPED : ItemsTypes::HORIZONTAL_STRIPED;
  });
  place(BoostMarmalade, BoostType::Marmalade, [] { return ItemsTypes::MARMALADE; });
}

void LevelManager::ApplyTapBoost(Item* item) {
  BoostIcon* boost = ActivatedBoost();
  if (!item || !boost) return;
  const bool area = boost->type == BoostType::ExplodeArea;
  const char* path = area ? "Boosts/area_explosion" : "Boosts/simple_explosion";
  SceneObject* fx = Instantiate(path, item->transform().position(), nullptr);
  auto* anim = fx ? fx->GetComponent<BoostAnimation>() : nullptr;
  if (!anim) {
    // Nothing would end the tap: keep the boost and leave input free.
    Report(fx ? std::string(path) + ": no BoostAnimation" : Templates::LastError());
    if (fx) cascade::Destroy(fx);
    return;
  }
  Audio::PlayOneShot(area ? "bomb" : "colorReplace");
  dragBlocked = true;
  fx->transform().localRotation = item->transform().rotation();
  if (auto* sprite = fx->GetComponentInChildren<SpriteRenderer>()) sprite->sortingOrder = 4;
  anim->square = item->square;
  SetActivatedBoost(nullptr);
}

}  // namespace cascade
