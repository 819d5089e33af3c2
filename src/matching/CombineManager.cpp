/*
 * Scans the field for lines of three or more pieces of one colour, joins lines that cross and has
 * the pattern matcher name the bonus a group makes. GetCombines walks the rows, then the columns;
 * LineStep extends the neighbour's line through the shared map `dic` and records long lines in
 * match3Combines. CheckCombines uses the map left by both passes to find crossings, then
 * classifies or trims the remaining lines. GetCombinedItems reduces the groups to piece lists and
 * can mark the piece that becomes the bonus.
 */
#include "matching/CombineManager.h"

#include <algorithm>
#include <utility>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "platform/Random.h"

namespace cascade {
namespace {

bool Contains(const std::vector<Combine*>& list, const Combine* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

CombineManager::CombineManager() : CombineManager(nullptr) {}

CombineManager::CombineManager(std::unique_ptr<cascade::BonusItemCombiner> combiner)
    : bonusItemCombiner(combiner ? std::move(combiner)
                                 : std::make_unique<cascade::BonusItemCombiner>()) {}

CombineManager::~CombineManager() = default;

// Grows the pool only when every group in it is handed out. Each group has its own allocation, so
// pointers given out earlier stay valid when the pool grows.
Combine* CombineManager::Arena::New() {
  if (used_ == pool_.size()) pool_.push_back(std::make_unique<Combine>());
  Combine* c = pool_[used_++].get();
  c->Reset();
  return c;
}

// ---- Field scan ---------------------------------------------------------------------------

std::vector<Combine> CombineManager::GetCombines(const FieldBoard& field, ItemsTypes prioritise) {
  std::span<Combine* const> allFound;
  return GetCombines(field, allFound, prioritise);
}

// `allFoundCombines` becomes a view of match3Combines, so the next scan overwrites what it shows.
// CheckCombines edits these same groups in place, so the view shows them after classification, not
// as scanned.
std::vector<Combine> CombineManager::GetCombines(const FieldBoard& field,
                                                 std::span<Combine* const>& allFoundCombines,
                                                 ItemsTypes prioritise) {
  prioritiseItem = prioritise;
  maxCols = field.maxCols();
  maxRows = field.maxRows();
  match3Combines.clear();
  dic.Clear();
  // The map and the list point into this pool, so all three are emptied together.
  lines_.Reset();

  vChecking = false;
  for (int row = 0; row < maxRows; ++row)
    for (int col = 0; col < maxCols; ++col) {
      const Square* sq = field.GetSquare(col, row);
      if (Item* item = sq ? sq->GetItem() : nullptr) LineStep(item);
    }

  // The columns must come second: a piece's map entry changes from its row line to its column
  // line, which is how CheckCombines finds the column crossing a row. Going top down ensures that
  // the upper neighbour already has its line.
  vChecking = true;
  for (int col = 0; col < maxCols; ++col)
    for (int row = 0; row < maxRows; ++row) {
      const Square* sq = field.GetSquare(col, row);
      Item* item = sq ? sq->GetItem() : nullptr;
      if (item && !item->falling && !item->destroying) LineStep(item);
    }

  allFoundCombines = match3Combines;
  return CheckCombines(dic, match3Combines);
}

void CombineManager::LineStep(Item* item) {
  if (item->destroying || item->falling) return;
  Item* neighbour = vChecking ? item->GetTopItem() : item->GetLeftItem();
  Combine* line = SameColorLine(item, neighbour) ? dic.Get(neighbour) : nullptr;
  if (!line) line = lines_.New();
  line->AddingItem(item);
  dic.Set(item, line);
  if (line->hCount > 2 || line->vCount >= 3) {
    line->color = item->color();
    // A line enters the list at its third piece; a fourth extends the same group, so the check
    // keeps it from being listed twice.
    if (!Contains(match3Combines, line)) match3Combines.push_back(line);
  }
}

bool CombineManager::SameColorLine(const Item* item, const Item* neighbour) {
  // Only the neighbour's kind counts: a multicolour or ingredient piece ends the line before
  // it, yet may itself continue a line.
  return neighbour && item->Combinable && neighbour->Combinable &&
         item->color() == neighbour->color() && neighbour->currentType != ItemsTypes::INGREDIENT &&
         neighbour->currentType != ItemsTypes::MULTICOLOR;
}

// ---- Grouping and classification -----------------------------------------------------------

std::vector<Combine> CombineManager::CheckCombines(PieceCombineMap& d,
                                                   std::span<Combine* const> foundCombines) {
  prioritiseItem = ItemsTypes::NONE;
  result_.clear();
  consumed_.clear();
  merges_.Reset();

  // Lines that cross join: a piece of one line that another line of three or more holds.
  if (foundCombines.size() >= 2) {
    for (Combine* c : foundCombines) {
      if (!c) continue;
      for (Item* piece : c->items) {
        Combine* o = d.Get(piece);
        if (!o || o == c || Contains(consumed_, o) || Contains(consumed_, c)) continue;
        if (o->hCount > 2 || o->vCount > 2) {
          consumed_.push_back(o);
          consumed_.push_back(c);
          Combine* m = Merge(*c, *o);
          result_.push_back(m);
          for (Item* p : c->items) d.Set(p, m);
          for (Item* p : o->items) d.Set(p, m);
          break;
        }
      }
    }
  }

  for (Combine* c : foundCombines) {
    if (!c || c->items.empty() || Contains(result_, c) || Contains(consumed_, c)) continue;
    c->nextType = bonusItemCombiner->GetBonusCombine(*c, foundItems_, prioritiseItem);
    if (c->nextType != ItemsTypes::NONE) {
      if (!foundItems_.empty()) {
        // Pieces outside the pattern leave the group here; hCount and vCount still measure the
        // full line.
        c->items.clear();
        for (const ItemTemplate& cell : foundItems_)
          if (cell.item && cell.itemRef) c->items.push_back(cell.itemRef);
      }
      result_.push_back(c);
      continue;
    }
    if (!(c->hCount > 2 || c->vCount >= 3)) continue;
    TrimToLine(*c, c->hCount >= c->vCount);
    // A group trimmed to two pieces or fewer ends the classification.
    if (c->items.size() <= 2) break;
    result_.push_back(c);
  }

  std::vector<Combine> out;
  out.reserve(result_.size());
  // Copied because the pooled groups are reused by later scans.
  for (const Combine* c : result_) out.push_back(*c);
  return out;
}

Combine* CombineManager::Merge(const Combine& a, const Combine& b) {
  Combine* m = merges_.New();
  // The crossing piece lies in both lines, hence the minus one: a row (3 across, 1 down) and a
  // column (1 across, 3 down) give 3 and 3, while items holds 6 entries for 5 pieces.
  m->hCount = a.hCount + b.hCount - 1;
  m->vCount = a.vCount + b.vCount - 1;
  m->items.insert(m->items.end(), a.items.begin(), a.items.end());
  m->items.insert(m->items.end(), b.items.begin(), b.items.end());
  if (!m->items.empty()) {
    m->addingItem = m->items.back();
    m->color = m->addingItem->color();
  }
  m->nextType = bonusItemCombiner->GetBonusCombine(*m, foundItems_, prioritiseItem);
  if (foundItems_.empty()) m->Reset();  // a crossing no pattern covers: consumed, not returned
  return m;
}

// Keeps the pieces of the fullest row or column, in their old order. Pieces in rows 4, 4, 4 and 5
// leave the three of row 4; on a tie the strict comparison keeps the line met first.
void CombineManager::TrimToLine(Combine& c, bool byRow) {
  auto key = [byRow](const Item* item) {
    const Vec2Int p = Combine::PositionOf(item);
    return byRow ? p.y : p.x;
  };
  const size_t n = c.items.size();
  int bestKey = 0;
  size_t bestCount = 0;
  for (size_t i = 0; i < n; ++i) {
    const int k = key(c.items[i]);
    bool seen = false;
    size_t count = 0;
    for (size_t j = 0; j < n; ++j) {
      if (key(c.items[j]) != k) continue;
      if (j < i) seen = true;
      ++count;
    }
    if (!seen && count > bestCount) {
      bestKey = k;
      bestCount = count;
    }
  }
  c.items.erase(std::remove_if(c.items.begin(), c.items.end(),
                               [&](const Item* item) { return key(item) != bestKey; }),
                c.items.end());
}

// ---- Plain piece lists ---------------------------------------------------------------------

std::vector<std::vector<Item*>> CombineManager::GetCombinedItems(const FieldBoard& field,
                                                                 bool setNextItemType) {
  std::vector<Combine> combines = GetCombines(field, ItemsTypes::NONE);
  const LevelManager* session = LevelManager::THIS;
  for (Combine& c : combines) {
    // A crossing that matched no pattern arrives as an empty group, from which no piece can be
    // drawn.
    if (c.nextType == ItemsTypes::NONE || c.items.empty()) continue;
    Item* chosen = c.items[static_cast<size_t>(Random::Range(0, static_cast<int>(c.items.size())))];
    Item* preferred = session ? session->lastDraggedItem.get() : nullptr;
    // The random piece supplies the group's colour for this test: when the dragged piece has
    // another, lastSwitchedItem is tried instead. Only a member of the group replaces the random
    // choice.
    if (preferred && preferred->color() != chosen->color())
      preferred = session->lastSwitchedItem.get();
    if (preferred && std::find(c.items.begin(), c.items.end(), preferred) != c.items.end())
      chosen = preferred;
    if (setNextItemType) chosen->SetNextType(c.nextType);
  }
  std::vector<std::vector<Item*>> out;
  for (Combine& c : combines)
    if (!c.items.empty()) out.push_back(std::move(c.items));
  return out;
}

}  // namespace cascade
