// A square's operations on pieces: the piece slot, creation, handing a piece on along the flow,
// the questions about the squares upstream and the searches around a square.
#include <algorithm>
#include <cmath>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "level/ItemForEditor.h"
#include "level/LevelData.h"
#include "platform/Animator.h"
#include "platform/SceneObject.h"
#include "services/ObjectPooler.h"
#include "targets/TargetComponent.h"

namespace cascade {

namespace {

void Trace(const std::string& line) {
  LevelManager::Report(line);
}

int32_t ColorAt(const Square* square) {
  const Item* item = square ? square->GetItem() : nullptr;
  return item ? item->color() : -1;
}

/// The last part of a resource path ("Prefabs/Items/Item" -> "Item"): the pool's key.
std::string PoolKey(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- The piece slot -------------------------------------------------------------------------

void Square::SetItem(Item* value) {
  item = value;
  NoteChange();
  if (value) {
    // A piece above its square's layers is drawn over them, one below under them.
    return;
  }
  if (!gameObject() || !gameObject()->activeInHierarchy() || !isEnterPoint) return;
  if (LevelManager::GetGameStatus() == GameState::RegenLevel) return;
  StartCoroutine(CheckNullItem());
}

void Square::RemoveItemWithoutRefill() {
  item.reset();
  NoteChange();
}

void Square::NoteChange() {
  for (const Ref<Item>& ref : resting_)
    if (Item* piece = ref.get()) piece->Wake();
  resting_.clear();
}

void Square::AddRestingPiece(Item* piece) {
  // Pieces woken elsewhere are dropped: they come back when they rest again.
  resting_.erase(std::remove_if(resting_.begin(), resting_.end(),
                                [](const Ref<Item>& r) {
                                  const Item* p = r.get();
                                  return !p || !p->idle();
                                }),
                 resting_.end());
  for (const Ref<Item>& r : resting_)
    if (r == piece) return;
  resting_.emplace_back(piece);
}

// ---- Upstream -------------------------------------------------------------------------------

bool Square::IsHaveItemsAbove() const {
  if (isEnterPoint) return false;
  for (const auto& ref : sequenceBeforeThisSquare)
    if (ref && ref.get() != this && ref->item) return true;
  return false;
}

bool Square::IsItemAbove() const {
  if (isEnterPoint) return false;
  for (const auto& ref : sequenceBeforeThisSquare) {
    const Square* s = ref.get();
    if (!s || s == this) continue;
    if (s->IsNone() || s->IsObstacle()) return false;
    if (s->item) return true;
  }
  return false;
}

Item* Square::GetItemAbove() const {
  if (isEnterPoint) return nullptr;
  if (sequenceBeforeThisSquare.empty()) {
    const Square* prev = GetPreviousSquare(false);
    return prev ? prev->item.get() : nullptr;
  }
  for (const auto& ref : sequenceBeforeThisSquare) {
    const Square* s = ref.get();
    if (!s || s == this) continue;
    if (s->IsNone() || s->IsObstacle()) return nullptr;
    if (s->item) return s->item.get();
  }
  return nullptr;
}

bool Square::IsHaveFallingItemsAbove() const {
  if (isEnterPoint) return false;
  for (const auto& ref : sequenceBeforeThisSquare) {
    const Item* piece = ref && ref.get() != this ? ref->item.get() : nullptr;
    if (piece && !piece->falling && !piece->needFall) return true;
  }
  return false;
}

// ---- Creation -------------------------------------------------------------------------------

Item* Square::GenItem(bool falling, ItemsTypes itemType, int32_t color,
                      const ItemForEditor* squareBlockItem) {
  if (IsNone() && !CanGoInto()) return nullptr;
  ObjectPooler* pool = ObjectPooler::Instance;
  SceneObject* obj = nullptr;
  if (itemType == ItemsTypes::NONE) {
    const LevelData* level = LevelManager::CurrentLevel();
    const FieldBoard* f = field.get();
    if (level && level->IsTargetByActionExist(CollectingTypes::ReachBottom) && !IsObstacle() && f &&
        !f->IngredientsByEditor)
      obj = GetIngredientItem();
    if (!obj && pool) obj = pool->GetPooledObject("Item", this);
  } else if (pool) {
    obj = pool->GetPooledObject(ToString(itemType), this);
    if (obj)
      if (auto* a = obj->GetComponentInChildren<Animator>(true)) a->SetTrigger("bonus_appear");
  }
  if (!obj && squareBlockItem && pool && !squareBlockItem->Item.empty())
    obj = pool->GetPooledObject(PoolKey(squareBlockItem->Item), this);
  Item* piece = obj ? obj->GetComponent<Item>() : nullptr;
  if (!piece) {
    // A pool whose templates cannot be built has said why once; every piece would repeat it.
    if (!pool || pool->TemplateError().empty())
      Trace(std::string("there is no ") + ToString(itemType) + " in pool");
    if (obj && pool) pool->PutBack(obj);
    return nullptr;
  }

  obj->transform().localScale = {kCreatedScale, kCreatedScale, 1};
  // A piece showing the icon of a Destroy target is counted by it; asked before its colour is
  // set, as the picture it shows now decides.
  if (const LevelData* level = LevelManager::CurrentLevel()) {
    const auto sprite = piece->GetSprite();
    for (const auto& counter : level->GetTargetCounters())
      if (counter && sprite && counter->collectingAction == CollectingTypes::Destroy &&
          counter->extraObject == sprite->name) {
        TargetComponent::Attach(*obj);
        break;
      }
  }
  piece->SetSquare(this);
  piece->CheckPlusFive();
  if (color == -1)
    piece->GenColor();
  else if (IColorableComponent* c = piece->colorableComponent.get())
    c->SetColor(color);
  piece->field = field;
  piece->needFall = falling;
  const Vec3 at = transform().position();
  if (!falling) obj->transform().SetPosition({at.x, at.y, at.z + kTowardsViewer});
  const GameState state = LevelManager::GetGameStatus();
  if (!((state == GameState::Tutorial || state == GameState::Playing) && IsHaveFallingItemsAbove()))
    SetItem(piece);
  if (falling) {
    const float h = field ? field->squareHeight : FieldBoard::kDefaultSquareSize;
    const Vec2 up = GetReverseDirection() * h;
    obj->transform().SetPosition({at.x + up.x, at.y + up.y, at.z + kTowardsViewer});
    piece->SetJustCreatedItem(true);
  }
  if (LevelManager::THIS && LevelManager::THIS->DebugSettings.DestroyLog) {
    const Vec3 p = obj->transform().position();
    LevelManager::Report(gameObject()->name + " gen item " + obj->name + " pos " +
                         std::to_string(p.x) + ", " + std::to_string(p.y));
  }
  if (piece->needFall) piece->FallTo(*this);
  return piece;
}

// ---- Handing on -----------------------------------------------------------------------------

Square* Square::GetNextSquareRecursively(const Square* originSquare) {
  Square* cur = this;
  // Each step goes one link down the flow, which never runs in a circle in a built field; the
  // bound only guards a field being built.
  const size_t bound = field ? field->squaresArray.size() + 1 : 64;
  for (size_t guard = 0; guard < bound; ++guard) {
    Square* next = cur->nextSquare.get();
    if (!next || next->IsNone() || next->item || !next->CanGoInto()) return cur;
    const float jump = Vec2::Distance(cur->GetPosition(), next->GetPosition());
    if (jump >= kTeleportJump && originSquare &&
        originSquare->orderInSequence - next->orderInSequence > 1)
      return cur;
    cur = next;
  }
  return cur;
}

void Square::CheckFallOut() {
  Item* piece = item.get();
  if (!piece) return;
  // With the next cell taken or closed the piece stays, wherever it stands: every resting
  // piece asks each frame, so this is answered before any position is worked out.
  if (const Square* next = nextSquare.get();
      !next || next->IsNone() || next->item || !next->CanGoInto())
    return;
  if (LevelManager::THIS && LevelManager::THIS->StopFall()) return;
  if (!CanGoOut()) return;
  Square* target = this;
  const Vec3 at = transform().position(), p = piece->transform().position();
  if (Vec2::Distance(Vec2(at.x, at.y), Vec2(p.x, p.y)) < kOnSquareDistance)
    target = GetNextSquareRecursively(this);
  if (!target || !target->CanGoInto() || target->item) return;

  Ref<Item> held(piece);
  target->SetItem(piece);
  SetItem(nullptr);  // an entry cell starts its refill here
  if (!held) return;
  piece->needFall = true;
  piece->previousSquare = this;
  piece->SetSquare(target);
  if (piece->JustCreatedItem() && piece->currentType == ItemsTypes::NONE) return;
  if (!piece->falling && piece->needFall && piece->fallingID == 0) {
    if (LevelManager::THIS && LevelManager::THIS->DebugSettings.FallingLog)
      LevelManager::Report(piece->gameObject()->name + " start fall, target - " +
                           target->gameObject()->name);
    piece->falling = true;
    piece->FallTo(*target);
  }
}

// ---- Searches -------------------------------------------------------------------------------

std::vector<Item*> Square::FindMatchesAround(FindSeparating, int32_t matches,
                                             std::unordered_map<int32_t, Ref<Item>>*) {
  const Item* piece = item.get();
  if (!piece || !piece->Combinable) return {};
  std::vector<Item*> found;
  FindMoreMatches(this, piece->color(), found);
  if (FieldBoard* f = field.get())
    for (Item* i : found) {
      const auto key = static_cast<int32_t>(f->countedSquares.size()) - 1;
      f->countedSquares[key] = i;
    }
  if (static_cast<int32_t>(found.size()) < matches) return {};
  return found;
}

void Square::FindMoreMatches(Square* sq, int32_t c, std::vector<Item*>& found) {
  // An explicit stack: a big board of one colour would otherwise recurse deeply.
  std::vector<Square*> pending{sq};
  while (!pending.empty()) {
    Square* s = pending.back();
    pending.pop_back();
    Item* piece = s ? s->item.get() : nullptr;
    if (!piece || piece->destroying || piece->falling || piece->color() != c) continue;
    if (std::find(found.begin(), found.end(), piece) != found.end()) continue;
    if (piece->currentType == ItemsTypes::MULTICOLOR ||
        piece->currentType == ItemsTypes::INGREDIENT || !piece->Combinable)
      continue;
    found.push_back(piece);
    // Pushed in reverse so that top, bottom, left and right are visited in that order.
    pending.push_back(s->GetNeighborRight());
    pending.push_back(s->GetNeighborLeft());
    pending.push_back(s->GetNeighborBottom());
    pending.push_back(s->GetNeighborTop());
  }
}

int32_t Square::GetMatchColorAround(int32_t col) const {
  const Square* b1 = GetNeighborBottom();
  const Square* b2 = b1 ? b1->GetNeighborBottom() : nullptr;
  const bool below1 = ColorAt(b1) == col, below2 = ColorAt(b2) == col;
  int32_t n = below1 && below2 ? 2 : (below1 || below2) ? 1 : 0;
  // A near neighbour of the colour sets the count back to 1; the far one adds.
  auto side = [&](const Square* near, Square* (Square::*step)(bool, bool) const) {
    const Square* far = near ? (near->*step)(true, false) : nullptr;
    if (ColorAt(near) == col) n = 1;
    if (ColorAt(far) == col) n += 1;
  };
  side(GetNeighborTop(), &Square::GetNeighborTop);
  side(GetNeighborRight(), &Square::GetNeighborRight);
  side(GetNeighborLeft(), &Square::GetNeighborLeft);
  return n;
}

}  // namespace cascade
