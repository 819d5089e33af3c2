/*
 * Plays a package's explosion as a timed coroutine: DestroyPackage raises the started flag and
 * spawns the effect, then the coroutine blasts the block, hides the package and hands it to
 * DestroyBehaviour. Requests that arrive while the flag is up are dropped. The piece is checked
 * again after each wait, as it may be gone by then.
 */
#include "items/ItemDestroyAnimation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/BonusEffects.h"
#include "items/Item.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "targets/Target.h"

namespace cascade {

void ItemDestroyAnimation::Awake() {
  item = gameObject()->GetComponent<Item>();
}

void ItemDestroyAnimation::OnTakenFromPool() {
  // A copy put back in the middle of a sequence must not refuse its next explosion.
  started = false;
}

void ItemDestroyAnimation::DestroyPackage(Item* item1) {
  if (started || !item1) return;
  started = true;
  const Vec3 at = item1->transform().position();
  if (Templates::Exists(kExplosionEffect))
    if (SceneObject* fx = Instantiate(kExplosionEffect, at, nullptr)) {
      if (auto* around = fx->GetComponent<ExplosionAround>()) around->item = item1;
      fx->SetActive(true);
    }
  // The square holds the package through the blast delay; DestroyItems empties it afterwards.
  if (Square* sq = item1->square.get()) sq->SetItem(item1);
  StartCoroutine(OnPackageAnimationFinished(Ref<Item>(item1)));
}

Routine ItemDestroyAnimation::OnPackageAnimationFinished(Ref<Item> item1) {
  // Taken before the first wait, so the blast stays centred here even if the piece's square
  // changes meanwhile.
  Ref<Square> sq = item1 ? item1->square : Ref<Square>();
  co_await WaitForSeconds(kBlastDelay);
  if (item1) DestroyItems(item1.get(), sq.get());
  co_await WaitForSeconds(kHideDelay);
  if (item1) item1->HideSprites(true);
  co_await WaitForSeconds(kLeaveDelay);
  started = false;
  if (item1) item1->DestroyBehaviour();
}

void ItemDestroyAnimation::DestroyItems(Item* item1, Square* sq) {
  const LevelManager* lm = LevelManager::THIS;
  FieldBoard* field = sq && sq->field ? sq->field.get() : lm ? lm->Field() : nullptr;
  if (!item1 || !sq || !field) return;
  std::vector<Square*> block = field->GetSquaresAroundSquare(sq);
  // Found by position as well: a piece passing through the block on its fall is hit too.
  const Vec3 c = sq->transform().position();
  // One and a half cells each way: with squares 1 wide, a piece 1.4 from the centre is hit and one
  // at exactly 1.5 is not.
  const float halfW = field->squareWidth * 1.5f, halfH = field->squareHeight * 1.5f;
  std::vector<Ref<Item>> hit;
  auto add = [&hit, item1](Item* piece) {
    if (!piece || piece == item1) return;
    if (std::find(hit.begin(), hit.end(), Ref<Item>(piece)) == hit.end()) hit.emplace_back(piece);
  };
  for (Square* s : block) add(s ? s->GetItem() : nullptr);
  for (Item* piece : field->GetItems()) {
    const Vec3 p = piece->transform().position();
    if (std::fabs(p.x - c.x) < halfW && std::fabs(p.y - c.y) < halfH) add(piece);
  }
  // Victims are gathered before the first is destroyed, so chain reactions cannot disturb the
  // search; those already gone are skipped.
  for (const Ref<Item>& piece : hit)
    if (piece && (piece->Combinable || piece->Explodable()))
      piece->DestroyItem(true, true, item1, false);
  for (Square* s : block)
    if (s) s->DestroyBlock(false);
  sq->DestroyBlock(false);
  if (sq->type == SquareTypes::JellyBlock) Target::CheckSquares(block);
  item1->destroying = false;
  // Emptied only while it still holds this package, so another piece that took the square keeps
  // its place.
  if (sq->item == item1) sq->SetItem(nullptr);
}

}  // namespace cascade
