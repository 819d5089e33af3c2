#include "board/Square.h"

#include <algorithm>
#include <cmath>

#include "board/BlockFlyAway.h"
#include "board/FieldBoard.h"
#include "board/SquareSeams.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "items/ItemSeams.h"
#include "level/LevelData.h"
#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {

namespace {
/// Rotation (degrees) that turns an object's up axis to `dir`.
float AngleOfUp(Vec2 dir) {
  return std::atan2(dir.y, dir.x) * Mathf::Rad2Deg - 90.f;
}
}  // namespace

void Square::Read(RecordReader& r, TemplateContext&) {
  r.Read("score", score);
  ReadSpriteField(r, "borderSprite", borderSprite);
  r.Read("canMoveIn", canMoveIn);
  r.Read("canMoveOut", canMoveOut);
  r.Read("cannotBeDestroy", cannotBeDestroy);
  r.Read("undestroyable", undestroyable);
  r.Read("sizeInSquares", sizeInSquares);
  r.Read("aboveItem", aboveItem);
  r.Read("mask", mask);
  r.Read("teleportEffect", teleportEffect);
  r.Read("border", border);
  ReadSpriteField(r, "separatorSprite", separatorSprite);
}

Square* Square::GetSubSquare() {
  for (auto it = subSquares.rbegin(); it != subSquares.rend(); ++it)
    if (Square* s = it->get()) return s;
  return this;
}

const Square* Square::GetSubSquare() const {
  return const_cast<Square*>(this)->GetSubSquare();
}

bool Square::CanGoInto() const {
  const Square* top = GetSubSquare();
  return top->canMoveIn && !top->undestroyable;
}

bool Square::CanGoOut() const {
  const Square* top = GetSubSquare();
  return top->canMoveOut && !top->undestroyable;
}

bool Square::IsObstacle() const {
  // CanGoInto() || CanGoOut() on the top layer, found once: falling pieces ask every frame.
  const Square* top = GetSubSquare();
  return !top->canMoveIn || !top->canMoveOut || top->undestroyable;
}

bool Square::IsAvailable() const {
  return !IsNone() && !GetSubSquare()->undestroyable;
}

bool Square::IsHaveDestroybleObstacle() const {
  const Square* top = GetSubSquare();
  return !top->undestroyable && !top->canMoveIn;
}

void Square::SetMarmaladeTarget(SceneObject* marker) {
  marmaladeTarget = marker;
}

std::shared_ptr<Sprite> Square::GetSprite() {
  SpriteRenderer* r = GetSpriteRenderer();
  return r ? r->sprite : nullptr;
}

SpriteRenderer* Square::GetSpriteRenderer() {
  Square* top = GetSubSquare();
  return top->gameObject() ? top->GetComponent<SpriteRenderer>() : nullptr;
}

std::vector<SpriteRenderer*> Square::GetSpriteRenderers() {
  std::vector<SpriteRenderer*> out;
  for (const auto& layer : subSquares)
    if (layer && layer->gameObject())
      if (auto* r = layer->GetComponent<SpriteRenderer>()) out.push_back(r);
  if (subSquares.empty() && gameObject())
    if (auto* r = GetComponent<SpriteRenderer>()) out.push_back(r);
  return out;
}

bool Square::IsHaveSolidAbove() const {
  for (const auto& ref : sequenceBeforeThisSquare) {
    const Square* s = ref.get();
    if (!s || s == this) continue;
    if (!s->CanGoOut() || !s->CanGoInto() || s->IsNone()) return true;
  }
  if (GetSubSquare()->undestroyable)
    for (const auto& ref : sequenceBeforeThisSquare)
      if (ref && ref.get() != this) return true;
  return false;
}

// ---- Neighbours -----------------------------------------------------------------------------

Square* Square::Neighbor(int dCol, int dRow, Vec2 side, bool considerRestrictions,
                         bool safe) const {
  FieldBoard* f = field.get();
  if (!f) return nullptr;
  if (considerRestrictions && IsDirectionRestricted(side)) return nullptr;
  Square* s = f->GetSquare(col + dCol, row + dRow, safe);
  return s == this ? nullptr : s;
}

Square* Square::GetNeighborBottom(bool considerRestrictions, bool safe) const {
  return Neighbor(0, 1, kDown, considerRestrictions, safe);
}
Square* Square::GetNeighborTop(bool considerRestrictions, bool safe) const {
  return Neighbor(0, -1, kUp, considerRestrictions, safe);
}
Square* Square::GetNeighborLeft(bool considerRestrictions, bool safe) const {
  return Neighbor(-1, 0, kLeft, considerRestrictions, safe);
}
Square* Square::GetNeighborRight(bool considerRestrictions, bool safe) const {
  return Neighbor(1, 0, kRight, considerRestrictions, safe);
}

bool Square::IsDirectionRestricted(Vec2 dir) const {
  for (const Vec2& d : directionRestriction)
    if (SameDirection(d, dir)) return true;
  return false;
}

std::vector<Square*> Square::GetAllNeghborsCross() const {
  std::vector<Square*> out;
  for (Square* s : {GetNeighborBottom(), GetNeighborTop(), GetNeighborLeft(), GetNeighborRight()})
    if (s && !s->IsNone()) out.push_back(s);
  return out;
}

std::vector<Square*> Square::GetVerticalNeghbors() const {
  std::vector<Square*> out;
  for (Square* s : {GetNeighborBottom(), GetNeighborTop()})
    if (s) out.push_back(s);
  return out;
}

// ---- Flow links -----------------------------------------------------------------------------

void Square::SetSquareRestriction(Vec2 dir) {
  directionRestriction.push_back(dir);
  // Only right and down are passed on, so a wall is seen from both sides exactly when it was put
  // on the right or bottom side of a square.
  if (SameDirection(dir, kRight)) {
    if (Square* n = GetNeighborRight(false)) n->SetSquareRestriction(kLeft);
  } else if (SameDirection(dir, kDown)) {
    if (Square* n = GetNeighborBottom(false)) n->SetSquareRestriction(kUp);
  }
}

void Square::PlaceWallPicture(const std::shared_ptr<Sprite>& sprite, Vec2 offset, bool turned,
                              int order, const char* name) {
  if (!gameObject() || !gameObject()->world()) return;
  const FieldBoard* f = field.get();
  const float size = f ? f->squareWidth : FieldBoard::kDefaultSquareSize;
  SceneObject* wall = gameObject()->world()->CreateObject(name, gameObject());
  wall->transform().localPosition = Vec3(offset * (size * 0.5f));
  if (turned) wall->transform().localRotation = 90.f;
  auto* r = wall->AddComponent<SpriteRenderer>();
  r->sprite = sprite;
  r->sortingLayerName = "Square";
  r->sortingOrder = order;
}

void Square::SetBorderDirection() {
  if (IsNone()) return;
  auto opposite = [this](const Square* n) {
    return n && !n->IsNone() && (direction + n->direction).SqrMagnitude() < kDirectionEpsilon;
  };
  if (opposite(GetNeighborRight())) {
    PlaceWallPicture(borderSprite, kRight, true, 1, "Border");
    SetSquareRestriction(kRight);
  }
  if (opposite(GetNeighborBottom())) {
    PlaceWallPicture(borderSprite, kDown, false, 1, "Border");
    SetSquareRestriction(kDown);
  }
}

void Square::SetSeparators() {
  const FieldBoard* f = field.get();
  if (!f) return;
  const size_t index = static_cast<size_t>(col + row * f->maxCols());
  if (index >= f->fieldData.levelSquares.size()) return;
  const SquareBlocks& cell = f->fieldData.levelSquares[index];
  for (int i = 0; i < 4; ++i) {
    if (!cell.separatorIndexes[static_cast<size_t>(i)]) continue;
    Vec2 offset = SquareBlocks::GetSeparatorOffsetSimple(i);
    PlaceWallPicture(separatorSprite, offset, SquareBlocks::IsSeparatorRotated(i), 2, "Separator");
    SetSquareRestriction(offset);
  }
}

void Square::SetTeleports() {
  if (teleportDestinationCoord == Vec2Int{-1, -1} || !field) return;
  Square* dest = field->GetSquare(teleportDestinationCoord.x, teleportDestinationCoord.y);
  teleportDestination = dest;
  if (dest) dest->teleportOrigin = this;
}

void Square::SetDirection() {
  if (teleportDestination) {
    nextSquare = teleportDestination;
  } else if (SameDirection(direction, kDown)) {
    nextSquare = GetNeighborBottom();
  } else if (SameDirection(direction, kUp)) {
    nextSquare = GetNeighborTop();
  } else if (SameDirection(direction, kLeft)) {
    nextSquare = GetNeighborLeft();
  } else if (SameDirection(direction, kRight)) {
    nextSquare = GetNeighborRight();
  } else {
    nextSquare = nullptr;
  }
  if (isSpawnerPoint) CreateSpawner();
}

Square* Square::GetPreviousSquare(bool safe) const {
  if (Square* origin = teleportOrigin.get()) return origin;
  if (Square* s = GetNeighborBottom(true, safe); s && SameDirection(s->direction, kUp)) return s;
  if (Square* s = GetNeighborTop(true, safe); s && SameDirection(s->direction, kDown)) return s;
  if (Square* s = GetNeighborLeft(true, safe); s && SameDirection(s->direction, kRight)) return s;
  if (Square* s = GetNeighborRight(true, safe); s && SameDirection(s->direction, kLeft)) return s;
  return nullptr;
}

std::vector<Ref<Square>> Square::GetSeqBeforeFromThis() const {
  std::vector<Ref<Square>> out;
  for (const auto& s : sequence)
    if (s && s->orderInSequence > orderInSequence) out.push_back(s);
  std::stable_sort(out.begin(), out.end(), [](const Ref<Square>& a, const Ref<Square>& b) {
    return a->orderInSequence < b->orderInSequence;
  });
  return out;
}

Vec2 Square::GetReverseDirection() const {
  for (Vec2 d : {kDown, kUp, kLeft, kRight})
    if (SameDirection(direction, d)) return -d;
  return kUp;
}

// ---- Presentation ---------------------------------------------------------------------------

void Square::SetMask() {
  if (mask.empty() || !gameObject()) return;
  if (!isEnterPoint && !teleportOrigin) return;
  if (!Templates::Exists(mask)) return;
  SceneObject* m = Instantiate(mask, gameObject());
  if (!m) return;
  const Vec2 up = GetReverseDirection();
  const float height = field ? field->squareHeight : FieldBoard::kDefaultSquareSize;
  m->transform().localPosition = Vec3(up * (height + 3.05f));
  m->transform().localRotation = AngleOfUp(up);
}

void Square::SetOutline() {
  if (border.empty() || IsNone() || !gameObject() || !Templates::Exists(border)) return;
  // Walls do not count here: the outline follows the edge of the board, not the flow.
  for (Vec2 side : {kDown, kUp, kLeft, kRight}) {
    Square* n = Neighbor(static_cast<int>(side.x), static_cast<int>(-side.y), side, false, false);
    if (n && !n->IsNone()) continue;
    SceneObject* o = Instantiate(border, gameObject());
    if (!o) return;
    const float size = field ? field->squareWidth : FieldBoard::kDefaultSquareSize;
    o->transform().localPosition = Vec3(side * (size * 0.5f));
    o->transform().localRotation = AngleOfUp(side);
  }
}

// ---- Blocks ---------------------------------------------------------------------------------

namespace {
int32_t nextIdentity = 0;

bool IsFloor(SquareTypes t) {
  return t == SquareTypes::NONE || t == SquareTypes::EmptySquare;
}
}  // namespace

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

std::vector<SquareTypes> Square::LayerTypes() const {
  std::vector<SquareTypes> out;
  for (const auto& layer : subSquares)
    if (layer) out.push_back(layer->type);
  return out;
}

void Square::RecordBlockError(const std::string& message) {
  if (blockError_.empty()) blockError_ = message;
}

std::string Square::TakeBlockError() {
  std::string e;
  e.swap(blockError_);
  return e;
}

void Square::RefreshType() {
  layerTypes = LayerTypes();
  if (IsNone() && subSquares.empty()) return;
  const Square* top = GetSubSquare();
  type = top == this ? SquareTypes::EmptySquare : top->type;
}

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
  if (layerType == SquareTypes::JellyBlock)
    subSquares.insert(subSquares.begin(), layer);
  else
    subSquares.push_back(layer);
  RefreshType();
  return layer;
}

void Square::SetSquareTarget(Square& layer, SquareTypes layerType) {
  if (!LevelData::THIS) return;
  TargetCounter* counter = LevelData::THIS->SetSquareTarget(layerType);
  if (!counter) return;
  layer.targetLayer_ = true;
  if (SquareSeams::AttachTargetMarker)
    SquareSeams::AttachTargetMarker(*layer.gameObject(), *counter);
}

void Square::SetType(const SquareBlocks& sqBlock) {
  if (sqBlock.blocks.empty()) {
    SetType(sqBlock.block, sqBlock.blockLayer, sqBlock.obstacle, sqBlock.obstacleLayer);
    return;
  }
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
    for (const auto& l : owner->subSquares) {
      Square* shared = l.get();
      if (!shared || shared->type != layerType) continue;
      subSquares.push_back(shared);
      shared->holders_.push_back(this);
      layerTypes = LayerTypes();
      return;
    }
    return;
  }
  if (!templ) return;
  if (layerType == SquareTypes::SpiralBlock) {
    CreateSpiral();
    return;
  }
  // A block larger than one cell is centred on the cells it covers, this cell at its top left.
  // Its size is only known once the layer is built, so it is placed afterwards.
  const SpriteRenderer* floor = GetComponent<SpriteRenderer>();
  const int32_t order = (floor ? floor->sortingOrder : 0) + index;
  Square* made = AddLayerObject(layerType, *templ, {}, order);
  if (!made) return;
  const float w = field ? field->squareWidth : FieldBoard::kDefaultSquareSize;
  const float h = field ? field->squareHeight : FieldBoard::kDefaultSquareSize;
  Vec2Int size = made->sizeInSquares;
  if (layer.rotate) {
    std::swap(size.x, size.y);
    made->transform().localRotation = -90.f;
  }
  made->transform().localPosition = {static_cast<float>(size.x - 1) * w * 0.5f,
                                     -static_cast<float>(size.y - 1) * h * 0.5f, 0};
  undestroyable = made->undestroyable;
}

void Square::SetType(SquareTypes newType, int32_t sqLayer, SquareTypes obstacleType,
                     int32_t obLayer) {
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
        break;
      }
      AddLayerObject(newType, templates[static_cast<size_t>(i)], {0, 0, -0.01f}, base + i);
    }
  }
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
    const int32_t order = base + static_cast<int32_t>(subSquares.size());
    if (Square* made =
            AddLayerObject(obstacleType, templates[static_cast<size_t>(i)], {0, 0, -0.5f}, order))
      undestroyable = made->undestroyable;
  }
}

void Square::CreateSpiral() {
  if (!spiralSubscribed_) {
    spiralSubscribed_ = true;
    LevelManager::OnLevelLoaded.Subscribe(
        [self = Ref<Square>(this)] {
          Square* s = self.get();
          if (Item* piece = s ? s->item.get() : nullptr) piece->PlaceOnSquare();
        },
        this);
  }
  GenItem(false, ItemsTypes::SPIRAL, -1, nullptr);
}

void Square::OnEnable() {
  // A layer showing the icon of a Clear target is a block to clear.
  if (!mainSquare) return;
  isSquareToClear = false;
  const LevelData* level = LevelData::THIS;
  if (!level || !level->IsTargetByActionExist(CollectingTypes::Clear)) return;
  const auto sprite = GetSprite();
  if (!sprite) return;
  for (const std::string& icon : level->GetTargetSprites())
    if (icon == sprite->name) isSquareToClear = true;
}

void Square::OnDestroy() {
  if (spiralSubscribed_) LevelManager::OnLevelLoaded.UnsubscribeOwner(this);
}

// ---- Damage ---------------------------------------------------------------------------------

bool Square::HoldsSpiral() const {
  const Item* piece = item.get();
  return piece && piece->currentType == ItemsTypes::SPIRAL;
}

bool Square::GuardHolds() const {
  // The guard lets go by itself once its time is up, also when the square was inactive then.
  return destroyIteration != 0 && Time::time < guardUntil_;
}

void Square::ClearItem() {
  SetItem(nullptr);
  if (SquareSeams::ItemCleared) SquareSeams::ItemCleared(*this);
}

void Square::RemoveDeadLayers() {
  subSquares.erase(std::remove_if(subSquares.begin(), subSquares.end(),
                                  [](const Ref<Square>& l) {
                                    return !l || !l->gameObject() ||
                                           l->gameObject()->IsDestroying();
                                  }),
                   subSquares.end());
}

void Square::RemoveLayer(Square* layer) {
  auto drop = [layer](std::vector<Ref<Square>>& list) {
    const auto before = list.size();
    list.erase(std::remove(list.begin(), list.end(), Ref<Square>(layer)), list.end());
    return list.size() != before;
  };
  drop(subSquares);
  // A shared block leaves every cell it covered at once, so none of them keeps a block that is
  // about to be destroyed.
  for (const auto& ref : layer->holders_) {
    Square* other = ref.get();
    if (!other || other == this || !drop(other->subSquares)) continue;
    other->RefreshType();
    if (other->CanGoInto() && !other->item) other->ClearItem();
  }
  layer->holders_.clear();
  if (SceneObject* o = layer->gameObject(); o && o->world()) o->world()->Destroy(o);
}

void Square::DestroyBlock(bool destroyTarget) {
  if (GuardHolds()) return;
  // Hits outside a turn (pass 0) are guarded as well, so one match never removes two layers.
  const int32_t pass = LevelManager::THIS ? LevelManager::THIS->destLoopIterations : 0;
  destroyIteration = std::max(pass, 1);
  guardUntil_ = Time::time + kDamageGuardSeconds;

  if (GetSubSquare()->undestroyable || cannotBeDestroy) return;
  if (LevelManager::THIS && LevelManager::THIS->DebugSettings.DestroyLog)
    LevelManager::Report(std::string("DestroyBlock ") + ToString(type) + " " +
                         std::to_string(IdentityHash()));

  // A hit on an open square wears the blockers beside it and breaks the spirals beside it.
  if (CanGoInto()) {
    const bool spiralHere = HoldsSpiral();
    for (Square* n : GetAllNeghborsCross()) {
      if (!n->CanGoInto())
        n->DestroyBlock(false);
      else if (n->HoldsSpiral() && !spiralHere)
        n->DestroyBlock(false);
    }
  }

  if (HoldsSpiral()) {
    item->DestroyItem(false, true, nullptr, false);
    return;
  }

  RemoveDeadLayers();
  if (!subSquares.empty()) {
    Square* top = GetSubSquare();
    if (top->cannotBeDestroy && !destroyTarget) return;
    // Jelly under a piece is not worn by hits; a collected big block over jelly still goes.
    if (type == SquareTypes::JellyBlock && !destroyTarget) return;
    if (!top->targetLayer_) {
      Audio::PlayOneShot("block_destroy");
      if (flyAway_) return;
      flyAway_ = BlockFlyAway::Launch(*this, *top);
    }
    if (SquareSeams::CheckSquare) SquareSeams::CheckSquare(*top);
    ItemSeams::ShowPopupScore(top->score, transform().position(), 0);
    RemoveLayer(top);
    RefreshType();
    if (CanGoInto() && !item) ClearItem();
  }

  CheckBigBlockCleared();
  if (!IsNone() && !IsObstacle() && !item) ClearItem();
}

// ---- Big blocks -----------------------------------------------------------------------------

bool Square::IsCleared() const {
  int listed = 0;
  for (const auto& ref : holders_) {
    Square* s = ref.get();
    if (!s) continue;
    if (std::find(s->subSquares.begin(), s->subSquares.end(),
                  Ref<Square>(const_cast<Square*>(this))) == s->subSquares.end())
      continue;
    ++listed;
    if (s->GetSubSquare() != this || s->HoldsSpiral()) return false;
  }
  return listed > 0;
}

void Square::CheckBigBlockCleared() {
  Square* top = GetSubSquare();
  if (top == this || !top->isSquareToClear) return;
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  StartCoroutine(ClearCheck(top));
}

Routine Square::ClearCheck(Ref<Square> block) {
  co_await WaitForSeconds(kBigBlockClearDelay);
  // Only the block this check was started for is collected, and only while it is still here
  // on top: another cell may have collected it meanwhile.
  auto present = [this, &block] {
    Square* b = block.get();
    return b && b->gameObject() && !b->gameObject()->IsDestroying() && GetSubSquare() == b;
  };
  if (!present() || !block->IsCleared()) co_return;
  if (LevelData::THIS && SquareSeams::CheckTarget) {
    const auto sprite = GetSprite();
    for (const auto& counter : LevelData::THIS->GetTargetCounters())
      if (counter && sprite && counter->extraObject == sprite->name)
        SquareSeams::CheckTarget(*counter, *this);
  }
  if (!present()) co_return;
  block->SetEnabled(false);
  destroyIteration = 0;
  DestroyBlock(true);
}

}  // namespace cascade
