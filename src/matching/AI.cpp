/*
 * Finds a swap that makes a match, plays it as a hint and reports a board without moves. Search
 * waits until play is on, then runs Scan, which tests the level's colours cell by cell against
 * line, square, cross and bonus-pair templates and falls back on the multicolour piece. A hit goes
 * through SucceedWith to ShowTipCor, which starts the next Search after the hint; a miss starts
 * one itself. FindMove runs the same Scan silently. Results live in members, so each scan
 * overwrites the last.
 */
#include "matching/AI.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "board/FieldBoard.h"
#include "board/MarmaladeCombines.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "matching/BonusItemCombiner.h"
#include "matching/CombineManager.h"
#include "platform/Animator.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"

namespace cascade {
namespace {

constexpr Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kLeft{-1, 0, 0}, kRight{1, 0, 0};

/// Mover and partners of a line template, as (col, row) offsets from the target square.
struct LineTemplate {
  int m[2], p1[2], p2[2];
  Vec3 move;
};
// In each entry both partners lie on the same side of the target; a target between two partners is
// left to CrossTemplate. Rows grow downwards, so a mover at (0, 1) is below the target and moves
// up.
constexpr LineTemplate kLines[] = {
    {{0, 1}, {-1, 0}, {-2, 0}, kUp},     {{0, -1}, {-1, 0}, {-2, 0}, kDown},
    {{0, 1}, {1, 0}, {2, 0}, kUp},       {{0, -1}, {1, 0}, {2, 0}, kDown},
    {{1, 0}, {0, -1}, {0, -2}, kLeft},   {{1, 0}, {0, 1}, {0, 2}, kLeft},
    {{-1, 0}, {0, -1}, {0, -2}, kRight}, {{-1, 0}, {0, 1}, {0, 2}, kRight},
    {{-1, 0}, {1, 0}, {2, 0}, kRight},   {{1, 0}, {-1, 0}, {-2, 0}, kLeft},
    {{0, -1}, {0, 1}, {0, 2}, kDown},    {{0, 1}, {0, -1}, {0, -2}, kUp},
};

/// 3 x 3 grids around the target: 1 a partner, 2 the mover, 0 untested.
struct SquareTemplate {
  int cells[9];
  Vec3 move;
};
// The nine cells run row by row from the top left. The first entry has partners at (-1, -1), (0,
// -1) and (-1, 0), and its mover at (0, 1) goes up into the target to close a 2 x 2 square.
constexpr SquareTemplate kSquares[] = {
    {{1, 1, 0, 1, 0, 0, 0, 2, 0}, kUp},    {{1, 1, 0, 1, 0, 2, 0, 0, 0}, kLeft},
    {{0, 1, 1, 0, 0, 1, 0, 2, 0}, kUp},    {{0, 1, 1, 2, 0, 1, 0, 0, 0}, kRight},
    {{0, 0, 0, 2, 0, 1, 0, 1, 1}, kRight}, {{0, 2, 0, 0, 0, 1, 0, 1, 1}, kDown},
    {{0, 2, 0, 1, 0, 0, 1, 1, 0}, kDown},  {{0, 0, 0, 1, 0, 2, 1, 1, 0}, kLeft},
};

/// One bit per offset of the 5 x 5 window around a target.
constexpr uint32_t Bit(int dCol, int dRow) {
  // Both offsets must lie in -2 to 2, or two cells could share a bit. (0, 1) is bit 3 * 5 + 2 = 17
  // and (-2, 0) is bit 2 * 5 + 0 = 10.
  return 1u << ((dRow + 2) * 5 + dCol + 2);
}
/// The cells any template reads: the ring around the target and two steps along each side.
constexpr int kNear[12][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0},  {-1, 1},
                              {0, 1},   {1, 1},  {0, -2}, {0, 2},  {-2, 0}, {2, 0}};
// Every line and square template takes its mover from one of these four cells, so a target without
// the colour here can skip them all.
constexpr uint32_t kSides = Bit(0, 1) | Bit(0, -1) | Bit(-1, 0) | Bit(1, 0);

constexpr std::array<uint32_t, std::size(kLines)> kLineCells = [] {
  std::array<uint32_t, std::size(kLines)> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    const LineTemplate& lt = kLines[i];
    out[i] = Bit(lt.m[0], lt.m[1]) | Bit(lt.p1[0], lt.p1[1]) | Bit(lt.p2[0], lt.p2[1]);
  }
  return out;
}();

constexpr std::array<uint32_t, std::size(kSquares)> kSquareCells = [] {
  std::array<uint32_t, std::size(kSquares)> out{};
  for (size_t i = 0; i < out.size(); ++i)
    for (int c = 0; c < 9; ++c)
      if (kSquares[i].cells[c] != 0) out[i] |= Bit(c % 3 - 1, c / 3 - 1);
  return out;
}();

bool Busy(const LevelManager* lm) {
  return !lm || lm->dragBlocked;
}

bool Searching(GameState s) {
  return s == GameState::Playing || s == GameState::Tutorial;
}

/// One step from `sq` to its neighbour, walls considered.
Square* Step(const Square* sq, int dCol, int dRow) {
  if (!sq) return nullptr;
  if (dCol > 0) return sq->GetNeighborRight();
  if (dCol < 0) return sq->GetNeighborLeft();
  if (dRow > 0) return sq->GetNeighborBottom();
  if (dRow < 0) return sq->GetNeighborTop();
  return nullptr;
}

}  // namespace

void AI::Awake() {
  THIS = this;
}

void AI::OnDestroy() {
  // A finder that a later Awake has replaced must not unset its successor.
  if (THIS == this) THIS = nullptr;
}

bool AI::AnyMoving(const LevelManager& lm) {
  const FieldBoard* field = lm.Field();
  if (!field) return false;
  for (Item* item : field->GetItems())
    if (item->falling || item->destroying) return true;
  return false;
}

Routine AI::CheckPossibleCombines() {
  ++searchesStarted;
  if (!THIS) co_return;
  co_await Search(Ref<AI>(THIS));
}

// Static and holding a Ref, since the finder can go away during a wait; `self` is tested again
// after each wait before it is used. One run makes at most one scan: it ends on a hit, or starts a
// fresh Search after a miss.
Routine AI::Search(Ref<AI> self) {
  co_await WaitForSeconds(kSearchDelay);
  if (!self) co_return;
  self->allowShowTip = true;
  self->gotTip = false;
  for (;;) {
    const LevelManager* lm = LevelManager::THIS;
    if (!self || !lm) co_return;
    if (Searching(lm->gameStatus())) break;
    co_await NextFrame{};
  }
  LevelManager* lm = LevelManager::THIS;
  // A busy board ends this search without a successor, so the next one has to be started from
  // elsewhere.
  if (Busy(lm)) co_return;
  if (self->Scan()) co_return;

  // No field (between fields) is not a board without moves.
  if (lm->Field() && !Busy(lm) && !AnyMoving(*lm) && !self->gotTip && !lm->DebugSettings.AI)
    lm->NoMatches();
  co_await NextFrame{};
  if (!self) co_return;
  if (Busy(LevelManager::THIS)) co_await WaitForSeconds(kBusyRetry);
  if (!self) co_return;
  ++searchesStarted;
  self->StartCoroutine(Search(self));
}

// The order of the setup matters: ReadColors sizes `keys_` by maxRow and maxCol, and Partners then
// reads `keys_`. The colours are a snapshot, so the board must not change until the scan returns,
// or the bit test would rule out the wrong templates.
bool AI::Scan() {
  LevelManager* lm = LevelManager::THIS;
  const LevelData* level = LevelManager::CurrentLevel();
  const FieldBoard* field = lm ? lm->Field() : nullptr;
  if (!field || !level) return false;
  maxRow = field->maxRows();
  maxCol = field->maxCols();
  squareRewarded_ = -1;
  currentPreCombine.clear();
  ReadColors(*field);
  const int32_t colors = std::min(level->colorLimit, Item::kMaxColors);
  for (int32_t k = 0; k < colors; ++k) {
    // After a move played by the debug AI, a scan leaves out colours at random, so that it need
    // not pick the same move again. A quiet scan tries them all, since FindMove has to find a move
    // if there is one.
    if (changeTipAI && !quiet_ && Random::Range(0, 2) == 0) continue;
    for (int c = 0; c < maxCol; ++c)
      for (int r = 0; r < maxRow; ++r) {
        Square* t = field->GetSquare(c, r);
        // The swap sends the target's own piece the other way, so the target must hold one that
        // can leave.
        if (!t || !t->GetSubSquare() || !t->GetSubSquare()->CanGoOut() || !t->GetItem()) continue;
        vDirection = {};
        currentCombineType = CombineType::LShape;
        const uint32_t partners = Partners(c, r, k);
        // Line and square templates move a piece of colour k in from a side cell.
        const bool near = (partners & kSides) != 0;
        // The cross comes before the pair, because BonusPairTemplate looks at how many pieces the
        // cross left in currentPreCombine.
        if ((near && (LineTemplates(t, k, partners) || SquareTemplates(t, k, partners))) ||
            CrossTemplate(t, k, partners) || BonusPairTemplate(t))
          return true;
        currentPreCombine.clear();
      }
  }
  // A quiet search answers with any move there is, the colour bomb's too, whatever was shown.
  if ((quiet_ || !gotTip) && MulticolorFallback()) return true;
  // Without a tip item OfferedMove answers false, so an earlier move is not offered after a failed
  // scan.
  tipItem.reset();
  return false;
}

bool AI::CheckColorCondition(const Square* sq, int32_t color) const {
  const Item* piece = sq ? sq->GetItem() : nullptr;
  if (!piece || piece->color() != color || !piece->Combinable) return false;
  return LevelManager::GetGameStatus() != GameState::Tutorial || piece->tutorialItem;
}

void AI::ReadColors(const FieldBoard& field) {
  keys_.assign(static_cast<size_t>(maxCol) * static_cast<size_t>(maxRow), kNoColor);
  const bool tutorial = LevelManager::GetGameStatus() == GameState::Tutorial;
  for (int r = 0; r < maxRow; ++r)
    for (int c = 0; c < maxCol; ++c) {
      const Square* sq = field.GetSquare(c, r);
      const Item* piece = sq ? sq->GetItem() : nullptr;
      // These are the conditions of CheckColorCondition. If the two drift apart, the bit test
      // drops templates that would have fitted.
      if (!piece || !piece->Combinable || (tutorial && !piece->tutorialItem)) continue;
      // Row by row, as ColorAt reads it: with 9 columns, column 2 of row 3 is entry 2 + 3 * 9 =
      // 29.
      keys_[c + r * maxCol] = piece->color();
    }
}

uint32_t AI::Partners(int c, int r, int32_t k) const {
  uint32_t bits = 0;
  for (const auto& o : kNear)
    if (ColorAt(c + o[0], r + o[1]) == k) bits |= Bit(o[0], o[1]);
  return bits;
}

// Adds the piece to currentPreCombine when it passes, so the order of the calls is the order of
// the list, and a template has to clear the list before its first call.
bool AI::CheckSquare(Square* sq, int32_t color, bool moveThis) {
  if (!sq || !sq->GetItem() || !CheckColorCondition(sq, color)) return false;
  if (moveThis && !(sq->GetSubSquare() && sq->GetSubSquare()->CanGoOut())) return false;
  currentPreCombine.emplace_back(sq->GetItem());
  return true;
}

// Meant for offsets along one axis. (2, 0) takes two steps to the right; (1, 1) would count two
// steps as well, and Step, which looks at the column first, would take both to the right.
Square* AI::GetSquare(Square* t, int dCol, int dRow) const {
  // Walked cell by cell so that a wall anywhere between the target and the cell breaks the line.
  const int steps = std::abs(dCol) + std::abs(dRow);
  const int sc = dCol > 0 ? 1 : dCol < 0 ? -1 : 0, sr = dRow > 0 ? 1 : dRow < 0 ? -1 : 0;
  Square* sq = t;
  for (int i = 0; i < steps && sq; ++i) sq = Step(sq, sc, sr);
  return sq && !sq->IsNone() ? sq : nullptr;
}

void AI::SucceedWith(Item* mover, Vec3 direction) {
  tipItem = mover;
  vDirection = direction;
  if (!quiet_) ShowTip(currentPreCombine);
}

bool AI::LineTemplates(Square* t, int32_t k, uint32_t partners) {
  const auto inField = [this, t](const int(&o)[2]) {
    const int c = t->col + o[0], r = t->row + o[1];
    return c >= 0 && r >= 0 && c < maxCol && r < maxRow;
  };
  for (size_t i = 0; i < std::size(kLines); ++i) {
    const LineTemplate& lt = kLines[i];
    if ((partners & kLineCells[i]) != kLineCells[i]) continue;
    if (!inField(lt.m) || !inField(lt.p1) || !inField(lt.p2)) continue;
    currentPreCombine.clear();
    // The mover is tested first, which puts it at the front of the list for SucceedWith.
    const bool ok = CheckSquare(GetSquare(t, lt.m[0], lt.m[1]), k, true) &&
                    CheckSquare(GetSquare(t, lt.p1[0], lt.p1[1]), k, false) &&
                    CheckSquare(GetSquare(t, lt.p2[0], lt.p2[1]), k, false);
    if (ok && t->CanGoInto()) {
      SucceedWith(currentPreCombine.front().get(), lt.move);
      return true;
    }
  }
  currentPreCombine.clear();
  return false;
}

bool AI::SquareTemplates(Square* t, int32_t k, uint32_t partners) {
  for (size_t i = 0; i < std::size(kSquares); ++i) {
    const SquareTemplate& st = kSquares[i];
    if ((partners & kSquareCells[i]) != kSquareCells[i]) continue;
    int mover = 0;
    while (st.cells[mover] != 2) ++mover;
    currentPreCombine.clear();
    if (CheckMatrix(t, st.cells, k, mover)) {
      Item* moving = GetSquare(t, mover % 3 - 1, mover / 3 - 1)->GetItem();
      // The square's pieces after the swap: the partners and the cell the mover moves into.
      std::vector<Item*> shape;
      for (const Ref<Item>& p : currentPreCombine)
        if (p.get() != moving) shape.push_back(p.get());
      shape.push_back(t->GetItem());
      // A 2 x 2 block holds no line of three, so it is a move only when the patterns give a bonus
      // for it.
      if (!SquareRewarded(shape)) continue;
      SucceedWith(moving, st.move);
      return true;
    }
  }
  currentPreCombine.clear();
  return false;
}

// Gathers the pieces of the template's cells and gives up at the first that fails; the centre is
// the target itself and is not tested. Cells are looked up on the field directly, since some are
// diagonal and GetSquare walks straight lines.
bool AI::CheckMatrix(Square* t, const int (&cells)[9], int32_t k, int moverCell) {
  int passed = 0;
  Square* moverSquare = nullptr;
  for (int i = 0; i < 9; ++i) {
    if (cells[i] == 0 && i != moverCell) continue;
    const int dc = i % 3 - 1, dr = i / 3 - 1;
    if (dc == 0 && dr == 0) continue;
    // A wall on the target's side towards the cell (walls are kept in screen directions).
    Square* sq = nullptr;
    const int c = t->col + dc, r = t->row + dr;
    // Rows count downwards but directions point upwards, hence -dr: the cell below, dr = 1, asks
    // for (0, -1).
    if (!t->IsDirectionRestricted({static_cast<float>(dc), static_cast<float>(-dr)}) && c >= 0 &&
        r >= 0 && c < maxCol && r < maxRow)
      sq = t->GetField()->GetSquare(c, r);
    if (i == moverCell) moverSquare = sq;
    // Success needs all four cells: the first that fails decides.
    if (!CheckSquare(sq, k, i == moverCell)) return false;
    ++passed;
  }
  return passed == 4 && moverSquare && moverSquare->CanGoInto();
}

// The first square of a scan settles the answer for the others. That works because GetBonusCombine
// matches cell positions and not colours, so one 2 x 2 block stands for all. Without a combiner
// the answer is no.
bool AI::SquareRewarded(const std::vector<Item*>& square) {
  if (squareRewarded_ < 0) {
    LevelManager* lm = LevelManager::THIS;
    squareRewarded_ = 0;
    if (lm && lm->CombineManager().bonusItemCombiner) {
      Combine c;
      for (Item* p : square) c.AddingItem(p);
      std::vector<ItemTemplate> found;
      squareRewarded_ = lm->CombineManager().bonusItemCombiner->GetBonusCombine(
                            c, found, ItemsTypes::NONE) != ItemsTypes::NONE;
    }
  }
  return squareRewarded_ == 1;
}

// Looks for two pieces of the colour facing each other across the target and a third beside it
// that moves in between them to make three in a line.
bool AI::CrossTemplate(Square* t, int32_t k, uint32_t partners) {
  currentCombineType = CombineType::VShape;
  currentPreCombine.clear();
  // Fewer than three side cells of colour k: no cross, and no partners left for the pair test.
  if (std::popcount(partners & kSides) < 3) return false;
  int v = 0, h = 0;
  const int offsets[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    const int c = t->col + offsets[i][0], r = t->row + offsets[i][1];
    if (c < 0 || r < 0 || c >= maxCol || r >= maxRow) continue;
    Square* sq = GetSquare(t, offsets[i][0], offsets[i][1]);
    if (!CheckColorCondition(sq, k)) continue;
    currentPreCombine.emplace_back(sq->GetItem());
    (i < 2 ? v : h) += 1;
  }
  if (v + h != 3 || !t->CanGoInto() || !t->GetSubSquare() || !t->GetSubSquare()->CanGoOut())
    return false;
  const auto movable = [](Item* p) {
    return p && p->square && p->square->GetSubSquare() && p->square->GetSubSquare()->CanGoOut();
  };
  Item* first = currentPreCombine[0].get();
  if (v == 2 && h == 1) {
    // The vertical cells are visited first, so with two of them at 0 and 1 the single horizontal
    // piece is at 2. In the other case the single vertical piece is at 0.
    Item* mover = currentPreCombine[2].get();
    if (!movable(mover)) return false;
    const bool rightOfFirst = mover->transform().position().x > first->transform().position().x;
    SucceedWith(mover, rightOfFirst ? kLeft : kRight);
    return true;
  }
  if (v == 1 && h == 2) {
    if (!movable(first)) return false;
    // The mover is the one vertical piece: it moves towards the row of the other two.
    const bool below = first->square->row > t->row;
    SucceedWith(first, below ? kUp : kDown);
    return true;
  }
  return false;
}

// Two neighbouring bonus pieces make a move whatever their colours. The first neighbour whose
// bonus combines with others decides: when it is not Combinable or cannot leave its square, the
// test ends.
bool AI::BonusPairTemplate(Square* t) {
  Item* piece = t->GetItem();
  if (!piece || piece->currentType == ItemsTypes::NONE ||
      piece->currentType == ItemsTypes::TimeBomb)
    return false;
  if (!t->CanGoInto() || !t->GetSubSquare() || !t->GetSubSquare()->CanGoOut()) return false;
  if (!piece->Combinable || !piece->CombinableWithBonus || currentPreCombine.size() > 2)
    return false;
  currentPreCombine.clear();
  for (Square* n : t->GetAllNeghborsCross()) {
    Item* other = n->GetItem();
    if (!other || other->currentType == ItemsTypes::NONE || !other->CombinableWithBonus) continue;
    if (!other->Combinable || !n->GetSubSquare() || !n->GetSubSquare()->CanGoOut()) return false;
    const Vec3 d = other->transform().position() - piece->transform().position();
    const float m = d.Magnitude();
    currentPreCombine = {Ref<Item>(piece), Ref<Item>(other)};
    // Scaled to length 1: a distance of (0, 2) gives (0, 1). Pieces at one point give the zero
    // vector, which OfferedMove refuses.
    SucceedWith(piece, m > 0 ? Vec3{d.x / m, d.y / m, 0} : Vec3{});
    return true;
  }
  return false;
}

// Needs no matching colour: a movable piece beside the multicolour one is enough. Scan comes here
// last, so the templates have precedence.
bool AI::MulticolorFallback() {
  const LevelManager* lm = LevelManager::THIS;
  const FieldBoard* field = lm ? lm->Field() : nullptr;
  if (!field) return false;
  for (Item* m : field->GetItems()) {
    if (m->currentType != ItemsTypes::MULTICOLOR) continue;
    Square* sq = m->square.get();
    if (!sq || !sq->GetSubSquare() || !sq->GetSubSquare()->CanGoOut()) return false;
    for (Square* n : sq->GetAllNeghborsCross()) {
      Item* other = n->GetItem();
      if (!other) continue;
      if (!n->GetSubSquare() || !n->GetSubSquare()->CanGoOut()) return false;
      // The neighbour is the piece to move: the hint points from it onto the multicolour piece.
      const Vec3 d = m->transform().position() - other->transform().position();
      const float len = d.Magnitude();
      currentPreCombine = {Ref<Item>(other), Ref<Item>(m)};
      SucceedWith(other, len > 0 ? Vec3{d.x / len, d.y / len, 0} : Vec3{});
      return true;
    }
    return false;
  }
  return false;
}

std::optional<Combine> AI::GetMarmaladeCombines() {
  const LevelManager* lm = LevelManager::THIS;
  const FieldBoard* field = lm ? lm->Field() : nullptr;
  if (!field) return std::nullopt;
  std::vector<Item*> square = MarmaladeCombines::GetMarmaladeCombines(*field);
  if (square.empty()) return std::nullopt;
  // Forgets the answer of an earlier scan, so that the square just found is itself put to the
  // pattern matcher.
  squareRewarded_ = -1;
  if (!SquareRewarded(square)) return std::nullopt;
  Combine c;
  for (Item* p : square) c.AddingItem(p);
  return c;
}

bool AI::FindMove(int32_t& col, int32_t& row, int32_t& dCol, int32_t& dRow) {
  // The scan writes the hint's own fields: they are put back, so the hint on show is unchanged.
  const Ref<Item> tip = tipItem;
  const Vec3 direction = vDirection;
  const CombineType type = currentCombineType;
  const bool allow = allowShowTip;
  std::vector<Ref<Item>> combine = currentPreCombine;
  quiet_ = true;
  bool found = Scan();
  quiet_ = false;
  // OfferedMove refuses while hints are off, so the flag is raised for this one call. The move
  // must be read before the hint's fields are put back.
  allowShowTip = true;
  found = found && OfferedMove(col, row, dCol, dRow);
  tipItem = tip;
  vDirection = direction;
  currentCombineType = type;
  allowShowTip = allow;
  currentPreCombine = std::move(combine);
  return found;
}

bool AI::OfferedMove(int32_t& col, int32_t& row, int32_t& dCol, int32_t& dRow) const {
  // A turn clears `allowShowTip`; the next search sets it and scans at once.
  const Item* tip = tipItem.get();
  if (!allowShowTip || !tip || tip->destroying || !tip->square || currentPreCombine.empty())
    return false;
  // The larger component picks the axis, sideways on a tie: (0, 1) gives dCol 0 and dRow -1.
  if (std::fabs(vDirection.x) >= std::fabs(vDirection.y)) {
    dCol = vDirection.x > 0 ? 1 : -1;
    dRow = 0;
  } else {
    dCol = 0;
    dRow = vDirection.y > 0 ? -1 : 1;  // up on screen is towards row 0
  }
  // By now dCol and dRow have been written, so the outputs count only when the answer is true.
  if (vDirection.x == 0 && vDirection.y == 0) return false;
  col = tip->square->col;
  row = tip->square->row;
  return true;
}

void AI::ShowTip(const std::vector<Ref<Item>>& items) {
  StartCoroutine(ShowTipCor(items));
}

// Takes the pieces by value because the routine outlives the call, while currentPreCombine is
// cleared by the next scan. corCount is the number of hints under way; each way out lowers it
// once, or later hints would be refused.
Routine AI::ShowTipCor(std::vector<Ref<Item>> items) {
  gotTip = true;
  changeTipAI = false;
  ++corCount;
  LevelManager* lm = LevelManager::THIS;
  if (corCount >= 2 || (Busy(lm) && !allowShowTip)) {
    --corCount;
    co_return;
  }
  tipID = lm ? lm->moveID : 0;
  co_await WaitForSeconds(kTipDelay);
  lm = LevelManager::THIS;
  const bool moved = !lm || lm->moveID != tipID;
  // Pooled and hidden pieces are inactive rather than destroyed: they are gone for the hint too.
  const bool gone = std::any_of(items.begin(), items.end(), [](const Ref<Item>& i) {
    return !i || i->destroying || !i->gameObject()->activeInHierarchy();
  });
  if ((Busy(lm) && !allowShowTip && moved) || gone) {
    --corCount;
    co_return;
  }
  for (const Ref<Item>& item : items)
    if (Animator* a = item->anim.get()) {
      a->SetBool("package_idle", false);
      a->SetTrigger("tip");
    }
  co_await NextFrame{};
  // Lowered before the new search starts, so that the hint it leads to is not turned away as a
  // second one.
  --corCount;
  ++searchesStarted;
  // This keeps hints coming: the search started here shows the next one if it finds a move.
  StartCoroutine(Search(Ref<AI>(this)));

  lm = LevelManager::THIS;
  if (lm && lm->DebugSettings.AI && lm->gameStatus() == GameState::Playing && !items.empty()) {
    Item* tip = tipItem.get();
    if (tip && !tip->destroying && tip->gameObject()->activeInHierarchy() &&
        !lm->findMatchesStarted && !lm->dragBlocked) {
      tip->SwitchDirection(Vec3{-vDirection.x, -vDirection.y, -vDirection.z});
      co_await WaitForSeconds(kTipDelay);
      // Hints still allowed after the wait let a later scan skip colours at random; the next hint
      // clears the flag.
      changeTipAI = allowShowTip;
    }
  }
}

}  // namespace cascade
