/*
 * Clears one colour, or sweeps the whole field, in timed steps. Check chooses the effect from the
 * swap partner and Destroy from a plain hit; the piece is claimed before its routine starts, and
 * longDestroying then turns away a second start until EndLongDestroy. DestroyColor and
 * SetTypeByColor both pace their work through IterateItems. The callbacks hold Refs and test them
 * again, since a piece can go away during a pause.
 */
#include "items/ItemMulticolor.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "core/WaitWhileDestroyPipeline.h"
#include "items/ItemMarmalade.h"
#include "items/Lightning.h"
#include "level/LevelData.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {

namespace {

// False for null, for a piece without an object and for a hidden one, which lets the routines skip
// pieces that went away while they waited.
bool Active(const Item* item) {
  return item && item->gameObject() && item->gameObject()->activeInHierarchy();
}

void AskForTurn() {
  if (LevelManager::THIS) LevelManager::THIS->FindMatches();
}

int32_t ColorLimit() {
  const LevelData* level = LevelManager::CurrentLevel();
  return level ? level->colorLimit : Item::kMaxColors;
}

}  // namespace

void ItemMulticolor::Read(RecordReader& r, TemplateContext& ctx) {
  LongDestroyingKind::Read(r, ctx);
  r.Read("LightningTemplate", LightningTemplate);
}

void ItemMulticolor::OnTakenFromPool() {
  LongDestroyingKind::OnTakenFromPool();
  // A reused piece starts clean: jelly spreading belongs to one use only.
  jellySpread = false;
}

// A swap with a simple piece gets here twice, first from Check and then from DestroyColor.
void ItemMulticolor::Claim() {
  destroying = true;
  // The effect owns the removal; a later DestroyItem must not start the common routine again.
  destroyRoutineStarted = true;
  BeginLongDestroy();
}

void ItemMulticolor::SpreadJelly(Item* piece) const {
  if (!jellySpread || !piece) return;
  if (Square* sq = piece->square.get(); sq && sq->type != SquareTypes::JellyBlock)
    sq->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
}

void ItemMulticolor::Check(Item* item1, Item* item2) {
  if (!item2) return;
  // One of the two standing on jelly is enough. The flag is only raised here and stays up until
  // the piece is next taken from the pool.
  for (const Item* i : {item1, item2})
    if (i && i->square && i->square->type == SquareTypes::JellyBlock) jellySpread = true;
  // A refused swap still asks for a turn. Multicolour partners are let through even when they are
  // not Combinable.
  if (longDestroying || (!item2->Combinable && item2->currentType != ItemsTypes::MULTICOLOR)) {
    AskForTurn();
    return;
  }
  Claim();
  switch (item2->currentType) {
    case ItemsTypes::NONE:
      // DestroyColor gathers the matching pieces before the partner itself is destroyed on the
      // next line.
      DestroyColor(item2->color());
      item2->DestroyItem(false, true, nullptr, false);
      break;
    case ItemsTypes::MULTICOLOR: {
      // Both pieces are spent by the sweep; neither may set off a colour of its own.
      auto* other = static_cast<ItemMulticolor*>(item2);
      if (other != this) {
        other->destroying = true;
        other->destroyRoutineStarted = true;
      }
      item2->SmoothDestroy();
      Ref<Item> partner(item2);
      Ref<Item> self(this);
      const int col = square ? square->col : 0;
      DestroyDoubleMulticolor(col, [partner, self] {
        if (Item* p = partner.get(); p && p != self.get()) p->SmoothDestroy();
        if (Item* s = self.get()) s->SmoothDestroy();
      });
      break;
    }
    case ItemsTypes::MARMALADE:
    case ItemsTypes::PACKAGE:
    case ItemsTypes::VERTICAL_STRIPED:
    case ItemsTypes::HORIZONTAL_STRIPED:
      // The session runs this routine, not the piece, so both pieces travel as Refs and are looked
      // up again inside.
      if (LevelManager* lm = LevelManager::THIS)
        lm->StartCoroutine(SetTypeByColor(Ref<ItemMulticolor>(this), Ref<Item>(item2)));
      break;
    default:
      // Nothing to combine: the piece goes back to the board's care.
      EndLongDestroy();
      // Together with EndLongDestroy this takes back everything Claim has set, so the piece can be
      // destroyed normally later.
      destroying = false;
      destroyRoutineStarted = false;
      break;
  }
  AskForTurn();
}

void ItemMulticolor::Destroy(Item* item1, Item* item2) {
  Item* piece = item1 ? item1 : this;
  // A partner means the combination is handled elsewhere: the piece just leaves, without an effect
  // of its own.
  if (item2) {
    if (Active(piece)) piece->SmoothDestroy();
    return;
  }
  // A second destruction while the effect runs takes nothing more.
  if (longDestroying) return;
  if (Square* sq = square.get(); sq && sq->type == SquareTypes::WireBlock) sq->DestroyBlock(false);
  // During the pre-win animations the first simple piece found that is not being destroyed serves
  // as the swap partner, so its colour is cleared through Check. Without such a piece the normal
  // choice of colour below applies.
  if (LevelManager::GetGameStatus() == GameState::PreWinAnimations)
    if (const FieldBoard* f = PlayField())
      for (const Ref<Square>& sq : f->squaresArray)
        if (Item* p = sq ? sq->GetItem() : nullptr;
            p && p != this && p->currentType == ItemsTypes::NONE && !p->destroying) {
          Check(this, p);
          return;
        }
  // The colour of the piece that caused the hit is used if it lies within 0 to limit - 1;
  // otherwise one is drawn. With a limit of 5 the draw gives 0 to 3, and with a limit of 1 the max
  // keeps the range valid and gives 0.
  int32_t color = -1;
  const int32_t limit = ColorLimit();
  if (const Item* hit = explodedItem.get()) color = hit->color();
  // The last colour of the level is never drawn.
  if (color < 0 || color >= limit) color = Random::Range(0, std::max(1, limit - 1));
  Claim();
  DestroyColor(color);
}

void ItemMulticolor::DestroyColor(int32_t color) {
  Audio::PlayOneShot(kExplosionClip);
  Claim();
  // The pieces are collected once, up front. Those that disappear before their step are skipped by
  // IterateItems.
  std::vector<Ref<Item>> items;
  if (const FieldBoard* f = PlayField())
    for (Item* p : f->GetItemsByColor(color))
      if (p != this) items.emplace_back(p);
  Ref<ItemMulticolor> self(this);
  auto hit = [self](Item* piece) {
    ItemMulticolor* m = self.get();
    if (!m) return;
    m->CreateLightning(m->transform().position(), piece->transform().position());
    piece->DestroyItem(true, true, m, true);
  };
  auto finish = [self] {
    ItemMulticolor* m = self.get();
    if (!m) return;
    AskForTurn();
    m->SmoothDestroy();
    m->EndLongDestroy();
  };
  // If the routine cannot start, finish never runs, so the long destruction has to be closed here.
  if (!StartCoroutine(IterateItems(std::move(items), hit, finish))) EndLongDestroy();
}

Routine ItemMulticolor::IterateItems(std::vector<Ref<Item>> items,
                                     std::function<void(Item*)> iterateItem,
                                     std::function<void()> onFinished) {
  // Five active pieces give n = 2, with pauses after the second and fourth and one more before
  // onFinished, 0.6 seconds in all. A single piece gives n = 1, so it is followed by a pause as
  // well.
  const size_t n = std::clamp<size_t>(items.size(), 1, kPiecesPerStep);
  size_t counter = 0;
  for (const Ref<Item>& ref : items) {
    Item* piece = ref.get();
    if (!Active(piece)) continue;
    ++counter;
    // Needs the piece's square, so it comes before iterateItem, which may destroy the piece.
    SpreadJelly(piece);
    if (iterateItem) iterateItem(piece);
    if (counter % n == 0) co_await WaitForSeconds(kStepSeconds);
  }
  if (onFinished) {
    co_await WaitForSeconds(kStepSeconds);
    onFinished();
  }
}

Routine ItemMulticolor::SetTypeByColor(Ref<ItemMulticolor> self, Ref<Item> item2) {
  ItemMulticolor* m = self.get();
  Item* partner = item2.get();
  if (!m || !partner) co_return;
  // Kind and colour are copied now because the partner is destroyed before they are used.
  const ItemsTypes kind = partner->currentType;
  const int32_t color = partner->color();
  std::vector<Ref<Item>> items;
  if (const FieldBoard* f = m->PlayField())
    for (Item* p : f->GetItemsByColor(color))
      if (p != m && p != partner && p->currentType == ItemsTypes::NONE &&
          p->NextType() == ItemsTypes::NONE)
        items.emplace_back(p);
  partner->DestroyItem(false, true, nullptr, false);
  // Shared between this routine and the iteration, so the flag stays valid whichever of them ends
  // first.
  auto finished = std::make_shared<bool>(false);
  auto convert = [self, kind](Item* piece) {
    ItemsTypes next = kind;
    if (IsStriped(kind))
      next =
          Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPED : ItemsTypes::HORIZONTAL_STRIPED;
    // Read before ChangeType, so the bolt's end does not depend on what the change does to the
    // piece.
    const Vec3 at = piece->transform().position();
    piece->SetNextType(next);
    piece->ChangeType(nullptr, false, true);
    if (ItemMulticolor* mc = self.get()) mc->CreateLightning(mc->transform().position(), at);
  };
  auto done = [finished] { *finished = true; };
  // A failed start sets the flag by hand, or the wait below would have nothing to end it while the
  // piece stays active.
  if (!m->StartCoroutine(m->IterateItems(std::move(items), convert, done))) *finished = true;
  // Named, not a temporary: see the engine guide on captures inside co_await.
  auto loopOver = [finished, self] { return *finished || !Active(self.get()); };
  co_await WaitUntil(loopOver);
  // The pointer from before the wait may be stale, so it is fetched again from the Ref.
  m = self.get();
  if (!m || !Active(m)) co_return;
  if (kind == ItemsTypes::MARMALADE) {
    // The new marmalade pieces stay on the board.
    AskForTurn();
    m->SmoothDestroy();
    m->EndLongDestroy();
    co_return;
  }
  // Gathers the colour afresh, so it works on the board as it stands after the conversion, and it
  // also closes the long destruction.
  m->DestroyColor(color);
}

void ItemMulticolor::DestroyDoubleMulticolor(int col, std::function<void()> callback) {
  Claim();
  Ref<ItemMulticolor> self(this);
  auto finish = [self, callback = std::move(callback)] {
    if (callback) callback();
    if (ItemMulticolor* m = self.get()) m->EndLongDestroy();
  };
  // The routine received a copy of finish, so it can still be called here when the start fails;
  // the callback runs either way.
  if (!StartCoroutine(DestroyDoubleBombCor(col, finish))) finish();
}

Routine ItemMulticolor::DestroyDoubleBombCor(int, std::function<void()> callback) {
  LevelManager* lm = LevelManager::THIS;
  const FieldBoard* f = PlayField();
  const int cols = f ? f->maxCols() : 0;
  const bool destroyNow = lm && lm->AdditionalSettings.MulticolorSpreadJellyOnlyUnder;
  const bool hitSolid = lm && lm->AdditionalSettings.DoubleMulticolorDestroySolid;
  for (int c = 0; c < cols; ++c) {
    // Looked up again for each column because the field may change during the pauses. Losing it
    // ends the sweep early, but the callback still runs.
    f = PlayField();
    if (!f) break;
    std::vector<Item*> pieces;
    for (Item* p : f->GetColumn(c))
      if (p && !p->destroying) pieces.push_back(p);
    for (Item* p : pieces) {
      p->globalExplEffect = true;
      // Keeps a swept marmalade from launching flights; its Destroy then removes it directly.
      if (p->currentType == ItemsTypes::MARMALADE)
        static_cast<ItemMarmalade*>(p)->noMarmaladeLaunch = true;
      CreateLightning(transform().position(), p->transform().position());
      SpreadJelly(p);
      if (destroyNow) p->DestroyItem(false, true, this, false);
    }
    if (hitSolid)
      for (Square* sq : f->GetColumnSquare(c))
        if (sq && sq->type == SquareTypes::SolidBlock) {
          CreateLightning(transform().position(), sq->transform().position());
          sq->DestroyBlock(false);
        }
    // Each piece is counted for the targets by its own destruction, so the column is not handed
    // to the targets here as well. The pieces the lightning did not take go through the pipeline.
    auto bunch = std::make_shared<WaitWhileDestroyPipeline>(pieces, Delays{});
    co_await bunch;
    co_await WaitForSeconds(kColumnSeconds);
  }
  if (callback) callback();
}

void ItemMulticolor::CreateLightning(Vec3 pos1, Vec3 pos2) {
  // Without a template there is simply no bolt; the destruction itself does not depend on it.
  if (LightningTemplate.empty() || !Templates::Exists(LightningTemplate)) return;
  SceneObject* obj = Instantiate(LightningTemplate, pos1, nullptr);
  if (!obj) return;
  if (auto* bolt = obj->GetComponent<Lightning>()) bolt->SetPoints(pos1, pos2);
  // The qualification is needed because the member Destroy hides the free function of that name.
  cascade::Destroy(obj, kLightningSeconds);
}

}  // namespace cascade
