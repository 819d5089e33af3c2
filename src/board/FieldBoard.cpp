/*
 * Builds a playing field from its level data and answers questions about its squares and pieces.
 * CreateField runs the whole build: it checks the data, makes the grid, adds layers, links the
 * flow, groups squares into sequences, and then fills and settles the start board. Squares are
 * stored row by row in squaresArray, and the lookups, walks and checks rely on that index.
 * Building steps report failure as a text, empty on success, and the first failure ends the build.
 * The start board is finished by a coroutine that recolours matches, waits for falls and then
 * hands the game state on.
 */
#include "board/FieldBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>

#include "board/EntryMasks.h"
#include "board/FieldDecorations.h"
#include "board/MarmaladeCombines.h"
#include "common/LiveList.h"
#include "core/LevelManager.h"
#include "items/IColorableComponent.h"
#include "items/ILongDestroyable.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "matching/CombineManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "services/ObjectPooler.h"

namespace cascade {

namespace {
// Column first, then row, as in "(3, 5)".
std::string CellName(const Square* s) {
  std::string name = "(";
  name += std::to_string(s->col);
  name += ", ";
  name += std::to_string(s->row);
  name += ")";
  return name;
}
}  // namespace

void FieldBoard::Awake() {
  GameField = gameObject();
#ifndef NDEBUG
  // Debug builds check the sleeping pieces once per input phase; the hook is removed again in
  // OnDestroy.
  if (World* w = gameObject()->world())
    restCheck_ = w->AddHook(FramePhase::Input, [this] { CheckRestingPieces(); });
#endif
}

void FieldBoard::OnDestroy() {
  // Zero means that no hook was added, as in release builds.
  if (restCheck_ != 0)
    if (World* w = gameObject() ? gameObject()->world() : nullptr) w->RemoveHook(restCheck_);
  restCheck_ = 0;
}

// Reports a change on every square, for changes that concern the whole field rather than one cell.
void FieldBoard::WakeRestingPieces() {
  for (const Ref<Square>& ref : squaresArray)
    if (Square* sq = ref.get()) sq->NoteChange();
}

// Ends the program at a sleeping piece that is idle although MaySleep denies it. Such a piece
// would hang in place unnoticed, so the message names the square whose change was missed.
void FieldBoard::CheckRestingPieces() const {
  for (const Ref<Square>& ref : squaresArray) {
    const Square* sq = ref.get();
    if (!sq) continue;
    for (const Ref<Item>& piece : sq->restingPieces()) {
      const Item* p = piece.get();
      if (!p || !p->idle() || p->MaySleep()) continue;
      Log::Error("board", p->gameObject()->Path() + " sleeps but would move: a change to " +
                              sq->gameObject()->Path() + " or its neighbours did not wake it");
      std::abort();
    }
  }
}

void FieldBoard::Read(RecordReader& r, TemplateContext&) {
  r.Read("squareTemplate", squareTemplate);
  ReadSpriteField(r, "squareSprite1", squareSprite1);
  r.Read("outline1", outline1);
  r.Read("outline2", outline2);
  r.Read("outline3", outline3);
  r.Read("squareWidth", squareWidth);
  r.Read("squareHeight", squareHeight);
  r.Read("firstSquarePosition", firstSquarePosition);
}

// Puts the place before the message, for example "Levels/Level_12: fields[0].levelSquares[5]:
// ...". An explicit levelFile wins over the current level, and without either the text says "level
// data".
std::string FieldBoard::Error(const std::string& field, const std::string& message) const {
  std::string file = levelFile;
  if (file.empty())
    file = LevelManager::CurrentLevel()
               ? "Levels/Level_" + std::to_string(LevelManager::CurrentLevel()->levelNum)
               : "level data";
  std::string at = levelField.empty() ? "" : levelField + ".";
  at += "fields[" + std::to_string(fieldIndex) + "]";
  if (!field.empty()) at += "." + field;
  return file + ": " + at + ": " + message;
}

// ---- Building -------------------------------------------------------------------------------

std::string FieldBoard::CheckDefinition() const {
  std::optional<FieldData::Problem> p = fieldData.Validate();
  return p ? Error(p->field, p->message) : "";
}

// Follows one kind of link from each square and answers an error if the links close into a circle,
// else an empty text. The three states let each square be walked once, so the cost stays in line
// with the size of the grid.
std::string FieldBoard::CheckNoCycle(Square* (*step)(const Square*), const char* what) const {
  // Each square has at most one link of a kind, so a walk either ends or enters a circle.
  const size_t n = squaresArray.size();
  std::vector<char> state(n, 0);  // 0 unseen, 1 on the current walk, 2 done
  auto index = [this](const Square* s) { return static_cast<size_t>(s->col + s->row * maxCols()); };
  for (size_t i = 0; i < n; ++i) {
    std::vector<Square*> walk;
    Square* cur = squaresArray[i].get();
    while (cur && state[index(cur)] == 0) {
      state[index(cur)] = 1;
      walk.push_back(cur);
      cur = step(cur);
    }
    // State 1 can only come from this walk, as finished walks are set to 2. Meeting a 2 means
    // joining a path already known to end.
    if (cur && state[index(cur)] == 1) {
      // The walk may have a tail before the circle. For A, B, C, B the text starts at B and reads
      // B, C, B, leaving A out.
      auto from = std::find(walk.begin(), walk.end(), cur);
      size_t first = index(cur);
      std::string cells;
      for (auto it = from; it != walk.end(); ++it) {
        cells += CellName(*it) + " -> ";
        // The error points at the circle's cell with the lowest index.
        first = std::min(first, index(*it));
      }
      cells += CellName(cur);
      return Error("levelSquares[" + std::to_string(first) + "]",
                   std::string("the flow of pieces runs in a circle (") + what + "): " + cells);
    }
    for (Square* s : walk) state[index(s)] = 2;
  }
  return "";
}

// Makes one square and fills it from its cell of the level data, but without layers, which
// CreateField adds once the whole grid exists. Answers an empty text on success.
std::string FieldBoard::CreateSquare(int col, int row, bool alternate) {
  // Row by row: with 9 columns, column 2 of row 3 is entry 2 + 3 * 9 = 29.
  const size_t index = static_cast<size_t>(col + row * maxCols());
  const SquareBlocks& cell = fieldData.levelSquares[index];
  const SingleSpawn* spawner = cell.spawners.empty() ? nullptr : &cell.spawners.front();

  SceneObject* obj = nullptr;
  Square* square = nullptr;
  if (!squareTemplate.empty()) {
    obj = Instantiate(squareTemplate, gameObject());
    if (!obj) return Error("", "square template: " + Templates::LastError());
    square = obj->GetComponent<Square>();
    if (!square) {
      // The object was already placed under the field, so it must go when it proves unusable.
      Destroy(obj);
      return Error("", "square template \"" + squareTemplate + "\" has no Square component");
    }
  } else {
    obj = gameObject()->world()->CreateObject("Square", gameObject());
    auto* floor = obj->AddComponent<SpriteRenderer>();
    floor->sortingLayerName = "Square";
    square = obj->AddComponent<Square>();
  }
  obj->name = std::to_string(col) + "," + std::to_string(row);
  // Rows count downwards while y grows upwards, hence the minus for the row.
  obj->transform().localPosition =
      Vec3(firstSquarePosition.x + squareWidth * static_cast<float>(col),
           firstSquarePosition.y - squareHeight * static_cast<float>(row), 0);
  SpriteRenderer* floor = obj->GetComponent<SpriteRenderer>();
  if (alternate && floor) floor->sprite = squareSprite1;

  squaresArray[index] = square;
  square->field = this;
  square->row = row;
  square->col = col;
  square->type = SquareTypes::EmptySquare;
  square->direction = cell.direction;
  // A square that already has a teleport origin keeps its own entry and spawner settings.
  if (!square->teleportOrigin) {
    square->isEnterPoint = cell.enterSquare;
    if (spawner) {
      square->SpawnerType = *spawner;
      square->isSpawnerPoint = spawner->SpawnersType != Spawners::None;
    } else {
      square->isSpawnerPoint = false;
      square->SpawnerType.SpawnersType = Spawners::None;
      square->SpawnerType.SpawnPersentage = 0;
    }
  }
  square->teleportDestinationCoord = cell.teleportCoordinatesLinked;
  if (cell.IsHole()) {
    // A hole stays in the array as a square of type NONE with its floor switched off, so the
    // indices of the other cells still hold.
    if (floor) floor->SetEnabled(false);
    square->type = SquareTypes::NONE;
  }
  square->NoteChange();
  return "";
}

// The order of the passes matters. Links are checked for circles before anything follows them:
// against the flow before GetEnterPoint, and along the flow before GetSquareSequence. Sequences
// must exist before linkedEnterSquare is worked out, and that before empty squares are asked for.
// An error returns at once and leaves the squares made so far.
std::string FieldBoard::CreateField() {
  if (!gameObject() || !gameObject()->world()) return Error("", "the field is not in a scene");
  if (std::string e = CheckDefinition(); !e.empty()) return e;
  GameField = gameObject();
  const int rows = maxRows(), cols = maxCols();
  // Sized up front with null entries, so a lookup of a square that is not made yet answers null.
  squaresArray.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), nullptr);

  // Checker pattern: the flag flips per cell, and once more per row when a row has an even
  // number of cells, so that neighbours always differ.
  bool alternate = false;
  for (int row = 0; row < rows; ++row) {
    // With 4 columns the first row starts true; four flips bring it back to true, and this one
    // starts the next row with false. With 3 columns the odd number of flips does that by itself.
    if (cols % 2 == 0) alternate = !alternate;
    for (int col = 0; col < cols; ++col) {
      if (std::string e = CreateSquare(col, row, alternate); !e.empty()) return e;
      alternate = !alternate;
    }
  }

  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const SquareBlocks& cell = fieldData.levelSquares[static_cast<size_t>(col + row * cols)];
      Square* square = GetSquare(col, row);
      if (cell.IsHole()) continue;  // a hole carries no layers
      // The last entry of blocks is the topmost layer.
      const SquareTypes top =
          cell.blocks.empty() ? SquareTypes::NONE : cell.blocks.back().squareType;
      // An unconverted cell may carry its obstacle on the plain floor; it is built as well.
      const bool olderObstacle = cell.blocks.empty() && cell.obstacle > SquareTypes::EmptySquare;
      if ((top != SquareTypes::EmptySquare && top != SquareTypes::NONE) ||
          cell.block > SquareTypes::EmptySquare || olderObstacle) {
        square->SetType(cell);
        if (std::string e = square->TakeBlockError(); !e.empty())
          return Error("levelSquares[" + std::to_string(col + row * cols) + "]", e);
      }
    }
  }

  // Starts only when every square has its type and layers.
  for (const auto& ref : squaresArray) {
    Square* s = ref.get();
    s->SetBorderDirection();
    s->SetTeleports();
    if (!s->IsNone()) s->SetOutline();
    s->SetSeparators();
  }

  // Walks against the flow must end before entry cells can be found.
  if (std::string e = CheckNoCycle([](const Square* s) { return s->GetPreviousSquare(false); },
                                   "against the flow");
      !e.empty())
    return e;

  // Relies on the check above: each walk up the flow is now known to end.
  for (const auto& ref : squaresArray) ref->enterSquare = GetEnterPoint(ref.get());
  enterPoints =
      static_cast<int32_t>(std::count_if(squaresArray.begin(), squaresArray.end(),
                                         [](const Ref<Square>& s) { return s->isEnterPoint; }));

  for (const auto& ref : squaresArray) {
    ref->SetDirection();
    ref->SetMask();
  }
  if (std::string e =
          CheckNoCycle([](const Square* s) { return s->nextSquare.get(); }, "along the flow");
      !e.empty())
    return e;

  for (const auto& seq : GetSquareSequence()) {
    std::vector<Ref<Square>> refs(seq.begin(), seq.end());
    for (size_t i = 0; i < seq.size(); ++i) {
      // Sequences run from the end of the flow upwards, so 0 is the lowest square. Where flows
      // join, a square belongs to several sequences and keeps the one listed last.
      seq[i]->orderInSequence = static_cast<int32_t>(i);
      seq[i]->sequence = refs;
    }
  }
  for (const auto& ref : squaresArray) {
    Square* s = ref.get();
    s->sequenceBeforeThisSquare = s->GetSeqBeforeFromThis();
    const auto& seq = s->sequence;
    bool hasEntry = false, allOpen = true;
    for (const auto& q : seq) {
      if (!q) continue;
      hasEntry = hasEntry || q->isEnterPoint;
      allOpen = allOpen && !q->IsNone() && !q->undestroyable;
    }
    // A single hole or undestroyable square anywhere in the sequence clears this for all its
    // squares. GetEmptySquares then leaves them out, and the start board does not wait for them to
    // be filled.
    s->linkedEnterSquare = !seq.empty() && hasEntry && allOpen;
  }

  // The pivot marks the middle of the squares, and SetPosY uses it to centre the field on height
  // 0.
  CreatePivot();
  SetPosY(0);

  GenerateNewItems(false);
  DeleteMatches();
  if (const LevelData* level = LevelManager::CurrentLevel(); level && level->enableMarmalade)
    CreateMarmalade();
  EntryMasks::Create(*this);
  AddFieldDecorations(*this);
  return "";
}

void FieldBoard::CreatePivot() {
  // The limits start reversed, so the first square replaces all four.
  float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
  float minY = minX, maxY = maxX;
  for (const auto& ref : squaresArray) {
    if (!ref) continue;
    Vec3 p = ref->transform().position();
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  if (pivot) Destroy(pivot.get());
  SceneObject* p = gameObject()->world()->CreateObject("Pivot", gameObject());
  // With no squares the limits are still reversed, and the pivot stays at the field's origin.
  if (minX <= maxX) p->transform().SetPosition(Vec3((minX + maxX) / 2, (minY + maxY) / 2, 0));
  pivot = p;
}

Vec2 FieldBoard::GetPosition() const {
  if (SceneObject* p = pivot.get()) return p->transform().position();
  return {};
}

void FieldBoard::SetPosition(Vec2 pos) {
  if (!gameObject()) return;
  // Moves by the difference, so the pivot lands on pos: with the pivot at (1, 2) and pos (4, 2),
  // the field shifts by (3, 0).
  transform().Translate(Vec3(pos - GetPosition()));
}

void FieldBoard::SetPosY(float y) {
  if (!gameObject()) return;
  transform().Translate(Vec3(0, y - GetPosition().y, 0));
}

// ---- Squares --------------------------------------------------------------------------------

Square* FieldBoard::GetSquare(int col, int row, bool safe) const {
  const int rows = maxRows(), cols = maxCols();
  if (rows < 1 || cols < 1) return nullptr;
  // Safe lookups pull the cell to the nearest edge, so column -1 answers column 0; other lookups
  // outside the grid answer null.
  if (safe) {
    col = std::clamp(col, 0, cols - 1);
    row = std::clamp(row, 0, rows - 1);
  } else if (col < 0 || row < 0 || col >= cols || row >= rows) {
    return nullptr;
  }
  const size_t index = static_cast<size_t>(col + row * cols);
  // The size comes from the level data, so the array can still be empty or smaller before the
  // field is built.
  return index < squaresArray.size() ? squaresArray[index].get() : nullptr;
}

Square* FieldBoard::GetSquare(Vec2 v) const {
  constexpr float kLimit = 1e6f;  // far outside any field; keeps the rounding in range
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::fabs(v.x) > kLimit ||
      std::fabs(v.y) > kLimit)
    return nullptr;
  // Halves round away from zero: 2.5 becomes column 3, and -0.5 becomes -1, which is outside and
  // gives null.
  return GetSquare(static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)), false);
}

std::vector<Square*> FieldBoard::GetSquares(bool /*withUndestroyble*/) const {
  std::vector<Square*> out;
  out.reserve(squaresArray.size());
  for (const auto& s : squaresArray)
    if (s) out.push_back(s.get());
  return out;
}

// Lists the squares that still wait for a piece and can get one: free, empty, not below something
// solid, and fed by an entry cell through an open sequence. DeleteMatchesRoutine uses it to tell
// when the board is full.
std::vector<Square*> FieldBoard::GetEmptySquares() const {
  std::vector<Square*> out;
  for (Square* s : GetSquares()) {
    const Square* enter = s->enterSquare.get();
    if (s->IsFree() && !s->item && !s->IsHaveSolidAbove() && s->linkedEnterSquare && enter &&
        enter->isEnterPoint)
      out.push_back(s);
  }
  return out;
}

// Takes the end of each sequence, which need not lie in the grid's last row. Sequences that end on
// the same square list it more than once.
std::vector<Square*> FieldBoard::GetBottomRow() const {
  std::vector<Square*> out;
  for (const auto& seq : GetSquareSequence())
    if (!seq.empty() && !seq.front()->IsNone()) out.push_back(seq.front());
  return out;
}

// Both ends count: x = 1 and w = 2 give columns 1, 2 and 3. The squares come row by row, so
// positions in the result match places in the rectangle. A rectangle with a number that is not
// finite gives nothing.
std::vector<Square*> FieldBoard::GetFieldSeqment(const Rect& rect) const {
  std::vector<Square*> out;
  if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.w) ||
      !std::isfinite(rect.h))
    return out;
  // Cells beyond the grid are null entries; bound the walk to a margin around it.
  const long margin = 1 + std::max(maxRows(), maxCols());
  // The inner clamp keeps lround within range and the outer one limits the loops. On a 9 by 9
  // field the margin is 10, so the walk stays within -10 to 19.
  auto bound = [margin](float v, long hi) {
    return std::clamp(std::lround(std::clamp(v, -1e6f, 1e6f)), -margin, hi + margin);
  };
  const long xMin = bound(rect.x, maxCols()), xMax = bound(rect.x + rect.w, maxCols());
  const long yMin = bound(rect.y, maxRows()), yMax = bound(rect.y + rect.h, maxRows());
  for (long y = yMin; y <= yMax; ++y)
    for (long x = xMin; x <= xMax; ++x)
      out.push_back(GetSquare(static_cast<int>(x), static_cast<int>(y), false));
  return out;
}

// Measured between the middles of the corner squares, so 9 columns span only 8 steps. The height
// is the upper y minus the lower one and thus positive. The rectangle is empty while a corner
// square is missing.
Rect FieldBoard::GetFieldRect() const {
  const Square* first = GetSquare(0, 0);
  const Square* last = GetSquare(maxCols() - 1, maxRows() - 1);
  if (!first || !last) return {};
  const Vec3 a = first->transform().position(), b = last->transform().position();
  return {a.x, a.y, b.x - a.x, a.y - b.y};
}

int32_t FieldBoard::CountSquaresByType(const std::string& typeName) const {
  // The name is matched against each known type in turn; an unknown name counts as 0.
  for (int32_t v = 0; v <= kLastSquareType; ++v) {
    const auto t = static_cast<SquareTypes>(v);
    if (typeName != ToString(t)) continue;
    int32_t count = 0;
    // Counts layers, not squares: two layers of the type on one square add 2.
    for (const auto& s : squaresArray)
      if (s)
        count += static_cast<int32_t>(std::count(s->layerTypes.begin(), s->layerTypes.end(), t));
    return count;
  }
  return 0;
}

std::vector<Waypoint> FieldBoard::GetWaypoints(Square* start, Square* dest,
                                               std::vector<Waypoint> list) const {
  // The given list comes back extended by the path from start to dest, both included, or unchanged
  // when the flow does not lead there.
  if (!start || !dest) return list;
  // A path that cannot reach `dest` adds nothing: the piece takes another way.
  std::vector<Waypoint> path{{start->transform().position(), start, false}};
  Square* s = start;
  // The guard allows as many steps as there are squares, so the walk ends even if the links never
  // meet dest.
  for (size_t guard = squaresArray.size(); s != dest && guard > 0; --guard) {
    Square* next = s->nextSquare.get();
    // Every square after the start must be free; a blocked one makes the whole path fail.
    if (!next || !next->IsFree()) break;
    // Pieces vanish into a teleport's entry and appear at its exit.
    if (s->teleportDestination == next) path.back().instant = true;
    path.push_back({next->transform().position(), next, false});
    s = next;
  }
  if (s != dest) return list;
  list.insert(list.end(), path.begin(), path.end());
  return list;
}

// ---- Flow -----------------------------------------------------------------------------------

Square* FieldBoard::GetEnterPoint(Square* square) const {
  // Up the flow to the nearest entry cell that is not a hole; without one, the square where the
  // flow begins. The bound only matters for a flow that runs in a circle, which is rejected
  // before this is asked.
  Square* cur = square;
  for (size_t guard = squaresArray.size() + 1; cur && guard > 0; --guard) {
    // The search begins one step up, so an entry cell with nothing before it is answered by the
    // next line as the start of its own flow.
    Square* p = cur->GetPreviousSquare(false);
    if (!p) return cur;
    if (p->isEnterPoint && !p->IsNone()) return p;
    cur = p;
  }
  return cur;
}

// Lists the squares of each flow from its end up to its start: a flow from A through B to C gives
// C, B, A. Entry cells come first, and a hole cuts the sequence.
std::vector<std::vector<Square*>> FieldBoard::GetSquareSequence() const {
  const size_t n = squaresArray.size();
  auto build = [n](Square* start) {
    std::vector<Square*> list{start};
    Square* s = start;
    // Bounds the walk by the number of squares, so it cannot run forever on links that circle.
    for (size_t guard = n; guard > 0; --guard) {
      s = s->nextSquare.get();
      if (!s || s->IsNone()) break;
      list.push_back(s);
    }
    std::reverse(list.begin(), list.end());
    return list;
  };

  std::vector<std::vector<Square*>> sequences;
  std::vector<char> listed(n, 0);
  auto index = [this](const Square* s) { return static_cast<size_t>(s->col + s->row * maxCols()); };
  for (Square* s : GetSquares())
    if (s->isEnterPoint) {
      sequences.push_back(build(s));
      for (Square* q : sequences.back()) listed[index(q)] = 1;
    }

  // Squares no entry cell reaches still form sequences, from where their flow begins; one per
  // square that leads there.
  std::vector<Square*> starts;
  for (Square* s : GetSquares()) {
    // Squares already covered by an entry cell's sequence need no second one.
    if (listed[index(s)]) continue;
    Square* top = s;
    for (size_t guard = n; guard > 0; --guard) {
      Square* p = top->GetPreviousSquare(false);
      if (!p || p->IsNone()) break;
      top = p;
    }
    starts.push_back(top);
  }
  for (Square* s : starts) sequences.push_back(build(s));
  return sequences;
}

// ---- Pieces ---------------------------------------------------------------------------------

std::vector<Item*> FieldBoard::GetItems(bool onlySimple, const std::vector<Item*>* exceptItems,
                                        bool nonDestroying) const {
  // Pieces come in grid order, row by row, and the three filters can be combined freely.
  std::vector<Item*> out;
  for (const auto& sq : squaresArray) {
    Item* piece = sq ? sq->GetItem() : nullptr;
    if (!piece) continue;
    if (exceptItems &&
        std::find(exceptItems->begin(), exceptItems->end(), piece) != exceptItems->end())
      continue;
    // A piece that is about to change its type no longer counts as simple, even though its current
    // type still is NONE.
    if (onlySimple &&
        (piece->currentType != ItemsTypes::NONE || piece->NextType() != ItemsTypes::NONE))
      continue;
    if (nonDestroying && piece->destroying) continue;
    out.push_back(piece);
  }
  return out;
}

std::vector<Item*> FieldBoard::GetRandomItems(int32_t count) const {
  // Drawn without repeats from the simple pieces that are not being destroyed. If fewer than count
  // exist, all of them are returned; zero or a negative count gives none.
  std::vector<Item*> pool = GetItems(true, nullptr, true);
  std::vector<Item*> out;
  while (count-- > 0 && !pool.empty()) {
    const size_t k = static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())));
    out.push_back(pool[k]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return out;
}

std::vector<Item*> FieldBoard::GetItemsByColor(int32_t color) const {
  std::vector<Item*> out;
  // Pieces being destroyed are left out, special ones are kept.
  for (Item* piece : GetItems(false, nullptr, true))
    if (piece->color() == color) out.push_back(piece);
  return out;
}

std::vector<Item*> FieldBoard::GetLonelyItemsOrCage() const {
  std::vector<Item*> out;
  for (const auto& sq : squaresArray) {
    Item* piece = sq ? sq->GetItem() : nullptr;
    // Picks pieces that cannot be swapped: their square has no neighbours or does not let a piece
    // out.
    if (piece && (sq->GetAllNeghborsCross().empty() || !sq->CanGoOut())) out.push_back(piece);
  }
  return out;
}

std::vector<Item*> FieldBoard::GetAllExtaItems() const {
  std::vector<Item*> out;
  for (Item* piece : GetItems())
    if (piece->currentType != ItemsTypes::NONE && piece->Combinable) out.push_back(piece);
  return out;
}

bool FieldBoard::DestroyingItemsExist() const {
  // Without a current world nothing can be in progress.
  if (!World::HasCurrent()) return false;
  const World* world = &World::Current();
  // The few such pieces, not every component of the world.
  for (ILongDestroyable* d : LiveList<ILongDestroyable>::All()) {
    const auto* c = dynamic_cast<const Component*>(d);
    // The live list is shared by all worlds, so pieces of another world or on inactive objects
    // must not hold this board up.
    if (!c || !c->gameObject() || c->gameObject()->world() != world || !c->isActiveAndEnabled())
      continue;
    if (!d->IsAnimationFinished() && d->CanBeStarted()) return true;
  }
  return false;
}

// Fills the free squares of the start board. Without falling, pieces placed by the level go in
// first; with it, placed pieces are ignored and squares below something solid are skipped.
void FieldBoard::GenerateNewItems(bool falling) {
  IngredientsByEditor = false;
  // Taking the smaller size keeps the index valid in both arrays. This scan runs before the status
  // check, so the flag is also right for a field that is left empty.
  const size_t cells = std::min(squaresArray.size(), fieldData.levelSquares.size());
  for (size_t i = 0; i < cells; ++i) {
    const auto& placed = fieldData.levelSquares[i].item;
    if (placed && placed->ItemType == ItemsTypes::INGREDIENT) IngredientsByEditor = true;
  }
  // The start board is made while the session prepares the level. A field built at any other
  // time (tools and tests that lay out their own pieces) is left empty.
  if (LevelManager::GetGameStatus() != GameState::PrepareGame) return;
  for (size_t i = 0; i < squaresArray.size(); ++i) {
    Square* sq = squaresArray[i].get();
    if (!sq || sq->IsNone() || !sq->CanGoInto() || sq->item) continue;
    if (falling && sq->IsHaveSolidAbove()) continue;
    const auto* placed =
        i < cells && fieldData.levelSquares[i].item ? &*fieldData.levelSquares[i].item : nullptr;
    if (!falling && placed && placed->IsPlaced()) {
      if (Item* piece = sq->GenItem(false, placed->ItemType, placed->Color, placed)) {
        // Marks the piece as placed by the level, which keeps its colour out of
        // ChangeFoundCombines and the piece out of CreateMarmalade.
        piece->tutorialItem = true;
        piece->itemForEditor = *placed;
        sq->SetItem(piece);
      }
    }
    // Also catches the case where the placed piece could not be made, so the square is not left
    // empty on that account.
    if (!sq->item) sq->GenItem(falling, ItemsTypes::NONE, -1, nullptr);
  }
}

void FieldBoard::RegenItems(bool /*falling*/) {
  // Gives the simple pieces new colours in place; no piece is made or removed. Special pieces,
  // those being destroyed and those on squares closed to pieces are passed over.
  for (const Ref<Square>& ref : squaresArray) {
    Square* sq = ref.get();
    Item* piece = sq ? sq->GetItem() : nullptr;
    if (!piece || piece->currentType != ItemsTypes::NONE || piece->destroying) continue;
    if (sq->IsNone() || !sq->CanGoInto() || sq->IsHaveSolidAbove()) continue;
    if (IColorableComponent* c = piece->colorableComponent.get()) c->RandomizeColor();
  }
}

void FieldBoard::ChangeFoundCombines(const std::vector<std::vector<Item*>>& combines) {
  // A piece found in two groups is simply recoloured twice. Placed pieces keep their colour, so a
  // match made of them alone survives.
  for (const auto& group : combines)
    for (Item* piece : group)
      if (piece && !piece->tutorialItem)
        if (IColorableComponent* c = piece->colorableComponent.get()) c->RandomizeColor();
}

// Turns up to two simple pieces into marmalades, never the same one twice and never one the level
// placed.
void FieldBoard::CreateMarmalade() {
  std::vector<Item*> candidates;
  for (Item* piece : GetItems(true, nullptr, true))
    if (!piece->tutorialItem) candidates.push_back(piece);
  // With fewer than two candidates the missing draws are skipped.
  for (int n = 0; n < 2 && !candidates.empty(); ++n) {
    const auto k = static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())));
    Item* piece = candidates[k];
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
    // The new type is stored first, because the ChangeType call is not given one.
    piece->SetNextType(ItemsTypes::MARMALADE);
    piece->ChangeType(nullptr, false, true);
  }
}

void FieldBoard::DeleteMatches() {
  // If the coroutine cannot start, the start board is settled at once, so the level does not hang
  // in its preparing state.
  if (!StartCoroutine(DeleteMatchesRoutine())) SettleStartBoard();
}

// One round of clearing the start board. Recolours the line matches it finds, looks again,
// recolours a marmalade square if there is one, and answers whether another round is needed.
bool FieldBoard::RecolourStartMatches() {
  // A field without a session uses a manager of its own, kept alive until the end of the method
  // because the combines are read through it.
  std::unique_ptr<CombineManager> own;
  CombineManager* cm = LevelManager::THIS ? &LevelManager::THIS->CombineManager() : nullptr;
  if (!cm) {
    own = std::make_unique<CombineManager>();
    cm = own.get();
  }
  auto groups = [](const std::vector<Combine>& combines, std::span<Combine* const> all) {
    std::vector<std::vector<Item*>> out;
    for (const Combine& c : combines) out.push_back(c.items);
    for (const Combine* c : all)
      if (c) out.push_back(c->items);
    return out;
  };
  std::span<Combine* const> all;
  auto first = cm->GetCombines(*this, all, ItemsTypes::NONE);
  // The pieces are copied out and recoloured before the next search fills the same span again.
  ChangeFoundCombines(groups(first, all));

  // New colours can form new lines. These are only reported here; the first search of the next
  // round recolours them.
  auto second = cm->GetCombines(*this, all, ItemsTypes::NONE);
  const bool lines = !second.empty() || std::any_of(all.begin(), all.end(), [](const Combine* c) {
    return c && !c->items.empty();
  });
  const auto square = MarmaladeCombines::GetMarmaladeCombines(*this);
  if (!square.empty()) ChangeFoundCombines({square});
  // A recoloured marmalade square also asks for another round, since its new colours have not been
  // checked against lines.
  return lines || !square.empty();
}

Routine FieldBoard::DeleteMatchesRoutine() {
  // Pieces placed by the level keep their colour, so a start board they spoil cannot always be
  // cleared: after a bound of rounds it is taken as it is.
  for (int round = 0; round < kMaxDeleteMatchesRounds; ++round) {
    const bool left = RecolourStartMatches();
    co_await WaitForEndOfFrame{};
    // A round that found nothing left ends the loop early, still after one frame's wait.
    if (!left) break;
  }
  for (Item* piece : GetItems(false, nullptr, true)) piece->Hide(false);
  // Falls and refills of the start board; a cell that can never be filled (a spawner with
  // nothing to make) must not keep the level from starting.
  for (int frame = 0; frame < kMaxFillFrames; ++frame) {
    const auto pieces = GetItems(false, nullptr, false);
    // Pieces on inactive objects are not waited for, even if they are marked as falling.
    const bool falling = std::any_of(pieces.begin(), pieces.end(), [](const Item* p) {
      return p->falling && p->gameObject() && p->gameObject()->activeInHierarchy();
    });
    // Both must hold: a piece can have landed while squares above it still wait for new ones.
    if (!falling && GetEmptySquares().empty()) break;
    co_await NextFrame{};
  }
  SettleStartBoard();
}

void FieldBoard::SettleStartBoard() {
  // Both ways out of DeleteMatches come through here, with or without the coroutine; a field
  // without a session has no status to set.
  if (LevelManager::THIS) LevelManager::THIS->SetGameStatus(GameState::WaitForPopup);
}

// ---- Lines and blocks of squares --------------------------------------------------------------

std::vector<Square*> FieldBoard::GetRowSquare(int row) const {
  // Holes are left out, so an entry's position in the result is not its column number.
  std::vector<Square*> out;
  for (int col = 0; col < maxCols(); ++col)
    if (Square* sq = GetSquare(col, row); sq && sq->type != SquareTypes::NONE) out.push_back(sq);
  return out;
}

std::vector<Square*> FieldBoard::GetColumnSquare(int col) const {
  std::vector<Square*> out;
  for (int row = 0; row < maxRows(); ++row)
    if (Square* sq = GetSquare(col, row); sq && sq->type != SquareTypes::NONE) out.push_back(sq);
  return out;
}

// Collects pieces from the given cell, itself included, step by step to the edge of the grid. One
// of dCol and dRow must not be zero, or the loop would stay on the same cell. Empty squares are
// passed over and do not end the walk.
void FieldBoard::Walk(int col, int row, int dCol, int dRow, bool stopAtUndestroyable,
                      std::vector<Item*>& out) const {
  for (; col >= 0 && row >= 0 && col < maxCols() && row < maxRows(); col += dCol, row += dRow) {
    Square* sq = GetSquare(col, row);
    if (!sq) continue;
    // Checked before the piece is taken, so nothing on the blocking square is collected. The block
    // may be the square's own type or that of its sub-square.
    if (stopAtUndestroyable && (sq->type == SquareTypes::UndestrBlock ||
                                sq->GetSubSquare()->type == SquareTypes::UndestrBlock))
      break;
    if (Item* item = sq->GetItem()) out.push_back(item);
  }
}

// Goes right first and then left, each walk beginning on the square itself. An undestroyable block
// ends only the side it lies on, so the other side is still collected in full.
std::vector<Item*> FieldBoard::GetRow(const Square* square, bool stopAtUndestroyable) const {
  std::vector<Item*> out;
  if (!square) return out;
  Walk(square->col, square->row, 1, 0, stopAtUndestroyable, out);
  Walk(square->col, square->row, -1, 0, stopAtUndestroyable, out);
  return out;
}

std::vector<Item*> FieldBoard::GetColumn(const Square* square, bool stopAtUndestroyable) const {
  std::vector<Item*> out;
  if (!square) return out;
  // Downwards first, as rows grow towards the bottom, and then upwards.
  Walk(square->col, square->row, 0, 1, stopAtUndestroyable, out);
  Walk(square->col, square->row, 0, -1, stopAtUndestroyable, out);
  return out;
}

// Unlike the version that takes a square, this one reads the whole column from top to bottom once
// and does not stop at blocks.
std::vector<Item*> FieldBoard::GetColumn(int col) const {
  std::vector<Item*> out;
  for (int row = 0; row < maxRows(); ++row)
    if (Square* sq = GetSquare(col, row))
      if (Item* item = sq->GetItem()) out.push_back(item);
  return out;
}

std::vector<Square*> FieldBoard::GetSquaresAroundSquare(const Square* square) const {
  std::vector<Square*> out;
  if (!square) return out;
  // Nine lookups pulled to the nearest edge, so squares at the border repeat. Around (0, 0) on a
  // grid of at least 2 by 2, the corner itself comes four times, its two side neighbours twice
  // each and the diagonal one once.
  for (int row = square->row - 1; row <= square->row + 1; ++row)
    for (int col = square->col - 1; col <= square->col + 1; ++col)
      if (Square* sq = GetSquare(col, row, true)) out.push_back(sq);
  return out;
}

}  // namespace cascade
