/*
 * Keeps one level's rules, fields and target counters, from the stored record to play. `Read`
 * fills a level and refuses one that cannot be played; `DeepCopyForPlay` makes a working copy and
 * publishes it through `THIS`; `InitTargetObjects` then builds the counters from the level's
 * target list. After that, `SetSquareTarget` and `SetItemTarget` tie board objects to counters by
 * template name, and the reached queries ask the same counters. Lookups of a target by name depend
 * on the catalogue that `LoadTargetObject` brings in.
 */
#include "level/LevelData.h"

#include <algorithm>
#include <iostream>

#include "level/ReadHelpers.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "targets/TargetComponent.h"
#include "targets/TargetLevel.h"

namespace cascade {

LevelData::LevelData() : hashCode(NewRecordHash()) {}

LevelData::LevelData(bool /*isPlaying*/, int32_t level)
    : Name("Level " + std::to_string(level)), levelNum(level), hashCode(NewRecordHash()) {
  // `THIS` is a plain pointer without ownership, and the level built last this way takes it over.
  THIS = this;
  LoadTargetObject();
}

// `CopyFrom` leaves `hashCode` out, so a copy gets an identity of its own and an assigned level
// keeps the one it had.
LevelData::LevelData(const LevelData& o) : hashCode(NewRecordHash()) {
  CopyFrom(o);
}

LevelData& LevelData::operator=(const LevelData& o) {
  // Copying onto itself would lose the counters, as `CopyFrom` clears them before it reads the
  // source's.
  if (this != &o) CopyFrom(o);
  return *this;
}

LevelData::~LevelData() {
  // Other copies come and go while a level is being played; their end must not clear the pointer
  // to it.
  if (THIS == this) THIS = nullptr;
}

// The target's logic object and the counters are duplicated rather than shared, so progress in one
// level does not show in the other. The fields keep their identities here; `DeepCopy` renews them.
void LevelData::CopyFrom(const LevelData& o) {
  SpawnerExits = o.SpawnerExits;
  Name = o.Name;
  levelNum = o.levelNum;
  fields = o.fields;
  target = o.target;
  targetObject = o.targetObject ? o.targetObject->DeepCopy() : nullptr;
  targetIndex = o.targetIndex;
  limitType = o.limitType;
  ingrCountTarget = o.ingrCountTarget;
  limit = o.limit;
  colorLimit = o.colorLimit;
  star1 = o.star1;
  star2 = o.star2;
  star3 = o.star3;
  enableMarmalade = o.enableMarmalade;
  selectedTutorial = o.selectedTutorial;
  currentSublevelIndex = o.currentSublevelIndex;
  subTargetsContainers = o.subTargetsContainers;
  TargetCounters.clear();
  for (const auto& c : o.TargetCounters)
    if (c) TargetCounters.push_back(std::make_shared<TargetCounter>(*c));
  targetEditorObject = o.targetEditorObject;
  targetEditorArray = o.targetEditorArray;
}

void LevelData::Log(const std::string& message) {
  cascade::Log::Warning("level", message);
}

// Also makes the field the current one. An index outside the list, negative ones included, throws
// from `at` before `currentSublevelIndex` changes.
FieldData& LevelData::GetField(int32_t index) {
  FieldData& field = fields.at(static_cast<size_t>(index));
  currentSublevelIndex = index;
  return field;
}

SquareBlocks& LevelData::GetBlock(int32_t row, int32_t col) {
  FieldData& field = GetField();
  // With 9 columns, row 2 and column 3 give index 21. `at` guards the whole list and not the row,
  // so the caller must keep `col` below `maxCols`: column 9 of row 2 would be the first cell of
  // row 3.
  return field.levelSquares.at(static_cast<size_t>(row * field.maxCols + col));
}

// Replaces the catalogue and its target list together. After a failed load both are empty, and
// earlier entries are gone.
bool LevelData::LoadTargetObject(std::string* error) {
  TargetEditorScriptable::LoadResult res = TargetEditorScriptable::Load();
  targetEditorObject = res.catalogue;
  targetEditorArray = res.catalogue ? res.catalogue->targets : std::vector<TargetContainer>{};
  if (error) *error = res.error;
  return res.catalogue != nullptr;
}

void LevelData::CheckLayers() {
  for (auto& field : fields) field.ConvertToLayered();
}

std::shared_ptr<LevelData> LevelData::DeepCopy(int32_t level) {
  // Loaded into this level first, so that the copy made next takes the catalogue along.
  LoadTargetObject();
  auto copy = std::make_shared<LevelData>(*this);
  copy->levelNum = level;
  copy->Name = "Level " + std::to_string(level);
  // The copy constructor has brought the fields over with their old identities; they are made
  // again to get new ones.
  copy->fields.clear();
  for (const auto& field : fields) copy->fields.push_back(field.DeepCopy());
  if (!targetEditorArray.empty() && target) {
    // The catalogue's entry replaces the stored target, which may hold little more than a name. A
    // name the catalogue lacks keeps the stored target.
    if (const TargetContainer* entry = GetTargetByNameEditor(target->name)) copy->target = *entry;
  }
  // Made anew from the name, so the copy starts without the state of this level's logic object.
  copy->targetObject = copy->target ? Target::Create(copy->target->name) : nullptr;
  copy->subTargetsContainers.clear();
  for (const auto& sub : subTargetsContainers) copy->subTargetsContainers.push_back(sub.DeepCopy());
  return copy;
}

// The caller must hold the result for as long as `THIS` is used: when its last owner lets go, the
// destructor sets `THIS` to null.
std::shared_ptr<LevelData> LevelData::DeepCopyForPlay(int32_t level) {
  std::shared_ptr<LevelData> copy = DeepCopy(level);
  THIS = copy.get();
  return copy;
}

// Without `forPlay` the counters stay as they are and just the logic object is set up. Both
// failures return before `TargetCounters` is touched.
bool LevelData::InitTargetObjects(bool forPlay, std::string* error) {
  if (forPlay) {
    if (!targetEditorObject) {
      std::string why;
      if (!LoadTargetObject(&why)) {
        if (error) *error = why;
        return false;
      }
    }
    TargetLevel::LoadResult list = TargetLevel::Load(levelNum, *targetEditorObject, colorLimit);
    if (!list.list) {
      if (error) *error = list.error;
      return false;
    }
    std::vector<std::shared_ptr<TargetCounter>> counters;
    for (const TargetObject& entry : list.list->targets) {
      const TargetContainer* container = entry.targetType.GetTarget(*targetEditorObject);
      // The first template of the catalogue entry is the one `SetSquareTarget` and `SetItemTarget`
      // compare with. With no entry or no templates it is empty, and both pass the counter over.
      std::string templ =
          container && !container->templates.empty() ? container->templates.front() : "";
      counters.push_back(std::make_shared<TargetCounter>(
          templ, entry.CountDrawer.count, entry.sprites, -1,
          container ? std::optional<TargetContainer>(*container) : std::nullopt,
          entry.NotFinishUntilMoveOut, entry, this));
    }
    // A count set by hand to 0 asks for nothing, so its counter goes. Other counters at 0 stay,
    // since `SetSquareTarget` can still raise them while the board is built.
    std::erase_if(counters, [](const std::shared_ptr<TargetCounter>& c) {
      return c->targetLevel && c->targetLevel->setCount == SetCount::Manually && c->count == 0;
    });
    TargetCounters = std::move(counters);
  }
  if (targetObject) {
    targetObject->subTargetContainers = subTargetsContainers;
    // The counters come from the level's target list; a level without sub-targets is valid
    // and leaves the logic object as it is.
    if (!subTargetsContainers.empty()) targetObject->InitTarget(*this);
  }
  if (error) error->clear();
  return true;
}

std::vector<std::shared_ptr<TargetCounter>> LevelData::GetTargetsByAction(
    CollectingTypes action) const {
  std::vector<std::shared_ptr<TargetCounter>> out;
  for (const auto& c : TargetCounters)
    if (c->collectingAction == action) out.push_back(c);
  return out;
}

bool LevelData::IsTargetByNameExist(const std::string& name) const {
  return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                     [&](const auto& c) { return c->targetLevel && c->targetLevel->name == name; });
}

// Asks the catalogue entry, where `GetTargetsByAction` asks the counter itself. A counter without
// an entry never matches.
bool LevelData::IsTargetByActionExist(CollectingTypes action) const {
  return std::any_of(TargetCounters.begin(), TargetCounters.end(), [&](const auto& c) {
    return c->targetLevel && c->targetLevel->collectAction == action;
  });
}

std::vector<std::shared_ptr<TargetCounter>> LevelData::GetTargetContainersForUI() const {
  // Sorting and removal work on this list alone, so the order of `TargetCounters` is kept, but the
  // counters in it are the level's own.
  std::vector<std::shared_ptr<TargetCounter>> out = TargetCounters;
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a->count < b->count; });
  // Stars are shown when they are the sole target. Counts of 20, 5 for stars and 8 sort to 5, 8,
  // 20 and leave 8, 20.
  if (out.size() > 1) std::erase_if(out, [](const auto& c) { return c->IsTargetStars(); });
  return out;
}

std::vector<std::string> LevelData::GetTargetSprites() const {
  std::vector<std::string> out;
  for (const auto& c : GetTargetContainersForUI())
    if (!c->extraObject.empty()) out.push_back(c->extraObject);
  return out;
}

const TargetContainer* LevelData::GetFirstTarget(bool skipStars) const {
  for (const auto& c : TargetCounters) {
    if (skipStars && c->IsTargetStars()) continue;
    // The first counter not skipped decides: if it has no catalogue entry the answer is null, even
    // when a later one has. The pointer leads into the counter and lasts no longer than it.
    return c->targetLevel ? &*c->targetLevel : nullptr;
  }
  return nullptr;
}

bool LevelData::IsTotalTargetReached() const {
  // True for a level without counters, as `all_of` is for an empty list; `IsTargetReachedSublevel`
  // answers the same way.
  return std::all_of(TargetCounters.begin(), TargetCounters.end(),
                     [](const auto& c) { return c->IsTotalTargetReached(); });
}

bool LevelData::IsTargetReachedSublevel() const {
  return std::all_of(TargetCounters.begin(), TargetCounters.end(),
                     [](const auto& c) { return c->IsTargetReachedSublevel(); });
}

bool LevelData::WaitForMoveOut() const {
  return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                     [](const auto& c) { return c->NotFinishUntilMoveOut; });
}

// Called once per block: three matching blocks raise the count by 3. The first matching counter
// takes the block and later ones are not asked.
TargetComponent* LevelData::SetSquareTarget(SceneObject* block, SquareTypes squareType) {
  const std::string typeName = ToString(squareType);
  for (const auto& c : TargetCounters) {
    if (c->targetTemplate.empty() || TemplateName(c->targetTemplate) != typeName) continue;
    // Comes before the test of `block`, so a block without an object still counts.
    c->changeCount(1);
    return block ? TargetComponent::Attach(*block) : nullptr;
  }
  return nullptr;
}

// Unlike `SetSquareTarget`, this marks the piece without changing the count, and a counter at 0 or
// below takes no pieces.
void LevelData::SetItemTarget(SceneObject& piece) {
  for (const auto& c : TargetCounters)
    if (!c->targetTemplate.empty() && c->count > 0 &&
        TemplateName(c->targetTemplate) == piece.tag) {
      TargetComponent::Attach(piece);
      return;
    }
}

// The reference holds until the list of fields changes again. The new field has 0 rows and
// columns, so it needs a size before it can pass `Validate`.
FieldData& LevelData::AddNewField() {
  fields.emplace_back();
  return fields.back();
}

bool LevelData::RemoveField() {
  // The last field stays, because `Read` refuses a level without one.
  if (fields.size() <= 1) return false;
  fields.pop_back();
  // Keeps the current index on an existing field: with three fields and index 2, one removal
  // leaves two fields and index 1.
  currentSublevelIndex = std::min(currentSublevelIndex, static_cast<int32_t>(fields.size()) - 1);
  return true;
}

std::vector<std::string> LevelData::GetTargetsNames() const {
  std::vector<std::string> out;
  for (const auto& t : targetEditorArray) out.push_back(t.name);
  return out;
}

int32_t LevelData::GetTargetIndex() const {
  return target ? GetTargetIndex(target->name) : -1;
}

int32_t LevelData::GetTargetIndex(const std::string& name) const {
  for (size_t i = 0; i < targetEditorArray.size(); ++i)
    if (targetEditorArray[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

// A bad index changes nothing. A name without a logic class also answers false, but by then
// `target` and `targetIndex` are the new ones and `targetObject` is null.
bool LevelData::SetTarget(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= targetEditorArray.size()) return false;
  target = targetEditorArray[static_cast<size_t>(index)].DeepCopy();
  targetIndex = index;
  targetObject = Target::Create(target->name);
  if (!targetObject) {
    Log("Check the target name or create class " + target->name);
    return false;
  }
  Log("create target " + targetObject->GetName());
  return true;
}

// The pointer leads into `targetEditorArray` and is void after the next `LoadTargetObject`.
const TargetContainer* LevelData::GetTargetByNameEditor(const std::string& name) const {
  for (const auto& t : targetEditorArray)
    if (t.name == name) return &t;
  return nullptr;
}

// Counts in list order, so 3, 0 and 5 give "3,0,5"; without sub-targets the text is empty.
std::string LevelData::GetSaveString() const {
  std::string out;
  for (size_t i = 0; i < subTargetsContainers.size(); ++i) {
    if (i) out += ",";
    out += std::to_string(subTargetsContainers[i].count);
  }
  return out;
}

namespace {
/// The colour a placed piece brings to the start board, or -1 when it brings none.
int32_t PlacedColor(const SquareBlocks& cell) {
  // A placed piece of kind `NONE` is one known by its texture alone. Kinds outside the list below
  // answer -1 and so break a line, as a hole or a piece of free colour does.
  if (cell.IsHole() || !cell.item || !cell.item->IsPlaced() || cell.item->Color < 0) return -1;
  switch (cell.item->ItemType) {
    case ItemsTypes::NONE:
    case ItemsTypes::MARMALADE:
    case ItemsTypes::PACKAGE:
    case ItemsTypes::VERTICAL_STRIPED:
    case ItemsTypes::HORIZONTAL_STRIPED:
      return cell.item->Color;
    default:
      return -1;
  }
}

/// Whether pieces on two neighbouring cells can line up: a separator on the side between them
/// and the wall the board puts between opposite flows both break lines.
bool Linked(const SquareBlocks& a, const SquareBlocks& b, bool rightOfA) {
  // Index 1 of the left cell and 0 of the right one mean the side they share; for cells above each
  // other it is 3 of the upper and 2 of the lower. A mark on either cell is enough.
  const bool separated = rightOfA ? a.separatorIndexes[1] || b.separatorIndexes[0]
                                  : a.separatorIndexes[3] || b.separatorIndexes[2];
  // Opposite flows cancel: [0, -1] and [0, 1] add up to a length of 0. Equal flows give a squared
  // length of 4 and crossing ones 2; the small bound absorbs rounding.
  const Vec2 sum = a.direction + b.direction;
  return !separated && sum.x * sum.x + sum.y * sum.y >= 1e-10f;
}

/// Placed pieces keep their colour while the start board is recoloured, so a line of three or a
/// 2 x 2 square of them would keep the board from ever settling.
void CheckPlacedMatches(RecordReader& r, const FieldData& field, size_t fieldIndex) {
  auto cell = [&](int32_t col, int32_t row) -> const SquareBlocks& {
    return field.levelSquares[static_cast<size_t>(row * field.maxCols + col)];
  };
  auto color = [&](int32_t col, int32_t row) {
    // Positions off the grid answer -1, which lets the shape tests look past the edge.
    if (col < 0 || row < 0 || col >= field.maxCols || row >= field.maxRows) return -1;
    return PlacedColor(cell(col, row));
  };
  // The same colour on (col, row) and its right (or lower) neighbour, with nothing between.
  auto right = [&](int32_t col, int32_t row, int32_t c) {
    // The colours must be compared first: `c` is 0 or more, so a neighbour off the grid fails
    // there and `cell` is not asked for it.
    return color(col, row) == c && color(col + 1, row) == c &&
           Linked(cell(col, row), cell(col + 1, row), true);
  };
  auto down = [&](int32_t col, int32_t row, int32_t c) {
    return color(col, row) == c && color(col, row + 1) == c &&
           Linked(cell(col, row), cell(col, row + 1), false);
  };
  for (int32_t row = 0; row < field.maxRows; ++row) {
    for (int32_t col = 0; col < field.maxCols; ++col) {
      int32_t c = color(col, row);
      if (c < 0) continue;
      const char* shape = nullptr;
      // Each shape is tested from its left or top cell, which is enough because the loops start
      // from each cell in turn. Colour 2 in columns 4 to 6 is found at column 4. The square needs
      // all four of its inner sides open.
      if (right(col, row, c) && right(col + 1, row, c))
        shape = "a row of three";
      else if (down(col, row, c) && down(col, row + 1, c))
        shape = "a column of three";
      else if (right(col, row, c) && down(col, row, c) && down(col + 1, row, c) &&
               right(col, row + 1, c))
        shape = "a 2 x 2 square";
      if (!shape) continue;
      std::string at = "fields[" + std::to_string(fieldIndex) + "].levelSquares[" +
                       std::to_string(row * field.maxCols + col) + "].item.Color";
      r.FailAt(at.c_str(), std::string("placed pieces of colour ") + std::to_string(c) + " form " +
                               shape + " from column " + std::to_string(col) + ", row " +
                               std::to_string(row) + "; the start board could never settle");
    }
  }
}
}  // namespace

// Fills the members first and checks them afterwards, since several limits depend on more than one
// of them.
void LevelData::Read(RecordReader& r) {
  r.Ignore("hashCode");  // identity is taken anew for every record read
  // Older records carried the first field's size here as well; the fields hold it.
  r.Ignore("maxRows");
  r.Ignore("maxCols");
  r.Read("SpawnerExits", SpawnerExits);
  r.Read("Name", Name);
  r.Read("levelNum", levelNum);
  r.Read("fields", fields);
  r.Read("target", target);
  // The logic object is rebuilt from the target's name whenever a level is copied.
  nlohmann::json logic;
  // Checked for its shape and then dropped.
  if (r.Read("targetObject", logic) && !logic.is_null() && !logic.is_object())
    r.FailAt("targetObject", "expected null or an object");
  r.Read("targetIndex", targetIndex);
  ReadEnum(r, "limitType", limitType, static_cast<int32_t>(LIMIT::TIME));
  std::vector<int32_t> ingr;
  if (r.Read("ingrCountTarget", ingr)) {
    if (ingr.size() != 2) r.FailAt("ingrCountTarget", "expected [first, second]");
    ingrCountTarget = {ingr[0], ingr[1]};
  }
  r.Read("limit", limit);
  r.Read("colorLimit", colorLimit);
  r.Read("star1", star1);
  r.Read("star2", star2);
  r.Read("star3", star3);
  r.Read("enableMarmalade", enableMarmalade);
  r.Read("selectedTutorial", selectedTutorial);
  r.Read("currentSublevelIndex", currentSublevelIndex);
  r.Read("subTargetsContainers", subTargetsContainers);

  // Must come before the index check, whose message computes `fields.size() - 1` and would wrap
  // around for an empty list.
  if (fields.empty()) r.FailAt("fields", "a level needs at least one field");
  if (currentSublevelIndex < 0 || static_cast<size_t>(currentSublevelIndex) >= fields.size()) {
    r.FailAt("currentSublevelIndex",
             "expected a field index from 0 to " + std::to_string(fields.size() - 1));
  }
  // The next check reads `target->name`, so it relies on `FailAt` not returning.
  if (!target) r.FailAt("target", "a level needs a target, e.g. {\"name\": \"Stars\"}");
  if (!Target::IsKnownKind(target->name))
    r.FailAt("target.name", "\"" + target->name + "\" is not a target kind");
  if (colorLimit > kPieceColors) {
    r.FailAt("colorLimit", "expected at most " + std::to_string(kPieceColors) +
                               " colours: the pieces have no more");
  }
  if (colorLimit < kMinColors) {
    r.FailAt("colorLimit", "expected " + std::to_string(kMinColors) +
                               " or more colours; fewer can never clear the start board");
  }
  if (limit < 0) r.FailAt("limit", "expected 0 or more moves or seconds");
  if (selectedTutorial < 0 || selectedTutorial > kLastTutorial)
    r.FailAt("selectedTutorial", "expected 0 (none) to " + std::to_string(kLastTutorial));

  for (size_t f = 0; f < fields.size(); ++f) {
    const FieldData& field = fields[f];
    for (size_t i = 0; i < field.levelSquares.size(); ++i) {
      const auto& item = field.levelSquares[i].item;
      // With a `colorLimit` of 4 the colours 0 to 3 pass, and so does -1, which leaves the choice
      // to the game.
      if (item && item->Color >= colorLimit) {
        std::string at =
            "fields[" + std::to_string(f) + "].levelSquares[" + std::to_string(i) + "].item.Color";
        r.FailAt(at.c_str(), "colour " + std::to_string(item->Color) +
                                 " is not one of the level's " + std::to_string(colorLimit) +
                                 " colours (0 to " + std::to_string(colorLimit - 1) + ")");
      }
    }
    // Indexes the cells by rows and columns, and so relies on the size check done when the field
    // was read.
    CheckPlacedMatches(r, field, f);
  }
}

}  // namespace cascade
