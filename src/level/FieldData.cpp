/*
 * Turns the stored record of one grid into cells a board can be built from, and refuses a
 * definition that could not be played. `Read` fills the members, then hands over to `Validate`,
 * whose first problem becomes the reader's failure. `Validate` settles the grid's size first,
 * because the index arithmetic of the later checks rests on it. `ConvertToLayered` is a separate
 * step that `Read` does not take: `LevelData::CheckLayers` runs it on the fields of a level.
 * Identities come from one counter shared by the whole program.
 */
#include "level/FieldData.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "level/ReadHelpers.h"

namespace cascade {

// Numbers start at 1 and grow by one per call. The counter is a plain static without a lock, so
// calls must not overlap between threads.
int32_t NewRecordHash() {
  static int32_t next = 0;
  return ++next;
}

FieldData FieldData::DeepCopy() const {
  FieldData copy(*this);
  // The defaulted copy constructor carries `hashCode` over, so without this step the copy would
  // pass for the original.
  copy.hashCode = NewRecordHash();
  return copy;
}

void FieldData::ConvertToLayered() {
  // A second call does nothing once a layer count is known. A field made of holes alone keeps 0
  // and is walked again, with the same result.
  if (layers != 0) return;
  for (auto& cell : levelSquares) {
    // Cells that already have layers are kept as they are, and holes stay without any, not even a
    // floor.
    if (!cell.blocks.empty() || cell.block == SquareTypes::NONE) continue;
    SquareTypeLayer floor;
    floor.squareType = SquareTypes::EmptySquare;
    cell.blocks.push_back(floor);
    // Appends `n` equal layers; a count of 0 or less appends none. Types up to `EmptySquare` are
    // passed over because the floor is already in place. A block with `blockLayer` 2 and an
    // obstacle with `obstacleLayer` 1 give four entries: floor, block, block, obstacle.
    auto add = [&cell](SquareTypes type, int32_t n) {
      if (type <= SquareTypes::EmptySquare) return;
      SquareTypeLayer layer;
      layer.squareType = type;
      for (int32_t i = 0; i < n; ++i) cell.blocks.push_back(layer);
    };
    add(cell.block, cell.blockLayer);
    add(cell.obstacle, cell.obstacleLayer);
  }
  // Taken over all cells, including those that had layers before, so `layers` is the tallest stack
  // and not a sum.
  size_t most = 0;
  for (const auto& cell : levelSquares) most = std::max(most, cell.blocks.size());
  layers = static_cast<int32_t>(most);
}

namespace {
bool Inside(Vec2Int p, int32_t cols, int32_t rows) {
  return p.x >= 0 && p.y >= 0 && p.x < cols && p.y < rows;
}

bool Near(float a, float b) {
  return std::fabs(a - b) < 1e-4f;
}

// Accepts the four unit steps along an axis, within the tolerance of `Near`. A zero vector, a
// diagonal such as [1, 1] and a longer step such as [0, 2] fail.
bool IsFlowDirection(Vec2 d) {
  const bool vertical = Near(d.x, 0) && (Near(d.y, 1) || Near(d.y, -1));
  const bool horizontal = Near(d.y, 0) && (Near(d.x, 1) || Near(d.x, -1));
  return vertical || horizontal;
}

std::optional<FieldData::Problem> CheckSpawnDraw(const SingleSpawn& sp, const std::string& at,
                                                 const std::string& where) {
  for (auto [key, chance] : {std::pair<const char*, float>{"SpawnPersentage", sp.SpawnPersentage},
                             {"SpawnPersentage_2", sp.SpawnPersentage_2}}) {
    // Written as a negated range so that a NaN is refused too: comparisons with it are false, and
    // a test for below 0 or above 1 would let it pass.
    if (!(chance >= 0 && chance <= 1))
      return FieldData::Problem{
          at + "." + key, where + ": a chance of " + std::to_string(chance) + "; expected 0 to 1"};
  }
  // The first kind is what makes an entry cell a spawner; a second kind alone never plays.
  if (sp.SpawnersType == Spawners::None && sp.SpawnersType_2 != Spawners::None)
    return FieldData::Problem{at + ".SpawnersType_2",
                              where +
                                  ": a second kind is set while the first (SpawnersType) is "
                                  "None, so the spawner never produces it"};
  // The draw tries the second kind below its key and the first up to the sum of both keys;
  // equal keys leave one of the two without a range of its own.
  float key1 = 0, key2 = 0;
  sp.DrawKeys(key1, key2);
  // Equal keys matter just for an active spawner; one whose first kind is `None` may have them.
  if (sp.SpawnersType != Spawners::None && std::fabs(key1 - key2) < 1e-6f)
    return FieldData::Problem{at + ".SpawnPersentage",
                              where + ": the draw keys of the two kinds are equal (" +
                                  std::to_string(key1) + "); change one of the chances"};
  return std::nullopt;
}
}  // namespace

void FieldData::Read(RecordReader& r) {
  r.Ignore("hashCode");  // identity is taken anew for every record read
  r.Read("subLevel", subLevel);
  r.Read("maxRows", maxRows);
  r.Read("maxCols", maxCols);
  r.Read("noRegenLevel", noRegenLevel);
  r.Read("scrollLevel", scrollLevel);
  r.Read("row", row);
  r.Read("bombTimer", bombTimer);
  r.Read("layers", layers);
  // 0 has a meaning of its own here (not converted yet), so negative counts are the ones refused.
  if (layers < 0) r.FailAt("layers", "expected 0 or more");

  // Cells are read by hand so that a null slot reads as a hole, as editors leave them.
  if (const nlohmann::json* value = r.Value("levelSquares")) {
    const nlohmann::json& cells = *value;
    if (!cells.is_array()) r.FailAt("levelSquares", "expected an array");
    // Starts from default cells, which is what a null slot keeps. The array's own length is taken,
    // even when it exceeds rows times columns.
    levelSquares.assign(cells.size(), SquareBlocks{});
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].is_null()) continue;
      // The full path goes along so that a failure inside a cell names it, as in
      // `levelSquares[12]`.
      RecordReader::ReadRecord(cells[i], levelSquares[i], r.file(),
                               JoinField(r.path(), "levelSquares[" + std::to_string(i) + "]"));
    }
  }
  // Comes last because the checks compare members with each other, such as the cell count with the
  // size.
  if (std::optional<Problem> p = Validate()) r.FailAt(p->field.c_str(), p->message);
}

// Changes nothing and stops at the first problem. Cells are visited row by row, and slots beyond
// rows times columns are not looked at.
std::optional<FieldData::Problem> FieldData::Validate() const {
  const int32_t rows = maxRows, cols = maxCols;
  if (rows < 1 || rows > kMaxSide)
    return Problem{"maxRows", "expected 1 to " + std::to_string(kMaxSide) + " rows"};
  if (cols < 1 || cols > kMaxSide)
    return Problem{"maxCols", "expected 1 to " + std::to_string(kMaxSide) + " columns"};
  const int64_t needed = int64_t{rows} * cols;
  // Surplus cells are accepted: 9 columns by 7 rows need 63, so the default 81 slots are enough.
  if (static_cast<int64_t>(levelSquares.size()) < needed)
    return Problem{"levelSquares", "has " + std::to_string(levelSquares.size()) + " cells, " +
                                       std::to_string(cols) + " x " + std::to_string(rows) +
                                       " needs " + std::to_string(needed)};
  // The first teleport into each cell, so a second one into it can be named with the first.
  std::vector<int64_t> teleportInto(static_cast<size_t>(needed), -1);
  for (int64_t i = 0; i < needed; ++i) {
    const SquareBlocks& cell = levelSquares[static_cast<size_t>(i)];
    const std::string at = "levelSquares[" + std::to_string(i) + "]";
    // Column first, then row: with 9 columns, index 21 reads as "cell 3,2", since 21 = 2 * 9 + 3.
    const std::string where = "cell " + std::to_string(i % cols) + "," + std::to_string(i / cols);
    // A cell without one of the four flows has no successor and walls itself off from its
    // neighbours, so pieces stand still on it or never reach it.
    if (!cell.IsHole() && !IsFlowDirection(cell.direction))
      return Problem{at + ".direction", where +
                                            ": a playable cell needs a flow: up [0, 1], down "
                                            "[0, -1], left [-1, 0] or right [1, 0]"};
    if (cell.HasTeleport()) {
      const Vec2Int to = cell.teleportCoordinatesLinked;
      // Must precede the index computed below, which would otherwise reach outside `levelSquares`
      // and `teleportInto`.
      if (!Inside(to, cols, rows))
        return Problem{at + ".teleportCoordinatesLinked",
                       "destination outside the field (or [-1, -1] for none)"};
      const int64_t dest = to.x + int64_t{to.y} * cols;
      const std::string toName = "cell " + std::to_string(to.x) + "," + std::to_string(to.y);
      if (levelSquares[static_cast<size_t>(dest)].IsHole())
        return Problem{at + ".teleportCoordinatesLinked",
                       where + ": the teleport leads into " + toName + ", a hole"};
      // A reference into the table, so storing `i` at the end claims the destination for this
      // cell; -1 means unclaimed.
      int64_t& first = teleportInto[static_cast<size_t>(dest)];
      if (first >= 0)
        return Problem{at + ".teleportCoordinatesLinked",
                       where + ": the teleport leads into " + toName + ", as the one of cell " +
                           std::to_string(first % cols) + "," + std::to_string(first / cols) +
                           " does; a cell takes pieces from one teleport only"};
      first = i;
    }
    for (size_t l = 0; l < cell.blocks.size(); ++l) {
      const SquareTypeLayer& layer = cell.blocks[l];
      const std::string lat = at + ".blocks[" + std::to_string(l) + "]";
      if (!IsValid(layer.squareType)) return Problem{lat + ".squareType", "unknown block type"};
      if (!layer.anotherSquare) continue;
      if (!Inside(layer.originalPos, cols, rows))
        return Problem{lat + ".originalPos", "owner cell outside the field"};
      const int64_t owner = layer.originalPos.x + int64_t{layer.originalPos.y} * cols;
      // Equality is refused as well, so a cell cannot name itself as owner. Cells are walked in
      // rising order, so the owner's own layers have passed their checks by now.
      if (owner >= i)
        return Problem{lat + ".originalPos",
                       "the owner cell of a big block must come before the cells that share it "
                       "(its top-left cell)"};
      const auto& ownerBlocks = levelSquares[static_cast<size_t>(owner)].blocks;
      const bool owns =
          std::any_of(ownerBlocks.begin(), ownerBlocks.end(), [&](const SquareTypeLayer& o) {
            // The owner's layer must be an original, not itself a share of another block, so
            // ownership is one step long and never a chain.
            return !o.anotherSquare && o.squareType == layer.squareType;
          });
      if (!owns)
        return Problem{lat + ".originalPos", std::string("the owner cell has no ") +
                                                 ToString(layer.squareType) + " layer"};
    }
    // A spawner of ingredients with neither kind selected never fills its cell, and the turn
    // would wait for that cell for ever.
    for (size_t k = 0; k < cell.spawners.size(); ++k) {
      const SingleSpawn& sp = cell.spawners[k];
      const std::string sat = at + ".spawners[" + std::to_string(k) + "]";
      if (std::optional<Problem> p = CheckSpawnDraw(sp, sat, where)) return p;
      auto none = [](const IngredientSpawner& c) { return !c.Ingredient_01 && !c.Ingredient_02; };
      if (sp.SpawnersType == Spawners::Ingredient && none(sp.IngredentSpawner_01))
        return Problem{sat + ".IngredentSpawner_01",
                       where + ": an ingredient spawner needs Ingredient_01 or Ingredient_02"};
      if (sp.SpawnersType_2 == Spawners::Ingredient && none(sp.IngredentSpawner_02))
        return Problem{sat + ".IngredentSpawner_02",
                       where + ": an ingredient spawner needs Ingredient_01 or Ingredient_02"};
    }
    // The older one-block members are checked even when the cell has layers.
    if (!IsValid(cell.block)) return Problem{at + ".block", "unknown block type"};
    if (!IsValid(cell.obstacle)) return Problem{at + ".obstacle", "unknown block type"};
  }
  return std::nullopt;
}

}  // namespace cascade
