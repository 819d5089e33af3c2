// Falling: a piece claims an emptied square down the flow at once and then travels there along
// the field's path, pausing under fall blockers, waiting behind a piece ahead in its lane and
// claiming further squares that empty on the way. After landing it checks for a match itself.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/DestroyingPipeline.h"
#include "items/Item.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Physics2D.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "targets/Target.h"

namespace cascade {

namespace {

constexpr float kPi = 3.14159265358979f;
/// Below this product of squared lengths the flow direction counts as none.
constexpr float kAngleEpsilon = 1e-15f;
/// A leg shorter than this has been covered whatever the speed.
constexpr float kZeroLeg = 1e-4f;

bool FallsStopped() {
  return LevelManager::THIS && LevelManager::THIS->StopFall();
}

float SquareHeight(const Square* sq) {
  const FieldBoard* f = sq ? sq->field.get() : nullptr;
  return f ? f->squareHeight : FieldBoard::kDefaultSquareSize;
}

/// A point a moving piece heads for: its target nearer to the viewer.
Vec3 Lifted(Vec3 p) {
  return {p.x, p.y, p.z - Item::kFallDepth};
}

Vec3 SquarePos(const Square* sq) {
  return sq ? sq->transform().position() : Vec3{};
}

/// Angle in degrees between straight down and the flow, counter-clockwise.
float FlowAngle(Vec2 flow) {
  const Vec2 down{0, -1};
  const float lengths = down.SqrMagnitude() * flow.SqrMagnitude();
  float a = 0;
  if (lengths >= kAngleEpsilon) {
    const float cosine = std::clamp(Vec2::Dot(down, flow) / std::sqrt(lengths), -1.f, 1.f);
    a = std::acos(cosine) * 180.f / kPi;
  }
  // z of (1, 1, 0) x (flow, 0).
  if (flow.y - flow.x < 0) a = std::fmod(360.f - a, 360.f);
  return a;
}

Vec2 Rotate(Vec2 v, float degrees) {
  const float r = degrees * kPi / 180.f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

void Item::FallTo(Square& target) {
  // The square has already claimed the target and marked the piece as falling; the fall
  // routine takes over from here.
  if (fallingID == 0) falling = false;
  needFall = true;
  StartFallingTo(GenerateWaypoints(&target));
}

// ---- Triggers -------------------------------------------------------------------------------

void Item::UpdateFalling() {
  // Nearly every piece rests on a full board: its checks would all find their cells taken,
  // and they keep doing so until one of those cells changes. Meanwhile the piece sleeps.
  if (falling) return;
  if (RestsOnTakenCells()) {
    Sleep();
    return;
  }
  const LevelManager* lm = LevelManager::THIS;
  if (!square || !lm || lm->gameStatus() == GameState::RegenLevel) return;
  if (!field || field.get() != lm->Field()) return;
  CheckSquareBelow();
  // A piece that claimed a cell and was never sent there stands away from it for good: the
  // cell's fall check only moves pieces that stand on it, and the turn would never end.
  const Square* sq = square.get();
  if (sq && needFall && !falling && fallingID == 0 && !destroying && sq->item == this) {
    const Vec3 at = sq->transform().position(), p = transform().position();
    if (Vec2::Distance(Vec2(at.x, at.y), Vec2(p.x, p.y)) >= Square::kOnSquareDistance)
      StartFalling();
  }
}

bool Item::RestsOnTakenCells() const {
  const Square* sq = square.get();
  if (!sq) return false;
  auto open = [](const Square* c) { return c && !c->IsNone() && !c->item && c->CanGoInto(); };
  if (open(sq->nextSquare.get())) return false;
  const FieldBoard* f = field ? field.get() : sq->field.get();
  const Square::SideCells& side = sq->sideCells;
  if (!f || side.on != f || !(side.flow == sq->direction)) return false;
  for (int i = 0; i < 2; ++i) {
    const Square* c = side.cells[i].get();
    if ((side.found[i] && !c) || open(c)) return false;
  }
  return true;
}

void Item::Sleep() {
  // Called once RestsOnTakenCells found the piece resting.
  if (!SleepsWhileResting() || !MaySleepWhen(true)) return;
  Square* sq = square.get();
  SetIdle(true);
  // The cells RestsOnTakenCells reads; a change to any of them, or to the piece itself, wakes it.
  sq->AddRestingPiece(this);
  if (Square* next = sq->nextSquare.get()) next->AddRestingPiece(this);
  for (const Ref<Square>& cell : sq->sideCells.cells)
    if (Square* c = cell.get()) c->AddRestingPiece(this);
}

void Item::CheckSquareBelow() {
  Ref<Item> self(this);
  if (!falling)
    if (Square* sq = square.get()) sq->CheckFallOut();
  if (self && !needFall && !falling) CheckNearEmptySquares();
}

void Item::ReplaceCurrentSquareToFalling(Square* targetSquare) {
  if (!targetSquare) return;
  Square* old = square.get();
  targetSquare->SetItem(this);
  if (old && old->item == this) old->SetItem(nullptr);
  previousSquare = old;
  SetSquare(targetSquare);
  needFall = true;
  if (JustCreatedItem() && currentType == ItemsTypes::NONE) return;
  StartFallingTo(GenerateWaypoints(targetSquare));
}

std::vector<Waypoint> Item::GenerateWaypoints(Square* targetSquare) {
  const FieldBoard* f = field.get();
  if (!f && targetSquare) f = targetSquare->field.get();
  std::vector<Waypoint> list;
  if (f && targetSquare) {
    list = f->GetWaypoints(previousSquare.get(), targetSquare);
    if (list.empty() && !targetSquare->isEnterPoint)
      list = f->GetWaypoints(targetSquare->enterSquare.get(), targetSquare);
  }
  if (list.empty()) {
    const Vec3 at = SquarePos(targetSquare);
    list = {Waypoint{at, {}, false}, Waypoint{at, {}, false}};
  }
  return list;
}

void Item::StartFalling() {
  StartFallingTo(GenerateWaypoints(square.get()));
}

void Item::StartFallingTo(std::vector<Waypoint> waypoints) {
  if (falling || !needFall || fallingID != 0) return;
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  falling = true;
  StartCoroutine(FallingCor(std::move(waypoints), true, nullptr));
}

// ---- Side falls -----------------------------------------------------------------------------

void Item::CheckNearEmptySquares() {
  Square* sq = square.get();
  const FieldBoard* f = field ? field.get() : sq ? sq->field.get() : nullptr;
  if (!sq || !f || !sq->CanGoOut() || FallsStopped()) return;
  Square::SideCells& side = sq->sideCells;
  const bool lost = (side.found[0] && !side.cells[0]) || (side.found[1] && !side.cells[1]);
  if (side.on != f || !(side.flow == sq->direction) || lost) {
    const float a = FlowAngle(sq->direction);
    const Vec2 first = Rotate({1, 1}, a), second = Rotate(first, 90);
    side.cells[0] = f->GetSquare(sq->GetPosition() + first);
    side.cells[1] = f->GetSquare(sq->GetPosition() + second);
    side.found[0] = static_cast<bool>(side.cells[0]);
    side.found[1] = static_cast<bool>(side.cells[1]);
    side.flow = sq->direction;
    side.on = f;
    sq->NoteChange();
  }
  bool moved = false;
  for (const Ref<Square>& cell : side.cells) {
    if (moved) break;
    Square* candidate = cell.get();
    // An occupied or closed cell takes nothing: asked first, as on a full board it is nearly
    // every cell, and the walks up its column below cost far more.
    if (!candidate || candidate->item || candidate->IsNone() || !candidate->CanGoInto()) continue;
    if (candidate->IsItemAbove() || !GetBarrierBefore(candidate)) continue;
    moved = CheckNearSquare(moved, candidate);
  }
}

bool Item::GetBarrierBefore(Square* candidate) const {
  if (!candidate) return false;
  if (candidate->sequenceBeforeThisSquare.empty()) return true;
  for (const Ref<Square>& ref : candidate->sequenceBeforeThisSquare) {
    const Square* s = ref.get();
    if (!s || s == candidate) continue;
    if (!s->IsFree()) return true;
    if (s->isEnterPoint) return false;
    if (!s->linkedEnterSquare) return true;
  }
  return false;
}

bool Item::CheckNearSquare(bool moved, Square* candidate) {
  if (moved) return true;
  if (!candidate || candidate->IsNone() || !candidate->CanGoInto() || candidate->item || falling ||
      candidate->GetItemAbove())
    return false;
  Square* old = square.get();
  if (old && old->item == this) old->SetItem(nullptr);
  previousSquare = old;
  candidate->SetItem(this);
  SetSquare(candidate);
  needFall = true;
  StartFallingSides();
  return true;
}

void Item::StartFallingSides() {
  if (falling || !needFall || destroying || fallingID > 0) return;
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  const Vec3 from = transform().position();
  std::vector<Waypoint> path{Waypoint{from, {}, false},
                             Waypoint{SquarePos(square.get()), {}, false}};
  falling = true;
  StartCoroutine(FallingCor(std::move(path), true, nullptr));
}

// ---- The fall routine -----------------------------------------------------------------------

bool Item::ShouldSkipItem(const Item* hit) const {
  const Square* own = square.get();
  const Square* other = hit ? hit->square.get() : nullptr;
  if (!own || !other) return false;
  const Vec2 me = transform().position();
  const Vec3 o = SquarePos(other), m = SquarePos(own);
  return Vec2::Distance(me, o) > Vec2::Distance(me, m) &&
         Square::SameDirection(other->direction, own->direction);
}

void Item::StopFallFinished() {
  falling = false;
  if (!square || square->item != this) DestroyBehaviour();
}

void Item::TeleportationEffect(Square* sq) {
  if (!sq || sq->teleportEffect.empty() || !Templates::Exists(sq->teleportEffect)) return;
  if (SceneObject* fx = Instantiate(sq->teleportEffect, sq->transform().position(), nullptr))
    cascade::Destroy(fx, 1.f);
}

Routine Item::FallingCor(std::vector<Waypoint> waypoints, bool animate,
                         std::function<void()> callback) {
  if (fallingID > 0) co_return;
  fallingID = 1;
  if (LevelManager::THIS) LevelManager::THIS->FindMatches();
  needFall = false;
  falling = true;
  Vec3 destPos =
      waypoints.empty() ? Lifted(SquarePos(square.get())) : Lifted(waypoints.back().destPosition);
  float lastLeg = 0;
  if (FallsStopped()) co_await WaitWhile(FallsStopped);
  double startTimeGlobal = Time::time;
  const int itemMask = LayerMask::GetMask({"Item"});
  std::vector<RaycastHit2D> hits;  // the probe's, reused from frame to frame

  for (size_t i = 0; i < waypoints.size(); ++i) {
    Waypoint waypoint = waypoints[i];
    destPos = Lifted(waypoint.destPosition);
    Vec3 startPos = transform().position();
    float distance = Vec2::Distance(startPos, destPos);
    // Off at an instant point far from the target: re-enter next to the target.
    auto reenter = [this, &waypoint]() {
      Square* sq = square.get();
      if (!waypoint.instant || !sq) return false;
      const Vec3 at = SquarePos(sq);
      if (Vec2::Distance(transform().position(), at) <= kInstantReach) return false;
      const Vec2 back = sq->GetReverseDirection() * SquareHeight(sq);
      transform().SetPosition(Lifted({at.x + back.x, at.y + back.y, at.z}));
      SetJustCreatedItem(true);
      falling = false;
      needFall = true;
      fallingID = 0;
      StartFallingTo({Waypoint{at, square, false}});
      return true;
    };
    if (distance < kMinLeg) {
      // A skipped teleport entry must still not let the piece slide across the board.
      if (reenter()) co_return;
      continue;
    }
    lastLeg = distance;
    double startTime = Time::time;
    float fracJourney = 0;
    if (Square* ws = waypoint.square.get(); ws && (ws->teleportDestination || ws->teleportOrigin))
      TeleportationEffect(ws);
    while (fracJourney < kLegArrived) {
      if (FallsStopped()) {
        const double pauseTime = Time::time;
        co_await WaitWhile(FallsStopped);
        // Only this pause moves the leg: the piece goes on from where it stopped.
        const double paused = Time::time - pauseTime;
        startTime += paused;
        startTimeGlobal += paused;
      }
      const LevelManager* lm = LevelManager::THIS;
      const float curve =
          lm ? lm->fallingCurve.Evaluate(static_cast<float>(Time::time - startTimeGlobal)) : 0;
      const float speed = curve * kSideFall;

      // Wait behind a piece still moving ahead in the same lane.
      bool held = false;
      const Vec2 here = transform().position();
      const Vec2 leg = Vec2(destPos) - Vec2(startPos);
      const Vec2 dir = leg.Normalized();
      const Square* lane = square.get();
      // Only a leg down the lane to the piece's own square can be held: asked before the probe,
      // which costs far more.
      const bool holdable =
          lane && leg.SqrMagnitude() > 0 &&
          (Vec2(destPos) - Vec2(SquarePos(lane))).SqrMagnitude() < Square::kDirectionEpsilon &&
          Square::SameDirection(dir, lane->direction);
      if (holdable) {
        Physics2D::RaycastAll(here - dir * kProbeBehind, dir, kProbeLength, itemMask, 2, hits);
        Item* ahead = nullptr;
        for (const RaycastHit2D& h : hits) {
          Item* it = h.collider ? h.collider->gameObject()->GetComponentInParent<Item>() : nullptr;
          // Only a piece in front counts: the probe starts behind this one, and two pieces
          // each holding for the other would never land.
          const bool inFront = it && Vec2::Dot(Vec2(it->transform().position()) - here, dir) > 0;
          if (it && it != this && inFront) {
            ahead = it;
            break;
          }
        }
        if (ahead && ahead->falling && ShouldSkipItem(ahead)) {
          held = true;
          startPos = transform().position();
          distance = Vec2::Distance(startPos, destPos);
          startTime = startTimeGlobal = Time::time;
        }
      }
      if (!held) {
        fracJourney = distance < kZeroLeg
                          ? 1.f
                          : static_cast<float>(Time::time - startTime) * speed / distance;
        transform().SetPosition(Vec3::Lerp(startPos, destPos, std::clamp(fracJourney, 0.f, 1.f)));
      }
      if (fracJourney < 1) co_await WaitForEndOfFrame{};
      if (reenter()) co_return;
      // Look ahead: the square below emptied meanwhile; claim it and keep falling.
      if (fracJourney >= kLookAhead) {
        Square* own = square.get();
        Square* next = own ? own->nextSquare.get() : nullptr;
        if (next && !next->item && next->IsFree() && next->CanGoInto()) {
          SetJustCreatedItem(false);
          const bool jump = own->teleportDestination == next;
          if (own->item == this) own->SetItem(nullptr);
          next->SetItem(this);
          SetSquare(next);
          waypoints.push_back(Waypoint{SquarePos(next), next, false});
          if (jump) {
            // Through a teleport the piece re-enters at the exit instead of crossing the board.
            waypoint.instant = true;
            waypoints[i].instant = true;
          }
        }
      }
    }
  }

  // Landing.
  SetJustCreatedItem(false);
  if (Square* prev = previousSquare.get(); prev && prev->item == this) prev->SetItem(nullptr);
  destPos =
      waypoints.empty() ? Lifted(SquarePos(square.get())) : Lifted(waypoints.back().destPosition);
  if (Animator* a = anim.get()) a->SetTrigger("stop");
  const bool landedHard = lastLeg > kSoundLeg;
  if (landedHard && animate) Audio::PlayOneShot(kDropClip);
  if (landedHard && itemAnimTransform && itemAnimTransform != &transform())
    itemAnimTransform->localScale = {defaultTransformScale.x * kLandingSquashX,
                                     defaultTransformScale.y * kLandingSquashY,
                                     defaultTransformScale.z};
  fallingID = 0;
  StopFallFinished();
  if (!gameObject()->activeInHierarchy()) co_return;
  co_await NextFrame{};
  if (const LevelManager* lm = LevelManager::THIS) co_await WaitForSeconds(lm->waitAfterFall);
  CheckSquareBelow();
  if (callback) callback();
  if (!falling && !needFall) transform().SetPosition(destPos);
  // The fall goes on: the new fall lands and checks instead.
  if (needFall || falling) {
    ResetAnimTransform();
    co_return;
  }
  ResetAnimTransform();
  // The turn holds its search until this check has run, so that what the landing completes
  // belongs to the same turn.
  {
    // Cleared however the wait ends: a routine stopped meanwhile must not hold the turn.
    struct Pending {
      Ref<Item> item;
      ~Pending() {
        if (item) item->landingCheckPending = false;
      }
    } pending{Ref<Item>(this)};
    landingCheckPending = true;
    co_await WaitForSeconds(kLandingCheckDelay);
  }

  // Landing check. A same-coloured neighbour still falling will complete the line later; the
  // turn finds it then.
  Square* sq = square.get();
  if (!sq || falling || destroying) co_return;
  bool neighbourFalling = false;
  for (Square* n : sq->GetAllNeghborsCross()) {
    const Item* other = n ? n->GetItem() : nullptr;
    if (other && other->falling && other->color() == color()) neighbourFalling = true;
  }
  if (!neighbourFalling) {
    const std::vector<Combine> combines = GetMatchesAround();
    for (const Combine& c : combines)
      if (std::find(c.items.begin(), c.items.end(), this) != c.items.end()) SetNextType(c.nextType);
    std::vector<Ref<Item>> matched;
    std::vector<Square*> squares;
    for (const Combine& c : combines)
      for (Item* i : c.items) {
        matched.emplace_back(i);
        if (i->square) squares.push_back(i->square.get());
      }
    const bool jelly = sq->type == SquareTypes::JellyBlock;
    for (const Ref<Item>& i : matched)
      if (i) i->DestroyItem(false, true, nullptr, false);
    if (jelly && !squares.empty()) Target::CheckSquares(squares);
  }
  OnStopFall();
}

}  // namespace cascade
