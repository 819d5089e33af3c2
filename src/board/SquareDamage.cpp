// Damage to a square's blocks, layer by layer, and the clearing of big blocks.
#include <algorithm>

#include "board/BlockFlyAway.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "targets/Target.h"

namespace cascade {

// ---- Damage ---------------------------------------------------------------------------------

bool Square::HoldsSpiral() const {
  const Item* piece = item.get();
  return piece && piece->currentType == ItemsTypes::SPIRAL;
}

bool Square::GuardHolds() const {
  // The guard lets go by itself once its time is up, also when the square was inactive then.
  return destroyIteration != 0 && Time::time < guardUntil_;
}

void Square::ClearItem() {
  SetItem(nullptr);
}

void Square::RemoveDeadLayers() {
  subSquares.erase(std::remove_if(subSquares.begin(), subSquares.end(),
                                  [](const Ref<Square>& l) {
                                    return !l || !l->gameObject() ||
                                           l->gameObject()->IsDestroying();
                                  }),
                   subSquares.end());
  NoteChange();
}

void Square::RemoveLayer(Square* layer) {
  auto drop = [layer](std::vector<Ref<Square>>& list) {
    const auto before = list.size();
    list.erase(std::remove(list.begin(), list.end(), Ref<Square>(layer)), list.end());
    return list.size() != before;
  };
  drop(subSquares);
  NoteChange();
  // A shared block leaves every cell it covered at once, so none of them keeps a block that is
  // about to be destroyed.
  for (const auto& ref : layer->holders_) {
    Square* other = ref.get();
    if (!other || other == this || !drop(other->subSquares)) continue;
    other->RefreshType();
    if (other->CanGoInto() && !other->item) other->ClearItem();
  }
  layer->holders_.clear();
  if (SceneObject* o = layer->gameObject(); o && o->world()) o->world()->Destroy(o);
}

void Square::DestroyBlock(bool destroyTarget) {
  if (GuardHolds()) return;
  // Hits outside a turn (pass 0) are guarded as well, so one match never removes two layers.
  const int32_t pass = LevelManager::THIS ? LevelManager::THIS->destLoopIterations : 0;
  destroyIteration = std::max(pass, 1);
  guardUntil_ = Time::time + kDamageGuardSeconds;

  if (GetSubSquare()->undestroyable || cannotBeDestroy) return;
  if (LevelManager::THIS && LevelManager::THIS->DebugSettings.DestroyLog)
    LevelManager::Report(std::string("DestroyBlock ") + ToString(type) + " " +
                         std::to_string(IdentityHash()));

  // A hit on an open square wears the blockers beside it and breaks the spirals beside it.
  if (CanGoInto()) {
    const bool spiralHere = HoldsSpiral();
    for (Square* n : GetAllNeghborsCross()) {
      if (!n->CanGoInto())
        n->DestroyBlock(false);
      else if (n->HoldsSpiral() && !spiralHere)
        n->DestroyBlock(false);
    }
  }

  if (HoldsSpiral()) {
    item->DestroyItem(false, true, nullptr, false);
    return;
  }

  RemoveDeadLayers();
  if (!subSquares.empty()) {
    Square* top = GetSubSquare();
    if (top->cannotBeDestroy && !destroyTarget) return;
    // Jelly under a piece is not worn by hits; a collected big block over jelly still goes.
    if (type == SquareTypes::JellyBlock && !destroyTarget) return;
    if (!top->targetLayer_) {
      Audio::PlayOneShot("block_destroy");
      if (flyAway_) return;
      flyAway_ = BlockFlyAway::Launch(*this, *top);
    }
    Target::CheckSquare({top});
    if (LevelManager::THIS)
      LevelManager::THIS->ShowPopupScore(top->score, transform().position(), 0);
    RemoveLayer(top);
    RefreshType();
    if (CanGoInto() && !item) ClearItem();
  }

  CheckBigBlockCleared();
  if (!IsNone() && !IsObstacle() && !item) ClearItem();
}

// ---- Big blocks -----------------------------------------------------------------------------

bool Square::IsCleared() const {
  int listed = 0;
  for (const auto& ref : holders_) {
    Square* s = ref.get();
    if (!s) continue;
    if (std::find(s->subSquares.begin(), s->subSquares.end(),
                  Ref<Square>(const_cast<Square*>(this))) == s->subSquares.end())
      continue;
    ++listed;
    if (s->GetSubSquare() != this || s->HoldsSpiral()) return false;
  }
  return listed > 0;
}

void Square::CheckBigBlockCleared() {
  Square* top = GetSubSquare();
  if (top == this || !top->isSquareToClear) return;
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  StartCoroutine(ClearCheck(top));
}

Routine Square::ClearCheck(Ref<Square> block) {
  co_await WaitForSeconds(kBigBlockClearDelay);
  // Only the block this check was started for is collected, and only while it is still here
  // on top: another cell may have collected it meanwhile.
  auto present = [this, &block] {
    Square* b = block.get();
    return b && b->gameObject() && !b->gameObject()->IsDestroying() && GetSubSquare() == b;
  };
  if (!present() || !block->IsCleared()) co_return;
  if (const LevelData* level = LevelManager::CurrentLevel()) {
    const auto sprite = GetSprite();
    for (const auto& counter : level->GetTargetCounters())
      if (counter && sprite && counter->collectingAction == CollectingTypes::Clear &&
          counter->extraObject == sprite->name)
        counter->CheckTarget(std::vector<Square*>{this}, false);
  }
  if (!present()) co_return;
  block->SetEnabled(false);
  destroyIteration = 0;
  DestroyBlock(true);
}

}  // namespace cascade
