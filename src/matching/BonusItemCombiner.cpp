#include "matching/BonusItemCombiner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/LoadSettings.h"
#include "matching/Combine.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace cascade {
namespace {

constexpr const char* kItemsFolder = "Prefabs/Items";
constexpr const char* kComponentType = "ItemCombineBehaviour";

int Round(float v) {
  return static_cast<int>(std::lround(v));
}
Vec2Int At(const ItemTemplate& t) {
  return {Round(t.position.x), Round(t.position.y)};
}
Vec2 ToVec2(Vec2Int p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

/// Whether a pattern spans at least two rows and two columns (it is then placed on the group;
/// a straight one is measured against the group's runs instead).
bool IsTwoDimensional(const std::vector<ItemTemplate>& p) {
  return std::any_of(p.begin(), p.end(),
                     [](const ItemTemplate& t) { return t.position.x > 0 && t.position.y > 0; });
}

/// The shape cells of a cropped grid as a lookup by position.
class ShapeGrid {
 public:
  explicit ShapeGrid(const std::vector<ItemTemplate>& cells) {
    for (const ItemTemplate& t : cells) {
      const Vec2Int p = At(t);
      width_ = std::max(width_, p.x + 1);
      height_ = std::max(height_, p.y + 1);
    }
    index_.assign(static_cast<size_t>(width_ * height_), -1);
    for (size_t i = 0; i < cells.size(); ++i) {
      const Vec2Int p = At(cells[i]);
      if (cells[i].item && p.x >= 0 && p.y >= 0)
        index_[static_cast<size_t>(p.y * width_ + p.x)] = static_cast<int>(i);
    }
  }
  /// Index of the shape cell at `p`, or -1.
  int ShapeAt(Vec2Int p) const {
    if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return -1;
    return index_[static_cast<size_t>(p.y * width_ + p.x)];
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<int> index_;
};

/// Every shape cell of `p` moved by `offset` lies on a shape cell of `compare`; `found` gets
/// those cells of `compare`, in its order.
bool Covers(const std::vector<ItemTemplate>& compare, const ShapeGrid& grid,
            const std::vector<ItemTemplate>& p, Vec2Int offset, std::vector<ItemTemplate>& found) {
  std::vector<bool> hit(compare.size(), false);
  for (const ItemTemplate& t : p) {
    if (!t.item) continue;
    const Vec2Int at = At(t);
    const int i = grid.ShapeAt({at.x + offset.x, at.y + offset.y});
    if (i < 0) return false;
    hit[static_cast<size_t>(i)] = true;
  }
  found.clear();
  for (size_t i = 0; i < compare.size(); ++i)
    if (hit[i]) found.push_back(compare[i]);
  return true;
}

/// The longest run of neighbouring shape cells along a row (`horizontal`) or a column; on equal
/// lengths the first.
std::vector<ItemTemplate> GetLinearMatrix(const std::vector<ItemTemplate>& cells, bool horizontal) {
  std::vector<int> lines;  // rows (or columns) in order of first appearance
  for (const ItemTemplate& t : cells) {
    if (!t.item) continue;
    const int line = horizontal ? At(t).y : At(t).x;
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  std::vector<ItemTemplate> best, run;
  for (int line : lines) {
    std::vector<ItemTemplate> group;
    for (const ItemTemplate& t : cells)
      if (t.item && (horizontal ? At(t).y : At(t).x) == line) group.push_back(t);
    std::stable_sort(group.begin(), group.end(),
                     [horizontal](const ItemTemplate& a, const ItemTemplate& b) {
                       return horizontal ? At(a).x < At(b).x : At(a).y < At(b).y;
                     });
    run.clear();
    for (const ItemTemplate& t : group) {
      if (!run.empty()) {
        const int step = horizontal ? At(t).x - At(run.back()).x : At(t).y - At(run.back()).y;
        if (step > 1) {
          if (run.size() > best.size()) best = run;
          run.clear();
        }
      }
      run.push_back(t);
    }
    if (run.size() > best.size()) best = run;
  }
  return best;
}

size_t DistinctAxis(const std::vector<ItemTemplate>& p, bool columns) {
  std::vector<int> seen;
  for (const ItemTemplate& t : p) {
    const int v = columns ? At(t).x : At(t).y;
    if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
  }
  return seen.size();
}

}  // namespace

BonusItemCombiner::BonusItemCombiner() {
  std::string error;
  LoadSettings(DebugSettings::kResourcePath, debugSettings_, error);
  FillPatterns(TemplatePatterns());
}

BonusItemCombiner::BonusItemCombiner(std::vector<CombinePatterns> patterns) {
  std::string error;
  LoadSettings(DebugSettings::kResourcePath, debugSettings_, error);
  FillPatterns(std::move(patterns));
}

// ---- Loading ------------------------------------------------------------------------------

std::vector<CombinePatterns> BonusItemCombiner::TemplatePatterns() {
  std::vector<CombinePatterns> out;
  for (const std::string& name : Resources::List(kItemsFolder)) {
    const auto res = Resources::LoadJsonShared(std::string(kItemsFolder) + "/" + name);
    // A template that does not parse is reported where it is built.
    if (!res || !res->ok || !res->json.is_object()) continue;
    const auto components = res->json.find("components");
    if (components == res->json.end() || !components->is_array()) continue;
    for (size_t i = 0; i < components->size(); ++i) {
      const nlohmann::json& c = (*components)[i];
      const auto type = c.is_object() ? c.find("type") : c.end();
      if (!c.is_object() || type == c.end() || *type != kComponentType) continue;
      try {
        RecordReader r(c, res->file, "components[" + std::to_string(i) + "]");
        r.Ignore("type");
        CombinePatterns p;
        p.Read(r);
        r.Finish();
        out.push_back(std::move(p));
      } catch (const DataError& e) {
        Log::Error("patterns", e.what());
      }
    }
  }
  return out;
}

void BonusItemCombiner::FillPatterns(std::vector<CombinePatterns> patterns) {
  bonusCombinesPatterns.clear();
  patterns.erase(std::remove_if(patterns.begin(), patterns.end(),
                                [](const CombinePatterns& p) {
                                  return std::any_of(p.matrix.begin(), p.matrix.end(),
                                                     [](const CombinePatterns::ItemTemplates& g) {
                                                       return !g.HasShape();
                                                     });
                                }),
                 patterns.end());
  std::stable_sort(
      patterns.begin(), patterns.end(),
      [](const CombinePatterns& a, const CombinePatterns& b) { return a.priority < b.priority; });
  // Of several behaviours with one priority and kind, the first one's grids count.
  std::vector<std::pair<int32_t, ItemsTypes>> seen;
  for (const CombinePatterns& group : patterns) {
    const std::pair<int32_t, ItemsTypes> key{group.priority, group.itemType};
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    for (const CombinePatterns::ItemTemplates& grid : group.matrix) {
      TypeMatrix tm;
      tm.itemType = group.itemType;
      for (const std::vector<ItemTemplate>& turned : RotatePatternMatrices(grid, group.itemType)) {
        Matrix m;
        m.matrix = SimplifyArray(turned);
        m.nodeItem = GetBaseNode(m.matrix);
        if (std::string(ToString(group.itemType)).find("MARMALADE") != std::string::npos)
          LogArray(m.matrix, "rotated");
        tm.matrices.push_back(std::move(m));
      }
      bonusCombinesPatterns.push_back(std::move(tm));
    }
  }
  bonusCombineListCount = static_cast<int32_t>(bonusCombinesPatterns.size());
}

std::vector<std::vector<ItemTemplate>> BonusItemCombiner::RotatePatternMatrices(
    const CombinePatterns::ItemTemplates& grid, ItemsTypes kind) {
  // Turned about (3, 3) with the difference reversed: 0 is a half turn, 180 the grid itself.
  static constexpr int kStraightAngles[] = {0, 180};
  static constexpr int kAllAngles[] = {0, 90, 180, 270};
  const bool striped = IsStriped(kind);
  const int* begin = striped ? std::begin(kStraightAngles) : std::begin(kAllAngles);
  const int* end = striped ? std::end(kStraightAngles) : std::end(kAllAngles);
  std::vector<std::vector<ItemTemplate>> out;
  for (const int* angle = begin; angle != end; ++angle) {
    std::vector<ItemTemplate> cells;
    cells.reserve(grid.items.size());
    for (const ItemTemplate& t : grid.items) {
      const Vec2Int p = At(t);
      Vec2Int q;
      switch (*angle) {
        case 0:
          q = {6 - p.x, 6 - p.y};
          break;
        case 90:
          q = {p.y, 6 - p.x};
          break;
        case 180:
          q = p;
          break;
        default:
          q = {6 - p.y, p.x};
          break;
      }
      ItemTemplate turned = t.DeepCopy();
      turned.position = ToVec2(q);
      cells.push_back(turned);
    }
    out.push_back(std::move(cells));
  }
  return out;
}

std::vector<ItemTemplate> BonusItemCombiner::SimplifyArray(const std::vector<ItemTemplate>& cells) {
  bool any = false;
  Vec2Int lo{0, 0}, hi{0, 0};
  for (const ItemTemplate& t : cells) {
    if (!t.item) continue;
    const Vec2Int p = At(t);
    if (!any) {
      lo = hi = p;
      any = true;
    }
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  std::vector<ItemTemplate> out;
  if (!any) return out;
  out.reserve(static_cast<size_t>((hi.x - lo.x + 1) * (hi.y - lo.y + 1)));
  for (int r = lo.y; r <= hi.y; ++r)
    for (int c = lo.x; c <= hi.x; ++c) {
      auto it = std::find_if(cells.begin(), cells.end(), [c, r](const ItemTemplate& t) {
        const float dx = t.position.x - static_cast<float>(c);
        const float dy = t.position.y - static_cast<float>(r);
        return dx * dx + dy * dy < 1e-10f;
      });
      ItemTemplate cell = it != cells.end() ? it->DeepCopy() : ItemTemplate();
      cell.position = ToVec2({c - lo.x, r - lo.y});
      out.push_back(cell);
    }
  return out;
}

Vec2 BonusItemCombiner::GetBaseNode(const std::vector<ItemTemplate>& cells) {
  // Lines: rows first, then columns; a row or column with a gap in its shape gives none.
  std::vector<std::vector<size_t>> lines;
  for (const bool rows : {true, false}) {
    std::vector<int> keys;
    for (const ItemTemplate& t : cells)
      if (t.item) keys.push_back(rows ? At(t).y : At(t).x);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (int key : keys) {
      std::vector<size_t> line;
      for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].item && (rows ? At(cells[i]).y : At(cells[i]).x) == key) line.push_back(i);
      std::sort(line.begin(), line.end(), [&](size_t a, size_t b) {
        return rows ? At(cells[a]).x < At(cells[b]).x : At(cells[a]).y < At(cells[b]).y;
      });
      const int first = rows ? At(cells[line.front()]).x : At(cells[line.front()]).y;
      const int last = rows ? At(cells[line.back()]).x : At(cells[line.back()]).y;
      if (last - first + 1 == static_cast<int>(line.size())) lines.push_back(std::move(line));
    }
  }
  std::vector<size_t> score(cells.size(), 0);
  std::vector<size_t> listing;
  for (const auto& line : lines)
    for (size_t i : line) {
      score[i] += line.size();
      if (std::find(listing.begin(), listing.end(), i) == listing.end()) listing.push_back(i);
    }
  size_t best = cells.size();
  for (size_t i : listing)
    if (best == cells.size() || score[i] > score[best]) best = i;
  return best == cells.size() ? Vec2{} : cells[best].position;
}

std::vector<ItemTemplate> BonusItemCombiner::ConvertCombine(const Combine& combine) {
  bool any = false;
  Vec2Int lo{0, 0};
  for (const Item* item : combine.items) {
    const Vec2Int p = Combine::PositionOf(item);
    if (p.x < 0 || p.y < 0) continue;
    lo = any ? Vec2Int{std::min(lo.x, p.x), std::min(lo.y, p.y)} : p;
    any = true;
  }
  std::vector<ItemTemplate> grid;
  if (!any) return grid;
  grid.reserve(maxCols * maxRows);
  for (int r = 0; r < maxRows; ++r)
    for (int c = 0; c < maxCols; ++c) grid.emplace_back(ToVec2({c, r}), false);
  for (Item* item : combine.items) {
    const Vec2Int p = Combine::PositionOf(item);
    if (p.x < 0 || p.y < 0) continue;
    const int c = p.x - lo.x, r = p.y - lo.y;
    if (c >= maxCols || r >= maxRows) continue;  // beyond the grid: not represented
    ItemTemplate& cell = grid[static_cast<size_t>(r * maxCols + c)];
    if (cell.item) continue;
    cell.item = true;
    cell.itemRef = item;
  }
  return SimplifyArray(grid);
}

ItemsTypes BonusItemCombiner::GetCombineType(ItemsTypes prioritiseItem,
                                             const std::vector<ItemsTypes>& found) {
  if (found.empty()) return ItemsTypes::NONE;
  if (prioritiseItem == ItemsTypes::NONE) return *std::max_element(found.begin(), found.end());
  return std::find(found.begin(), found.end(), prioritiseItem) != found.end() ? prioritiseItem
                                                                              : ItemsTypes::NONE;
}

// ---- Matching -----------------------------------------------------------------------------

ItemsTypes BonusItemCombiner::GetBonusCombine(const Combine& combine,
                                              std::vector<ItemTemplate>& foundItems,
                                              ItemsTypes prioritiseItem) {
  foundItems.clear();
  if (bonusCombinesPatterns.empty()) return ItemsTypes::NONE;
  const std::vector<ItemTemplate> compare = ConvertCombine(combine);
  if (compare.empty()) return ItemsTypes::NONE;
  const Vec2 base = GetBaseNode(compare);
  LogArray(compare, "compare origin");
  for (const TypeMatrix& tm : bonusCombinesPatterns)
    for (const Matrix& m : tm.matrices) {
      std::vector<ItemTemplate> p = m.DeepCopy().matrix;
      if (IsTwoDimensional(p)) {
        const Vec2 shift{base.x - m.nodeItem.x, base.y - m.nodeItem.y};
        for (ItemTemplate& t : p) t.position = {t.position.x + shift.x, t.position.y + shift.y};
      }
      LogArray(p, "pattern ");
      if (!CompareMatrix(compare, std::move(p), foundItems)) continue;
      LogArray(foundItems, "compare found");
      LogArray(m.matrix, "pattern found");
      const ItemsTypes kind = GetCombineType(prioritiseItem, {tm.itemType});
      if (debugSettings_.BonusCombinesShowLog)
        Log::Trace("patterns", std::string(ToString(tm.itemType)) + " detected");
      return kind;
    }
  return ItemsTypes::NONE;
}

bool BonusItemCombiner::CompareMatrix(const std::vector<ItemTemplate>& compare,
                                      std::vector<ItemTemplate> p,
                                      std::vector<ItemTemplate>& foundItems) {
  if (p.empty()) return false;
  if (IsTwoDimensional(p)) {
    const ShapeGrid grid(compare);
    if (Covers(compare, grid, p, {0, 0}, foundItems)) return true;
    // Extra cells of the group do not matter: try the pattern's corner on every cell.
    const Vec2Int corner = At(p.front());
    for (const ItemTemplate& k : compare) {
      const Vec2Int at = At(k);
      if (Covers(compare, grid, p, {at.x - corner.x, at.y - corner.y}, foundItems)) return true;
    }
    foundItems.clear();
    return false;
  }
  const std::vector<ItemTemplate> lx = GetLinearMatrix(compare, true);
  const std::vector<ItemTemplate> ly = GetLinearMatrix(compare, false);
  bool matched = false;
  const size_t columns = DistinctAxis(p, true), rows = DistinctAxis(p, false);
  if (columns <= lx.size() && columns == p.size()) {
    foundItems = lx;
    matched = true;
  }
  if (rows <= ly.size() && rows == p.size()) {
    foundItems = ly;
    matched = true;
  }
  return matched;
}

void BonusItemCombiner::LogArray(const std::vector<ItemTemplate>& cells,
                                 const std::string& label) const {
  if (!debugSettings_.BonusCombinesShowLog || cells.empty()) return;
  Vec2Int lo = At(cells.front()), hi = lo;
  for (const ItemTemplate& t : cells) {
    const Vec2Int p = At(t);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  Log::Trace("patterns", "array " + label);
  for (int r = lo.y; r <= hi.y; ++r) {
    std::string line;
    for (int c = lo.x; c <= hi.x; ++c) {
      const bool shape = std::any_of(cells.begin(), cells.end(), [c, r](const ItemTemplate& t) {
        return t.item && At(t).x == c && At(t).y == r;
      });
      line += (c == lo.x ? "" : ",") + std::string(shape ? "x" : "0");
    }
    Log::Trace("patterns", line);
  }
}

}  // namespace cascade
