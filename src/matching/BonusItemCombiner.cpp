/*
 * Decides which bonus a matched group earns by comparing its shape with patterns read from the
 * item templates. The constructors fill the list through FillPatterns, which drops shapeless
 * patterns, sorts by priority and stores each grid in its turned and cropped forms.
 * GetBonusCombine crops the group with ConvertCombine, then asks CompareMatrix pattern by pattern
 * and takes the first that fits. Straight patterns are measured against the group's longest runs,
 * others are laid over its cells. SimplifyArray makes both sides start at (0, 0), and the
 * comparison depends on that.
 */
#include "matching/BonusItemCombiner.h"

#include <algorithm>
#include <array>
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
  // Rounds where a plain cast would cut off: 1.9999 is cell 2, not 1.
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
  // Holds for grids from SimplifyArray, which start at (0, 0) and list every cell of their
  // rectangle: one of at least 2 x 2 has a cell at (1, 1), while a single row has y = 0
  // throughout.
  return std::any_of(p.begin(), p.end(),
                     [](const ItemTemplate& t) { return t.position.x > 0 && t.position.y > 0; });
}

/// The shape cells of a group's cropped grid (at most 6 x 6) as a lookup by position.
class ShapeGrid {
 public:
  // Keeps for each place the index of its cell in the list, so that Covers can get from a position
  // back to the group's cell. Blank cells count towards width and height but not as shapes.
  explicit ShapeGrid(const std::vector<ItemTemplate>& cells) {
    index_.fill(-1);
    for (size_t i = 0; i < cells.size(); ++i) {
      const Vec2Int p = At(cells[i]);
      width_ = std::max(width_, p.x + 1);
      height_ = std::max(height_, p.y + 1);
      if (cells[i].item && p.x >= 0 && p.y >= 0 && p.x < kSide && p.y < kSide) {
        index_[static_cast<size_t>(p.y * kSide + p.x)] = static_cast<int>(i);
        ++shapes_;
      }
    }
  }
  /// Index of the shape cell at `p`, or -1.
  int ShapeAt(Vec2Int p) const {
    if (p.x < 0 || p.y < 0 || p.x >= kSide || p.y >= kSide) return -1;
    return index_[static_cast<size_t>(p.y * kSide + p.x)];
  }
  int width() const { return width_; }
  int height() const { return height_; }
  int shapes() const { return shapes_; }

 private:
  static constexpr int kSide = BonusItemCombiner::maxCols;
  std::array<int, kSide * kSide> index_{};
  int width_ = 0, height_ = 0, shapes_ = 0;
};

/// Every shape cell of `p` moved by `offset` lies on a shape cell of the group; `found` then gets
/// those cells of the group, in its order.
bool Covers(const std::vector<ItemTemplate>& compare, const ShapeGrid& grid,
            const std::vector<ItemTemplate>& p, Vec2Int offset, std::vector<ItemTemplate>& found) {
  // The whole pattern is tested before `found` is touched, so a failed try leaves it as it was.
  // `grid` must be built from `compare`, since its answers are used as indexes into that list.
  for (const ItemTemplate& t : p) {
    if (!t.item) continue;
    const Vec2Int at = At(t);
    if (grid.ShapeAt({at.x + offset.x, at.y + offset.y}) < 0) return false;
  }
  std::array<bool, BonusItemCombiner::maxCols * BonusItemCombiner::maxRows> hit{};
  for (const ItemTemplate& t : p) {
    if (!t.item) continue;
    const Vec2Int at = At(t);
    hit[static_cast<size_t>(grid.ShapeAt({at.x + offset.x, at.y + offset.y}))] = true;
  }
  found.clear();
  for (size_t i = 0; i < compare.size() && i < hit.size(); ++i)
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
    // Sorted so that neighbours in the list are neighbours on the line, which the gap test below
    // needs.
    std::stable_sort(group.begin(), group.end(),
                     [horizontal](const ItemTemplate& a, const ItemTemplate& b) {
                       return horizontal ? At(a).x < At(b).x : At(a).y < At(b).y;
                     });
    run.clear();
    for (const ItemTemplate& t : group) {
      if (!run.empty()) {
        const int step = horizontal ? At(t).x - At(run.back()).x : At(t).y - At(run.back()).y;
        // A step over 1 is a gap and closes the run: columns 0, 1, 3, 4 and 5 give runs of 2 and
        // 3, and the second wins.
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

// Counts the different columns or rows of a pattern. A straight one of three cells has three
// columns and one row, or the reverse, which tells CompareMatrix its direction.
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
  // Loaded before FillPatterns, which already calls LogArray, and that asks these settings whether
  // to write.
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
      // Caught per component, so that a faulty one costs its own pattern and the rest still load.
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

// Builds the list that GetBonusCombine walks from the front, so its order decides which bonus wins
// when several patterns fit: the smallest priority number comes first, and the stable sort keeps
// equals in the order given. A pattern with even one shapeless grid is dropped whole.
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
      // Symmetric grids give equal matrices, four times the same for a 2 x 2 block. The repeats do
      // not change the result, since the first fit ends the search.
      for (const std::vector<ItemTemplate>& turned : RotatePatternMatrices(grid, group.itemType)) {
        Matrix m;
        // Cropped before measuring, because the two-dimensional test and the sizes below rely on
        // positions that start at zero.
        m.matrix = SimplifyArray(turned);
        m.nodeItem = GetBaseNode(m.matrix);
        m.twoDimensional = IsTwoDimensional(m.matrix);
        for (const ItemTemplate& t : m.matrix) {
          m.width = std::max(m.width, At(t).x + 1);
          m.height = std::max(m.height, At(t).y + 1);
          m.shapeCells += t.item ? 1 : 0;
        }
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
  // Striped kinds get half turns only, because a quarter turn would make a column of a row and
  // lose the direction of the line.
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
      // Places run from 0 to 6. The cell (1, 0) goes to (5, 6) at 0, to (0, 5) at 90, stays at 180
      // and goes to (6, 1) at 270.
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

// Cuts a grid down to the smallest rectangle around its shape cells, moves it to (0, 0) and lists
// it row by row, with a default cell where the input has none. Shape cells from (2, 3) to (4, 3)
// become (0, 0) to (2, 0). Without a shape cell the result is empty.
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
  const int w = hi.x - lo.x + 1, h = hi.y - lo.y + 1;
  // The first cell at each place of the rectangle (positions are whole numbers).
  std::array<int, 8 * 8> first;
  first.fill(-1);
  // The table takes rectangles up to 8 x 8; a larger one is searched cell by cell below with the
  // same result, the first cell listed at a place.
  const bool small = w <= 8 && h <= 8;
  for (size_t i = 0; small && i < cells.size(); ++i) {
    const Vec2Int p = At(cells[i]);
    const int c = p.x - lo.x, r = p.y - lo.y;
    if (c < 0 || r < 0 || c >= w || r >= h) continue;
    int& slot = first[static_cast<size_t>(r * 8 + c)];
    if (slot < 0) slot = static_cast<int>(i);
  }
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const ItemTemplate* found = nullptr;
      if (small) {
        const int i = first[static_cast<size_t>(r * 8 + c)];
        if (i >= 0) found = &cells[static_cast<size_t>(i)];
      } else {
        for (const ItemTemplate& t : cells)
          if (At(t).x == c + lo.x && At(t).y == r + lo.y) {
            found = &t;
            break;
          }
      }
      ItemTemplate cell = found ? found->DeepCopy() : ItemTemplate();
      cell.position = ToVec2({c, r});
      out.push_back(cell);
    }
  return out;
}

// Picks the cell where the longest lines meet, as the anchor for laying a pattern on a group. In
// an L of (0, 0), (0, 1), (0, 2), (1, 2) and (2, 2) the corner (0, 2) scores 3 + 3 = 6 and the
// others 4. In a 2 x 2 block all score 4 and the top left is taken.
Vec2 BonusItemCombiner::GetBaseNode(const std::vector<ItemTemplate>& cells) {
  // Grids are at most 6 x 6 (a group) or 7 x 7 (a turned pattern): one shape cell per place.
  constexpr int kSide = 8;
  bool any = false;
  Vec2Int lo{0, 0};
  for (const ItemTemplate& t : cells)
    if (t.item) {
      const Vec2Int p = At(t);
      lo = any ? Vec2Int{std::min(lo.x, p.x), std::min(lo.y, p.y)} : p;
      any = true;
    }
  if (!any) return {};
  std::array<int, kSide * kSide> at;
  at.fill(-1);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!cells[i].item) continue;
    const Vec2Int p = At(cells[i]);
    const int c = p.x - lo.x, r = p.y - lo.y;
    if (c < kSide && r < kSide && at[static_cast<size_t>(r * kSide + c)] < 0)
      at[static_cast<size_t>(r * kSide + c)] = static_cast<int>(i);
  }
  // Lines: rows first, then columns; a row or column with a gap in its shape gives none. Each
  // cell scores the lengths of its lines; ties go to the cell listed first.
  std::array<int, kSide * kSide> score{}, rank;
  rank.fill(-1);
  int listed = 0;
  for (const bool rows : {true, false})
    for (int a = 0; a < kSide; ++a) {
      int first = -1, last = -1, count = 0;
      for (int b = 0; b < kSide; ++b)
        if (at[static_cast<size_t>(rows ? a * kSide + b : b * kSide + a)] >= 0) {
          if (first < 0) first = b;
          last = b;
          ++count;
        }
      // Count equals span only without gaps: places 0, 1 and 3 span 4 but count 3, so that line is
      // passed over.
      if (count == 0 || last - first + 1 != count) continue;
      for (int b = first; b <= last; ++b) {
        const size_t k = static_cast<size_t>(rows ? a * kSide + b : b * kSide + a);
        score[k] += count;
        // Ranked at its first listing, so a cell met again in its column keeps the rank its row
        // gave it.
        if (rank[k] < 0) rank[k] = listed++;
      }
    }
  size_t best = at.size();
  for (size_t k = 0; k < at.size(); ++k) {
    if (rank[k] < 0) continue;
    if (best == at.size() || score[k] > score[best] ||
        (score[k] == score[best] && rank[k] < rank[best]))
      best = k;
  }
  return best == at.size() ? Vec2{} : cells[static_cast<size_t>(at[best])].position;
}

// Writes the group's pieces into a maxCols by maxRows grid that begins at their smallest column
// and row, then crops it. Pieces at (3, 5), (4, 5) and (5, 5) become (0, 0), (1, 0) and (2, 0). A
// piece with a negative position is left out, both here and in finding the corner.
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
    // Of two pieces on one cell, the first in the group's order keeps it.
    if (cell.item) continue;
    cell.item = true;
    cell.itemRef = item;
  }
  return SimplifyArray(grid);
}

// Without a prioritised kind the highest enum value wins; a prioritised one is returned only when
// it is among those found.
ItemsTypes BonusItemCombiner::GetCombineType(ItemsTypes prioritiseItem,
                                             const std::vector<ItemsTypes>& found) {
  if (found.empty()) return ItemsTypes::NONE;
  if (prioritiseItem == ItemsTypes::NONE) return *std::max_element(found.begin(), found.end());
  return std::find(found.begin(), found.end(), prioritiseItem) != found.end() ? prioritiseItem
                                                                              : ItemsTypes::NONE;
}

// ---- Matching -----------------------------------------------------------------------------

/// The group being classified, with what every pattern test reads of it.
struct BonusItemCombiner::Group {
  // Members are initialised in the order of their declaration, so `cells` must stay ahead of
  // `grid` and `base`, which are both read from it.
  explicit Group(std::vector<ItemTemplate> c)
      : cells(std::move(c)), grid(cells), base(At(ItemTemplate(GetBaseNode(cells), false))) {}
  // Works out each run at its first use and keeps it, since several straight patterns may ask for
  // the same one.
  const std::vector<ItemTemplate>& Run(bool horizontal) {
    std::vector<ItemTemplate>& run = horizontal ? lx : ly;
    bool& done = horizontal ? lxDone : lyDone;
    if (!done) run = GetLinearMatrix(cells, horizontal);
    done = true;
    return run;
  }

  std::vector<ItemTemplate> cells;
  ShapeGrid grid;
  Vec2Int base;  ///< node cell

 private:
  std::vector<ItemTemplate> lx, ly;
  bool lxDone = false, lyDone = false;
};

// Returns the kind of the first pattern that fits and puts the group's matching cells into
// `foundItems`, which is emptied first. A fit ends the search even when `prioritiseItem` names
// another kind, and the answer is then NONE. No patterns or no usable pieces also give NONE.
ItemsTypes BonusItemCombiner::GetBonusCombine(const Combine& combine,
                                              std::vector<ItemTemplate>& foundItems,
                                              ItemsTypes prioritiseItem) {
  foundItems.clear();
  if (bonusCombinesPatterns.empty()) return ItemsTypes::NONE;
  std::vector<ItemTemplate> cells = ConvertCombine(combine);
  if (cells.empty()) return ItemsTypes::NONE;
  Group group(std::move(cells));
  LogArray(group.cells, "compare origin");
  for (const TypeMatrix& tm : bonusCombinesPatterns)
    for (const Matrix& m : tm.matrices) {
      // More cells than the group has, or wider or taller than it, never fits.
      if (m.shapeCells > group.grid.shapes()) continue;
      if (m.twoDimensional && (m.width > group.grid.width() || m.height > group.grid.height()))
        continue;
      LogArray(m.matrix, "pattern ");
      if (!CompareMatrix(group, m, foundItems)) continue;
      LogArray(foundItems, "compare found");
      LogArray(m.matrix, "pattern found");
      const ItemsTypes kind = GetCombineType(prioritiseItem, {tm.itemType});
      if (debugSettings_.BonusCombinesShowLog)
        Log::Trace("patterns", std::string(ToString(tm.itemType)) + " detected");
      return kind;
    }
  return ItemsTypes::NONE;
}

bool BonusItemCombiner::CompareMatrix(Group& group, const Matrix& m,
                                      std::vector<ItemTemplate>& foundItems) {
  const std::vector<ItemTemplate>& p = m.matrix;
  if (p.empty()) return false;
  if (m.twoDimensional) {
    // First with the node cells on each other, then with the pattern's corner on every cell of
    // the group: cells of the group outside the pattern do not matter.
    const Vec2Int node = At(ItemTemplate(m.nodeItem, false));
    // The offset brings the nodes together: a group node at (2, 1) and a pattern node at (0, 1)
    // move the pattern by (2, 0).
    if (Covers(group.cells, group.grid, p, {group.base.x - node.x, group.base.y - node.y},
               foundItems))
      return true;
    const Vec2Int corner = At(p.front());
    // Blank cells are tried as corners too, because the pattern's own corner may be blank, as in a
    // plus.
    for (const ItemTemplate& k : group.cells) {
      const Vec2Int at = At(k);
      // Skips places where the pattern would stick out: 3 columns in a group 4 wide leave columns
      // 0 and 1 for the corner.
      if (at.x - corner.x + m.width > group.grid.width() ||
          at.y - corner.y + m.height > group.grid.height())
        continue;
      if (Covers(group.cells, group.grid, p, {at.x - corner.x, at.y - corner.y}, foundItems))
        return true;
    }
    foundItems.clear();
    return false;
  }
  bool matched = false;
  const size_t columns = DistinctAxis(p, true), rows = DistinctAxis(p, false);
  // As many columns as cells means a single row. The whole run is handed back even when it is
  // longer than the pattern: three cells against a run of five give all five.
  if (columns == p.size() && columns <= group.Run(true).size()) {
    foundItems = group.Run(true);
    matched = true;
  }
  if (rows == p.size() && rows <= group.Run(false).size()) {
    foundItems = group.Run(false);
    matched = true;
  }
  return matched;
}

void BonusItemCombiner::LogArray(const std::vector<ItemTemplate>& cells,
                                 const std::string& label) const {
  // Called for each pattern tried, so it leaves before building any lines unless the log is on.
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
