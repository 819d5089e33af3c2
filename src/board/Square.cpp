/*
 * Answers what one cell lets pieces do and links it to its neighbours so that pieces can flow.
 * Passage questions go to the topmost live layer, while coordinates, direction and links belong to
 * the cell itself. Walls are kept as restricted directions that the neighbour lookups consult, so
 * borders, separators and teleports have to be in place before SetDirection fixes nextSquare.
 * Those lookups go through the field's grid, which must already hold the squares they ask for.
 */
#include "board/Square.h"

#include <algorithm>
#include <cmath>

#include "board/BlockFlyAway.h"
#include "board/FieldBoard.h"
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

namespace {
/// Rotation (degrees) that turns an object's up axis to `dir`.
float AngleOfUp(Vec2 dir) {
  // atan2 measures from the x axis and up lies at 90 degrees, hence the subtraction: up gives 0,
  // right gives -90.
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
  // Layers are stacked bottom first, so the walk starts at the back; empty references are skipped,
  // and with no live layer the square answers for itself, so callers never get null.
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
  // One closed way is enough: a top layer with canMoveIn true and canMoveOut false is an obstacle.
  return !top->canMoveIn || !top->canMoveOut || top->undestroyable;
}

bool Square::IsAvailable() const {
  return !IsNone() && !GetSubSquare()->undestroyable;
}

bool Square::IsHaveDestroybleObstacle() const {
  const Square* top = GetSubSquare();
  // canMoveOut plays no part: a layer that only holds its piece in is not counted here, though
  // IsObstacle counts it.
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
  // Falls back to the square's own renderer only when the layer list is empty; a list holding
  // nothing but dead references yields no renderers.
  if (subSquares.empty() && gameObject())
    if (auto* r = GetComponent<SpriteRenderer>()) out.push_back(r);
  return out;
}

bool Square::IsHaveSolidAbove() const {
  // An entry cell makes its own pieces: nothing upstream of it can hold the refill back.
  if (isEnterPoint) return false;
  for (const auto& ref : sequenceBeforeThisSquare) {
    const Square* s = ref.get();
    if (!s || s == this) continue;
    if (!s->CanGoOut() || !s->CanGoInto() || s->IsNone()) return true;
  }
  // An indestructible top layer on this square itself also counts, but only when some other square
  // lies upstream of it.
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
  // Clamping with safe can lead back to this square: from column 0, a step left asks for -1 and
  // gets 0. That is reported as no neighbour.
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
    // The lookup has to ignore restrictions, because the wall just recorded would hide the
    // neighbour. The mirrored left is not passed on, which ends the recursion.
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
  // The picture is a child of the square, so half a square's size along a unit offset puts it on
  // the edge: 0.6 units for the default 1.2.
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
    // Opposed unit directions cancel out: down (0, -1) plus up (0, 1) is zero. Only right and
    // bottom neighbours are tested, so each pair is met once.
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
  // Both ends are linked here, because SetDirection follows the destination forwards and
  // GetPreviousSquare follows the origin back.
  teleportDestination = dest;
  if (dest) dest->teleportOrigin = this;
}

void Square::SetDirection() {
  // A teleport overrides the cell's direction. Without one, a wall or the field's edge on the
  // downstream side leaves nextSquare null and the flow ends here.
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
  // A new nextSquare may let a resting piece move, so the change has to be announced.
  NoteChange();
  if (isSpawnerPoint) CreateSpawner();
}

Square* Square::GetPreviousSquare(bool safe) const {
  if (Square* origin = teleportOrigin.get()) return origin;
  // Looks for a neighbour whose direction points at this square; where several do, the order
  // bottom, top, left, right decides. Directions are read rather than nextSquare, so this works
  // before SetDirection has run.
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
  // A direction that matches none of the four is treated as flowing down.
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
  // With the default height of 1.2 and downward flow the mask sits at (0, 4.25), unturned; with
  // flow to the right it lies to the left, turned by 90 degrees.
  m->transform().localPosition = Vec3(up * (height + 3.05f));
  m->transform().localRotation = AngleOfUp(up);
}

void Square::SetOutline() {
  if (border.empty() || IsNone() || !gameObject() || !Templates::Exists(border)) return;
  // Walls do not count here: the outline follows the edge of the board, not the flow.
  for (Vec2 side : {kDown, kUp, kLeft, kRight}) {
    // Rows grow downwards while y grows upwards, so the sign flips: kDown has y -1 and asks for
    // row + 1.
    Square* n = Neighbor(static_cast<int>(side.x), static_cast<int>(-side.y), side, false, false);
    if (n && !n->IsNone()) continue;
    SceneObject* o = Instantiate(border, gameObject());
    if (!o) return;
    const float size = field ? field->squareWidth : FieldBoard::kDefaultSquareSize;
    o->transform().localPosition = Vec3(side * (size * 0.5f));
    o->transform().localRotation = AngleOfUp(side);
  }
}

}  // namespace cascade
