// A square's block layers: building them from cell definitions and templates, walls, teleports
// and spirals.
#include <algorithm>

#include "board/BlockFlyAway.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "targets/Target.h"

namespace cascade {

// ---- Blocks ---------------------------------------------------------------------------------

namespace {
// The last number handed out. Counting starts at 1, so an `identity_` of 0 can mean that none was
// assigned yet.
int32_t nextIdentity = 0;

// Neither of these types has a layer object: building steps skip them instead of loading
// templates.
bool IsFloor(SquareTypes t) {
  return t == SquareTypes::NONE || t == SquareTypes::EmptySquare;
}
}  // namespace

// Assigned on first request and then kept, so numbers follow the order of asking, not the position
// on the board.
int32_t Square::IdentityHash() {
  if (identity_ == 0) identity_ = ++nextIdentity;
  return identity_;
}

std::vector<BlockTemplate> Square::GetBlockTemplates(SquareTypes type, int32_t layer,
                                                     std::string* error) {
  return BlockTemplate::Load(type, layer, error);
}

int32_t Square::GetLayersCount(SquareTypes type) {
  return BlockTemplate::Count(type);
}

// Null references are skipped, so the result can be shorter than `subSquares` and its indices need
// not match.
std::vector<SquareTypes> Square::LayerTypes() const {
  std::vector<SquareTypes> out;
  for (const auto& layer : subSquares)
    if (layer) out.push_back(layer->type);
  return out;
}

// Later errors are dropped until TakeBlockError() empties the slot, which keeps the first cause
// when one bad template leads to several failures.
void Square::RecordBlockError(const std::string& message) {
  if (blockError_.empty()) blockError_ = message;
}

std::string Square::TakeBlockError() {
  std::string e;
  e.swap(blockError_);
  return e;
}

// Call this after the stack has changed. A cell whose last layer went becomes `EmptySquare`.
void Square::RefreshType() {
  NoteChange();
  layerTypes = LayerTypes();
  // A hole without layers stays a hole; without this return it would turn into an `EmptySquare`,
  // which counts as free.
  if (IsNone() && subSquares.empty()) return;
  const Square* top = GetSubSquare();
  type = top == this ? SquareTypes::EmptySquare : top->type;
}

// The new layer counts as part of the cell only once it is in `subSquares`; on failure the stack
// is untouched and the error is recorded on this square.
Square* Square::AddLayerObject(SquareTypes layerType, const BlockTemplate& templ,
                               Vec3 localPosition, int32_t order) {
  if (!gameObject()) return nullptr;
  const int32_t hash = IdentityHash();
  std::string error;
  Square* layer = templ.Instantiate(
      gameObject(),
      [&](Square& l) {
        l.type = layerType;
        l.mainSquare = this;
        l.field = field;
        l.col = col;
        l.row = row;
        l.hashCode = hash;
        // The list starts with the board square; cells sharing a big block append themselves in
        // CreateSubblock(). RemoveLayer() and IsCleared() walk it to reach every cell that carries
        // the layer.
        l.holders_ = {this};
        l.gameObject()->name = ToString(layerType);
        l.transform().localPosition = localPosition;
        l.transform().localScale = {1, 1, 1};
        if (auto* r = l.GetComponent<SpriteRenderer>()) r->sortingOrder = order;
      },
      &error);
  if (!layer) {
    RecordBlockError(error);
    return nullptr;
  }
  SetSquareTarget(*layer, layerType);
  // Jelly goes beneath whatever is there, so an obstacle already on the cell stays on top and
  // still decides its type. A second jelly likewise lands below the first.
  if (layerType == SquareTypes::JellyBlock)
    subSquares.insert(subSquares.begin(), layer);
  else
    subSquares.push_back(layer);
  RefreshType();
  return layer;
}

// The mark decides how DestroyBlock() removes the layer: unmarked layers play the block sound and
// fly away, marked ones skip both. Without a current level the layer stays unmarked.
void Square::SetSquareTarget(Square& layer, SquareTypes layerType) {
  if (LevelData* level = LevelManager::CurrentLevel();
      level && level->SetSquareTarget(layer.gameObject(), layerType))
    layer.targetLayer_ = true;
}

// Layers are built in list order, bottom first. An empty list means the cell uses the older pair
// of block and obstacle fields.
void Square::SetType(const SquareBlocks& sqBlock) {
  if (sqBlock.blocks.empty()) {
    SetType(sqBlock.block, sqBlock.blockLayer, sqBlock.obstacle, sqBlock.obstacleLayer);
    return;
  }
  // With two templates, the types A, A, A, B give runs 0, 1, 2, 0, so the A layers use templates
  // 0, 1, 1. A floor entry between two A layers also restarts the run.
  int32_t run = 0;
  for (size_t i = 0; i < sqBlock.blocks.size(); ++i) {
    const SquareTypeLayer& layer = sqBlock.blocks[i];
    // Consecutive layers of one type take successive templates: the n-th from the bottom of a
    // run is made from template n, the last template repeating.
    run = i > 0 && layer.squareType == sqBlock.blocks[i - 1].squareType ? run + 1 : 0;
    if (IsFloor(layer.squareType)) continue;
    if (layer.anotherSquare) {
      CreateSubblock(layer.squareType, nullptr, static_cast<int32_t>(i), layer);
      continue;
    }
    std::string error;
    const auto templates = GetBlockTemplates(layer.squareType, -1, &error);
    if (!error.empty()) RecordBlockError(error);
    const BlockTemplate* templ = nullptr;
    // The emptiness check must come first: `templates.size() - 1` would wrap around for an empty
    // list.
    if (!templates.empty())
      templ = &templates[std::min(static_cast<size_t>(run), templates.size() - 1)];
    CreateSubblock(layer.squareType, templ, static_cast<int32_t>(i), layer);
  }
}

void Square::CreateSubblock(SquareTypes layerType, const BlockTemplate* templ, int32_t index,
                            const SquareTypeLayer& layer) {
  if (IsFloor(layerType)) return;
  if (layer.anotherSquare) {
    // Part of a big block owned by another cell: this cell lists the owner's block object and
    // keeps its own type.
    Square* owner = field ? field->GetSquare(layer.originalPos.x, layer.originalPos.y) : nullptr;
    if (!owner || owner == this) return;
    // Only layers the owner already has can be found, so the owner must be built before the cells
    // that share its block; otherwise nothing is listed here.
    for (const auto& l : owner->subSquares) {
      Square* shared = l.get();
      if (!shared || shared->type != layerType) continue;
      subSquares.push_back(shared);
      shared->holders_.push_back(this);
      // RefreshType() is not used here because it would overwrite this cell's own type with that
      // of the block, so the type list and the wake-up are done by hand.
      layerTypes = LayerTypes();
      NoteChange();
      return;
    }
    return;
  }
  // This also applies to a spiral, although CreateSpiral() takes no template.
  if (!templ) return;
  if (layerType == SquareTypes::SpiralBlock) {
    CreateSpiral();
    return;
  }
  // A block larger than one cell is centred on the cells it covers, this cell at its top left.
  // Its size is only known once the layer is built, so it is placed afterwards.
  const SpriteRenderer* floor = GetComponent<SpriteRenderer>();
  // `index` counts skipped floor entries too, so draw orders may have gaps but still rise with the
  // position in the definition.
  const int32_t order = (floor ? floor->sortingOrder : 0) + index;
  Square* made = AddLayerObject(layerType, *templ, {}, order);
  if (!made) return;
  const float w = field ? field->squareWidth : FieldBoard::kDefaultSquareSize;
  const float h = field ? field->squareHeight : FieldBoard::kDefaultSquareSize;
  Vec2Int size = made->sizeInSquares;
  // The offset below is measured in the cell's axes, not the turned block's, so width and height
  // must be swapped first. A 2 by 3 block moves by (0.5w, -h); rotated it covers 3 by 2 and moves
  // by (w, -0.5h).
  if (layer.rotate) {
    std::swap(size.x, size.y);
    made->transform().localRotation = -90.f;
  }
  made->transform().localPosition = {static_cast<float>(size.x - 1) * w * 0.5f,
                                     -static_cast<float>(size.y - 1) * h * 0.5f, 0};
  undestroyable = made->undestroyable;
  // AddLayerObject() already woke the resting pieces, but before `undestroyable` was written, so
  // they are told again.
  NoteChange();
}

void Square::SetType(SquareTypes newType, int32_t sqLayer, SquareTypes obstacleType,
                     int32_t obLayer) {
  // `type` only shows the top layer, so the stack is searched as well: jelly under an obstacle
  // would otherwise be added twice.
  bool carries = false;
  for (const auto& l : subSquares) carries = carries || (l && l->type == newType);
  if (type != newType && !carries && !IsNone() && !GetSubSquare()->undestroyable && sqLayer >= 1 &&
      !IsFloor(newType)) {
    std::string error;
    const auto templates = GetBlockTemplates(newType, -1, &error);
    if (!error.empty()) RecordBlockError(error);
    const SpriteRenderer* floor = GetComponent<SpriteRenderer>();
    const int32_t base = floor ? floor->sortingOrder : 0;
    // More layers than templates is an authoring error: the missing ones are left out.
    for (int32_t i = 0; i < sqLayer && static_cast<size_t>(i) < templates.size(); ++i) {
      if (newType == SquareTypes::SpiralBlock) {
        CreateSpiral();
        // A spiral is a piece and the cell holds at most one, so the layer count does not matter.
        break;
      }
      AddLayerObject(newType, templates[static_cast<size_t>(i)], {0, 0, -0.01f}, base + i);
    }
  }
  // The obstacle is added even when the block part above was refused.
  if (obstacleType != SquareTypes::NONE) CreateObstacle(obstacleType, obLayer);
}

void Square::CreateObstacle(SquareTypes obstacleType, int32_t obLayer) {
  if (obstacleType == SquareTypes::SpiralBlock) {
    CreateSpiral();
    return;
  }
  if (IsFloor(obstacleType)) return;
  std::string error;
  const auto templates = GetBlockTemplates(obstacleType, -1, &error);
  if (!error.empty()) RecordBlockError(error);
  const SpriteRenderer* floor = GetComponent<SpriteRenderer>();
  const int32_t base = floor ? floor->sortingOrder : 0;
  for (int32_t i = 0; i < obLayer && static_cast<size_t>(i) < templates.size(); ++i) {
    // Read anew in each pass because the stack grows: with base 2 and one layer present, two
    // obstacles get orders 3 and 4. Their depth of -0.5 puts them nearer to the viewer than the
    // -0.01 of the block layers.
    const int32_t order = base + static_cast<int32_t>(subSquares.size());
    if (Square* made =
            AddLayerObject(obstacleType, templates[static_cast<size_t>(i)], {0, 0, -0.5f}, order)) {
      undestroyable = made->undestroyable;
      NoteChange();
    }
  }
}

// A spiral is a piece in the cell's item slot, not an entry in `subSquares`, so HoldsSpiral()
// finds it and the layer types do not.
void Square::CreateSpiral() {
  if (!spiralSubscribed_) {
    spiralSubscribed_ = true;
    // Subscribed once per square, however many spirals it gets. The handler looks up the piece
    // when the level has loaded, so it places whichever one the square holds then, or none.
    LevelManager::OnLevelLoaded.Subscribe(
        [self = Ref<Square>(this)] {
          Square* s = self.get();
          if (Item* piece = s ? s->item.get() : nullptr) piece->PlaceOnSquare();
        },
        this);
  }
  GenItem(false, ItemsTypes::SPIRAL, -1, nullptr);
}

// `mainSquare` is set only on layers, so board squares leave at once. The flag is reset before the
// early returns, so enabling a layer again never keeps an outdated answer; CheckBigBlockCleared()
// relies on it.
void Square::OnEnable() {
  // A layer showing the icon of a Clear target is a block to clear.
  if (!mainSquare) return;
  isSquareToClear = false;
  const LevelData* level = LevelManager::CurrentLevel();
  if (!level || !level->IsTargetByActionExist(CollectingTypes::Clear)) return;
  const auto sprite = GetSprite();
  if (!sprite) return;
  for (const std::string& icon : level->GetTargetSprites())
    if (icon == sprite->name) isSquareToClear = true;
}

void Square::OnDestroy() {
  // A square or layer that goes away changes what it and the cells carrying it answer.
  NoteChange();
  for (const Ref<Square>& ref : holders_)
    if (Square* holder = ref.get(); holder && holder != this) holder->NoteChange();
  // RemoveLayer() empties `holders_` before it destroys a layer, so the board square is also
  // reached through `mainSquare`.
  if (Square* main = mainSquare.get(); main && main != this) main->NoteChange();
  // Matches the owner passed in CreateSpiral(), so the level event keeps no handler of a destroyed
  // square.
  if (spiralSubscribed_) LevelManager::OnLevelLoaded.UnsubscribeOwner(this);
}

}  // namespace cascade
