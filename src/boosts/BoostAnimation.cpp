/*
 * Carries out a tap boost in two steps: the burst at impact, then the destruction of what it hit.
 * Awake binds both steps to messages by name. ShowEffect only spawns pictures, while OnFinished
 * changes the board, starts the level manager's match coroutine and destroys this object. Both
 * read `square`, so it has to be set before the messages arrive.
 */
#include "boosts/BoostAnimation.h"

#include <string>
#include <vector>

#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "platform/Audio.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "targets/Target.h"
#include "targets/TargetCounter.h"

namespace cascade {
namespace {

bool IsArea(const SceneObject* o) {
  return o->name.find("area_explosion") != std::string::npos;
}

/// A jelly-spreading level: the tapped squares take jelly too.
bool SpreadLevel(const LevelManager& lm) {
  if (!lm.levelData) return false;
  for (const auto& t : lm.levelData->TargetCounters)
    if (t && t->collectingAction == CollectingTypes::Spread) return true;
  return false;
}

}  // namespace

void BoostAnimation::Awake() {
  RegisterMessage("ShowEffect", [this](const std::string&) { ShowEffect(); });
  RegisterMessage("OnFinished", [this](const std::string& arg) {
    // Anything but the exact text ExplodeArea, an empty argument included, counts as Bomb.
    OnFinished(arg == "ExplodeArea" ? BoostType::ExplodeArea : BoostType::Bomb);
  });
}

void BoostAnimation::ShowEffect() {
  Square* sq = square.get();
  if (!sq) return;
  const Vec3 at = sq->transform().position();
  const bool area = IsArea(gameObject());
  if (SceneObject* fx = Instantiate("Prefabs/Effects/Firework", at, nullptr)) {
    cascade::Destroy(fx, 1.f);
  }
  if (area)
    if (SceneObject* fx = Instantiate("Prefabs/Effects/CircleExpl", at, nullptr))
      cascade::Destroy(fx, 0.4f);
}

void BoostAnimation::OnFinished(BoostType boostType) {
  Audio::PlayOneShot("destroyPackage");
  LevelManager* lm = LevelManager::THIS;
  Square* sq = square.get();
  if (lm && sq) {
    const bool spread = SpreadLevel(*lm);
    if (boostType == BoostType::Bomb) {
      if (spread) sq->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
      if (Item* item = sq->item.get()) item->DestroyItem(true, true);
    } else {
      // The pieces are gathered before the first one is destroyed, and each Ref is looked up again
      // in the last loop, as one destruction may remove a later piece.
      std::vector<Ref<Item>> items;
      std::vector<Square*> squares;
      for (Item* item : lm->GetItemsAround9(sq)) {
        if (!item || item->currentType == ItemsTypes::MULTICOLOR) continue;
        items.emplace_back(item);
        if (Square* s = item->square.get()) squares.push_back(s);
      }
      // Runs before the loop below, while the gathered pieces are still in place.
      if (spread) Target::CheckSquares(squares);
      for (const Ref<Item>& item : items)
        if (Item* it = item.get(); it && it->Explodable()) it->DestroyItem(true, true);
    }
  }
  // The board comes to rest through the turn, which also frees input again.
  if (lm) lm->StartCoroutine(lm->FindMatchDelay());
  // Reached even when the square or the level manager is gone, so the effect object does not stay
  // behind.
  cascade::Destroy(gameObject());
}

}  // namespace cascade
