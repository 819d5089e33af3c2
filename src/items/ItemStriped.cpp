/*
 * Clears whole lines of the board, either when one piece is destroyed or when a swap pairs it with
 * another bonus piece. A single destruction runs as a coroutine that hits the pieces of the line,
 * then its empty squares, and leaves after a short wait. Check sorts out swapped pairs: two
 * striped pieces clear a cross at once, a striped piece and a package clear a wider one after a
 * delay, and some other kinds receive the pair themselves. All three ways build their squares with
 * GetSquaresInRow.
 */
#include "items/ItemStriped.h"

#include <algorithm>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "platform/Audio.h"
#include "platform/SceneObject.h"
#include "targets/Target.h"

namespace cascade {
namespace {

bool AnyJelly(const std::vector<Square*>& squares) {
  return std::any_of(squares.begin(), squares.end(),
                     [](const Square* sq) { return sq && sq->type == SquareTypes::JellyBlock; });
}

// Keeps first-seen order, so a square where a row and a column cross is hit once, not twice.
void AddUnique(std::vector<Square*>& to, const std::vector<Square*>& from) {
  for (Square* sq : from)
    if (std::find(to.begin(), to.end(), sq) == to.end()) to.push_back(sq);
}

bool Active(const Item* item) {
  return item && item->gameObject() && item->gameObject()->activeInHierarchy();
}

}  // namespace

void ItemStriped::OnTakenFromPool() {
  ItemKind::OnTakenFromPool();
  // A reused piece must not keep the main piece of its earlier life, because GetList takes the
  // orientation from it.
  itemMain.reset();
}

bool ItemStriped::DestructionRunning() const {
  // Covers DestroyCor up to the end of its wait; the package combination is started without
  // keeping its handle and is not counted here.
  return ItemKind::DestructionRunning() || running_.IsRunning();
}

void ItemStriped::Destroy(Item*, Item*) {
  running_ = StartCoroutine(DestroyCor());
}

std::vector<Item*> ItemStriped::GetList(Square* sq) const {
  const LevelManager* lm = LevelManager::THIS;
  if (!lm || !sq) return {};
  const Item* main = itemMain.get();
  // Without a main piece this falls back to the column, so DestroyCor sets itemMain before
  // calling.
  return main && main->currentType == ItemsTypes::HORIZONTAL_STRIPED ? lm->GetRow(sq)
                                                                     : lm->GetColumn(sq);
}

std::vector<Square*> ItemStriped::GetSquaresInRow(Square* sq, ItemsTypes kind) {
  std::vector<Square*> out;
  const LevelManager* lm = LevelManager::THIS;
  if (!lm || !sq) return out;
  const FieldBoard* field = sq->field ? sq->field.get() : lm->Field();
  if (!field) return out;
  const bool row = kind == ItemsTypes::HORIZONTAL_STRIPED;
  const int n = row ? field->maxCols() : field->maxRows();
  for (int i = 0; i < n; ++i) {
    // GetSquare takes the column first. For a square in row 2 of a field 9 columns wide, the row
    // is (0,2) to (8,2), the square itself included and NONE squares left out.
    Square* s = row ? field->GetSquare(i, sq->row) : field->GetSquare(sq->col, i);
    if (s && s->type != SquareTypes::NONE) out.push_back(s);
  }
  return out;
}

Routine ItemStriped::DestroyCor() {
  if (Square* sq = square.get()) {
    sq->DestroyBlock(false);
    // The type is read after the hit: if wire is still there, the destruction is called off and
    // the piece stays with its line uncleared.
    if (sq->type == SquareTypes::WireBlock) {
      StopDestroy();
      co_return;
    }
  }
  // Of the two pieces named, this one comes first: its own line is the one cleared.
  itemMain = this;
  Audio::PlayOneShot(kLineClip);
  const bool horizontal = currentType == ItemsTypes::HORIZONTAL_STRIPED;
  if (LevelManager* lm = LevelManager::THIS) lm->StripedShow(gameObject(), horizontal);

  Square* own = square.get();
  // Collected before any destruction starts: a destroyed piece may change the line.
  std::vector<Ref<Item>> hit;
  for (Item* i : GetList(own))
    if (i != this) hit.emplace_back(i);
  // Each Ref is tested again because an earlier hit in this loop may already have removed the
  // piece.
  for (const Ref<Item>& i : hit)
    if (i) i->DestroyItem(true, true, this, false);

  std::vector<Square*> line = GetSquaresInRow(own, currentType);
  if (own) own->DestroyBlock(false);
  if (AnyJelly(line)) Target::CheckSquares(line);
  // Squares that still hold a piece are hit when that piece's own destruction runs.
  for (Square* sq : line)
    if (sq && !sq->GetItem()) sq->DestroyBlock(false);

  co_await WaitForSeconds(kLeaveSeconds);
  DestroyBehaviour();
}

void ItemStriped::Check(Item* item1, Item* item2) {
  if (!item1 || !item2) return;
  CheckStripes(item1, item2);
  // CheckStripes may just have removed this piece, so it must still be active to host the routine.
  // The routine itself ends at once unless the pair is a striped piece and a package.
  if (Active(this)) StartCoroutine(CheckStripePackage(Ref<Item>(item1), Ref<Item>(item2)));
  if (item2->currentType == ItemsTypes::MULTICOLOR || item2->currentType == ItemsTypes::MARMALADE)
    item2->Check(item2, item1);
}

void ItemStriped::CheckStripes(Item* item1, Item* item2) {
  if (!IsStriped(item1->currentType) || !IsStriped(item2->currentType)) return;
  // Set before any hit: the swap routine holds its blocker while a piece is destroying and does
  // not put such a piece back at rest.
  item1->destroying = true;
  item2->destroying = true;
  item2->DestroyBehaviour();
  Audio::PlayOneShot(kLineClip);
  LevelManager* lm = LevelManager::THIS;
  if (lm) {
    lm->StripedShow(gameObject(), false);
    lm->StripedShow(gameObject(), true);
  }
  Square* own = square.get();
  std::vector<Square*> squares;
  // On a full 9 by 9 field the row and column give 9 + 9 - 1 = 17 squares.
  AddUnique(squares, GetSquaresInRow(own, ItemsTypes::HORIZONTAL_STRIPED));
  AddUnique(squares, GetSquaresInRow(own, ItemsTypes::VERTICAL_STRIPED));
  if (AnyJelly(squares)) Target::CheckSquares(squares);
  // The second piece is already leaving: its square counts as empty and takes the hit.
  for (Square* sq : squares) {
    if (!sq) continue;
    Item* piece = sq->GetItem();
    if (piece == item2) piece = nullptr;
    // The square of item1 is passed over here, since that piece is still on it; it takes its hit
    // after the loop.
    if (piece && piece != item1)
      piece->DestroyItem(true, true, this, false);
    else if (!piece)
      sq->DestroyBlock(false);
  }
  Target::CheckItems({item1, item2});
  if (Square* sq = item1->square.get()) sq->DestroyBlock(false);
  item1->DestroyBehaviour();
}

Routine ItemStriped::CheckStripePackage(Ref<Item> item1, Ref<Item> item2) {
  if (!item1 || !item2) co_return;
  const bool firstStriped = IsStriped(item1->currentType);
  // The roles are sorted by kind, so the drag direction does not matter. Two striped pieces or two
  // packages fail the next test and end the routine.
  Ref<Item> striped = firstStriped ? item1 : item2;
  Ref<Item> package = firstStriped ? item2 : item1;
  if (!IsStriped(striped->currentType) || package->currentType != ItemsTypes::PACKAGE) co_return;
  LevelManager* lm = LevelManager::THIS;
  if (!lm) co_return;

  std::vector<Square*> centres = lm->GetSquaresAroundSquare(package->square.get());
  // This may repeat a centre or a line already covered; AddUnique drops the repeated squares.
  if (Square* sq = item1->square.get()) centres.push_back(sq);
  std::vector<Square*> squares;
  bool horizontal = true;
  for (Square* c : centres) {
    AddUnique(squares, GetSquaresInRow(c, ItemsTypes::HORIZONTAL_STRIPED));
    AddUnique(squares, GetSquaresInRow(c, ItemsTypes::VERTICAL_STRIPED));
    // Every centre clears both its lines, but the shown effect alternates: row for the first,
    // column for the second, and so on.
    lm->StripedShow(c ? c->gameObject() : nullptr, horizontal);
    horizontal = !horizontal;
  }
  if (AnyJelly(squares)) Target::CheckSquares(squares);
  striped->destroying = true;
  package->destroying = true;
  // Held across the wait: the squares belong to the field, which outlives the combination.
  std::vector<Ref<Square>> held(squares.begin(), squares.end());
  co_await WaitForSeconds(kStripePackageDelay);
  if (!striped || !package) co_return;

  std::vector<Ref<Item>> hit;
  // Occupants are looked up after the wait, so pieces that moved in meanwhile are hit. The list is
  // completed before the first hit, which could change who stands where.
  for (const Ref<Square>& sq : held)
    if (Item* piece = sq ? sq->GetItem() : nullptr;
        piece && piece != striped.get() && piece != package.get())
      hit.emplace_back(piece);
  for (const Ref<Item>& piece : hit) {
    if (!piece) continue;
    piece->destroyNext = true;
    piece->DestroyItem(true, true, striped.get(), false);
  }
  for (const Ref<Square>& sq : held) {
    if (!sq) continue;
    if (!sq->GetItem()) sq->DestroyBlock(false);
  }
  Audio::PlayOneShot(kCrossClip);
  // The loops above skip both pieces and any occupied square, so their own squares are hit here.
  if (Square* sq = striped->square.get()) sq->DestroyBlock(false);
  if (Square* sq = package->square.get()) sq->DestroyBlock(false);
  Target::CheckItems({item1.get(), item2.get()});
  // This routine runs on one of the two pieces: the turn is asked first, the pieces leave last.
  if (LevelManager::THIS) LevelManager::THIS->FindMatches();
  // Removing the partner may end this piece too; the Ref tells whether it is still there to
  // remove.
  Ref<Item> host(this);
  Item* other = striped.get() == this ? package.get() : striped.get();
  if (other) other->DestroyBehaviour();
  if (host) DestroyBehaviour();
}

}  // namespace cascade
