/*
 * Flies a marmalade piece's launched copies to a target and hits it. StartFly shows the flight and
 * may claim a level-given target; SetDirection starts FlyRoutine, which lifts off, searches
 * through FindTarget until it has a target, follows it under CheckTargetUpdate and ends in
 * ReachItem. Flights share the board through the mark on each target, which holds the claiming
 * flight's object and keeps other flights' searches away from it. Meanwhile LateUpdate records
 * places and a BeforeDraw hook draws the trail from them. Enabling and disabling both go through
 * Rest, so one object can serve many launches.
 */
#include "items/MarmaladeFly.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/IMarmaladeTargetable.h"
#include "items/Item.h"
#include "items/ItemMarmalade.h"
#include "level/LevelData.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "targets/TargetComponent.h"
#include "targets/TargetContainer.h"

namespace cascade {

namespace {

bool Active(const SceneObject* obj) {
  return obj && obj->activeInHierarchy();
}

/// Free to be aimed at: a piece at rest that an explosion can take.
bool Settled(Item* p) {
  return p && p->Explodable() && !p->needFall && !p->falling && !p->destroying &&
         !p->JustCreatedItem();
}

/// The block kind a target's name stands for; NONE when it names none.
SquareTypes BlockKindOf(const std::string& name) {
  for (int32_t t = 1; t <= kLastSquareType; ++t)
    if (name == ToString(static_cast<SquareTypes>(t))) return static_cast<SquareTypes>(t);
  return SquareTypes::NONE;
}

bool HasLayer(const Square& sq, SquareTypes kind) {
  return sq.type == kind ||
         std::find(sq.layerTypes.begin(), sq.layerTypes.end(), kind) != sq.layerTypes.end();
}

Vec3 Lerp(Vec3 a, Vec3 b, float k) {
  return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k};
}

}  // namespace

// Keeps the order of the list, which matters because FindTarget settles ties in favour of the
// earlier entry.
std::vector<IMarmaladeTargetable*> MarmaladeUtils::MarmaladeCondition(
    const std::vector<IMarmaladeTargetable*>& list, const SceneObject* flight, const Item* own) {
  std::vector<IMarmaladeTargetable*> out;
  for (IMarmaladeTargetable* t : list) {
    if (!t || !Active(t->GetGameObject())) continue;
    const SceneObject* mark = t->GetMarmaladeTarget();
    // Only an active mark of another flight blocks a target. A mark left by a flight that has gone
    // inactive is ignored, and this flight's own mark does not count against it.
    if (mark && mark != flight && Active(mark)) continue;
    const Item* piece = t->GetItem();
    if (own && piece == own) continue;
    if (piece && piece->destroying) continue;
    out.push_back(t);
  }
  return out;
}

void MarmaladeFly::Read(RecordReader& r, TemplateContext&) {
  r.Read("explosionTemplate", explosionTemplate);
  ReadEnumField(r, "nextItemType", nextItemType,
                {"NONE", "MULTICOLOR", "MARMALADE", "PACKAGE", "VERTICAL_STRIPED",
                 "HORIZONTAL_STRIPED", "INGREDIENT", "SPIRAL", "TimeBomb"});
  // Saved because a launch may overwrite nextItemType; OnEnable puts this value back.
  templateNextItemType_ = nextItemType;
  r.Read("animationTime", animationTime);
  r.Read("originSortingOrder", originSortingOrder);
  r.Read("startDirection", startDirection);
  ReadSpriteField(r, "trailSprite", trailSprite);
  r.Read("trailSize", trailSize);
}

void MarmaladeFly::Awake() {
  Transform& t = transform();
  // The rest pose must be read before Rest() below writes it back, or the defaults would replace
  // the placed pose.
  pos = t.localPosition.value();
  scale = t.localScale.value();
  rot = t.localRotation.value();
  owner_ = gameObject()->GetComponentInParent<ItemMarmalade>();
  renderer_ = GetComponent<SpriteRenderer>();
  // Read before Rest(), whose ShowFlight call sets the layer from restLayer_ and uses "Default"
  // when it is empty.
  if (SpriteRenderer* r = renderer_.get()) restLayer_ = r->sortingLayerName;
  if (World* w = gameObject()->world(); w && trail_.empty())
    for (int32_t i = 0; i < kTrailDots; ++i) {
      auto* dot = w->CreateObject("Trail", gameObject())->AddComponent<SpriteRenderer>();
      dot->sortingLayerName = kFlightLayer;
      dot->sortingOrder = kFlightOrder - 1;
      dot->sprite = trailSprite;
      trail_.emplace_back(dot);
    }
  Rest();
}

ItemMarmalade* MarmaladeFly::thisItem() const {
  return owner_.get();
}

// At most one of the two refs is set, because SetTarget clears both before it fills either.
IMarmaladeTargetable* MarmaladeFly::TargetItem() const {
  if (Item* p = targetPiece_.get()) return p;
  if (Square* s = targetSquare_.get()) return s;
  return nullptr;
}

void MarmaladeFly::SetTarget(IMarmaladeTargetable* target) {
  // Only this flight's own mark is lifted: another may have aimed there meanwhile.
  if (IMarmaladeTargetable* old = TargetItem(); old && old->GetMarmaladeTarget() == gameObject())
    old->SetMarmaladeTarget(nullptr);
  targetPiece_.reset();
  targetSquare_.reset();
  if (!target) return;
  if (Item* p = dynamic_cast<Item*>(target))
    targetPiece_ = p;
  else if (Square* s = dynamic_cast<Square*>(target))
    targetSquare_ = s;
  // Another flight's active mark stays in place. SquareBelow skips the candidate filter, so it can
  // hand over a marked square; this flight then aims there without owning the mark.
  const SceneObject* mark = target->GetMarmaladeTarget();
  if (!mark || mark == gameObject() || !Active(mark)) target->SetMarmaladeTarget(gameObject());
}

// Resets what a launcher sets for one flight, so setJelly, targets and nextItemType have to be set
// after the object is enabled.
void MarmaladeFly::OnEnable() {
  SetTarget(nullptr);
  setJelly = false;
  reachedTarget = false;
  // Level-given targets and the partner's kind belong to one launch; a reused piece starts anew.
  targets.clear();
  nextItemType = templateNextItemType_;
  Rest();
}

void MarmaladeFly::OnDisable() {
  reachedTarget = false;
  SetTarget(nullptr);
  Rest();
}

void MarmaladeFly::Rest() {
  flying_ = false;
  if (World* w = gameObject() ? gameObject()->world() : nullptr; w && trailHook_)
    w->RemoveHook(trailHook_);
  trailHook_ = 0;
  Transform& t = transform();
  t.localPosition = pos;
  t.localScale = scale;
  t.localRotation = rot;
  if (!renderer_) renderer_ = GetComponent<SpriteRenderer>();
  ShowFlight(false);
}

void MarmaladeFly::ShowFlight(bool show) {
  if (SpriteRenderer* r = renderer_.get()) {
    r->SetEnabled(show);
    r->sortingLayerName = show ? kFlightLayer : (restLayer_.empty() ? "Default" : restLayer_);
    r->sortingOrder = show ? kFlightOrder : originSortingOrder;
  }
  // Cleared on show as well as on hide, so a new flight's trail does not start from places of the
  // previous one.
  trailPoints_.clear();
  for (const Ref<SpriteRenderer>& d : trail_)
    if (SpriteRenderer* dot = d.get()) dot->SetEnabled(false);
}

void MarmaladeFly::SetDirection(Vec3) {
  if (!gameObject()->activeInHierarchy()) return;
  flying_ = true;
  // Adds a hook only when none is held: trailHook_ keeps one id, and Rest() can remove only that
  // one.
  if (World* w = gameObject()->world(); w && !trailHook_)
    trailHook_ = w->AddHook(FramePhase::BeforeDraw, [this] { PlaceTrail(); });
  StartCoroutine(FlyRoutine());
}

void MarmaladeFly::StartFly() {
  ShowFlight(true);
  if (SpriteRenderer* r = renderer_.get())
    if (ItemMarmalade* m = thisItem()) {
      // The flight looks like a small copy of its piece.
      r->sprite = m->GetSprite();
      r->maskInteraction = SpriteMaskInteraction::None;
    }
  const FieldBoard* f = thisItem() ? thisItem()->PlayField() : nullptr;
  if (!f) return;
  // Takes the first given position whose piece is neither being destroyed nor actively marked. If
  // the piece at the first position is already claimed by another flight, the second is tried, and
  // when none fits FlyRoutine searches on its own.
  for (const Vec2Int& at : targets) {
    if (TargetItem()) break;
    Square* sq = f->GetSquare(at.x, at.y);
    Item* p = sq ? sq->GetItem() : nullptr;
    if (!p || p->destroying) continue;
    const SceneObject* mark = p->GetMarmaladeTarget();
    if (!mark || !Active(mark)) SetTarget(p);
  }
}

// Runs the searches in order of preference and filters each list through keep, so a stage whose
// finds are all marked counts as empty and the next gets its turn.
std::vector<IMarmaladeTargetable*> MarmaladeFly::Candidates() const {
  std::vector<IMarmaladeTargetable*> c;
  ItemMarmalade* own = thisItem();
  const FieldBoard* f = own ? own->PlayField() : nullptr;
  if (!f) return c;
  const SceneObject* me = gameObject();
  auto keep = [&](std::vector<IMarmaladeTargetable*> list) {
    return MarmaladeUtils::MarmaladeCondition(list, me, own);
  };
  // 1. Pieces on the blocks the level's first target asks for.
  if (const LevelData* level = LevelManager::CurrentLevel())
    if (const TargetContainer* first = level->GetFirstTarget(true)) {
      const SquareTypes kind = BlockKindOf(first->name);
      if (kind != SquareTypes::NONE) {
        std::vector<IMarmaladeTargetable*> list;
        for (const Ref<Square>& sq : f->squaresArray)
          if (sq && HasLayer(*sq, kind))
            if (Item* p = sq->GetItem(); Settled(p)) list.push_back(p);
        c = keep(list);
      }
    }
  // 2. Pieces no swap can reach.
  if (c.empty()) {
    std::vector<IMarmaladeTargetable*> list;
    for (Item* p : f->GetLonelyItemsOrCage())
      if (Settled(p)) list.push_back(p);
    c = keep(list);
  }
  // 3. Jelly goes where there is none yet.
  if (setJelly) {
    // Replaces whatever the first two stages found, even with an empty list, in which case the
    // stages below take over. It asks for Explodable() rather than Settled(), so a falling piece
    // is not ruled out here.
    std::vector<IMarmaladeTargetable*> list;
    for (const Ref<Square>& sq : f->squaresArray)
      if (sq && sq->type != SquareTypes::NONE && sq->type != SquareTypes::JellyBlock)
        if (Item* p = sq->GetItem(); p && p->Explodable()) list.push_back(p);
    c = keep(list);
  }
  // 4. The piece in the way of a piece a target wants brought down.
  if (c.empty()) {
    std::vector<IMarmaladeTargetable*> list;
    for (const Ref<Square>& sq : f->squaresArray) {
      Item* p = sq && !sq->IsNone() ? sq->GetItem() : nullptr;
      if (!p || p->Combinable || !p->GetComponent<TargetComponent>()) continue;
      Square* next = sq->nextSquare.get();
      if (Item* below = next ? next->GetItem() : nullptr; below && below->Explodable())
        list.push_back(below);
    }
    c = keep(list);
  }
  // 5. Obstacles that can be broken; else any piece.
  if (c.empty()) {
    std::vector<IMarmaladeTargetable*> list;
    for (const Ref<Square>& sq : f->squaresArray)
      if (sq && sq->IsObstacle() && sq->IsHaveDestroybleObstacle() &&
          sq->GetSubSquare()->type != SquareTypes::ChocoSpread)
        list.push_back(sq.get());
    c = keep(list);
    if (c.empty()) {
      list.clear();
      for (Item* p : f->GetItems(false, nullptr, true))
        if (p->Explodable()) list.push_back(p);
      c = keep(list);
    }
  }
  return c;
}

void MarmaladeFly::FindTarget() {
  const std::vector<IMarmaladeTargetable*> c = Candidates();
  if (c.empty()) return;
  const Vec3 at = transform().position();
  IMarmaladeTargetable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (IMarmaladeTargetable* t : c) {
    const Vec3 p = t->GetGameObject()->transform().position();
    const float dx = p.x - at.x, dy = p.y - at.y;
    const Item* piece = dynamic_cast<Item*>(t);
    // A bonus piece is worth a detour as long as its kind's number.
    const float score = std::sqrt(dx * dx + dy * dy) -
                        (piece ? static_cast<float>(static_cast<int32_t>(piece->currentType)) : 0);
    // The lowest score wins, and a tie keeps the earlier candidate. A piece whose kind is number 3
    // at distance 5 scores 2 and beats a square at distance 2.5, which gets no deduction.
    if (score < bestScore) {
      bestScore = score;
      best = t;
    }
  }
  if (best && best->GetItem() != thisItem()) SetTarget(best);
}

bool MarmaladeFly::CheckTargetUpdate(float) {
  IMarmaladeTargetable* t = TargetItem();
  const Item* piece = targetPiece_.get();
  if (t && Active(t->GetGameObject()) && !(piece && piece->destroying)) return true;
  SetTarget(nullptr);
  return false;
}

Square* MarmaladeFly::SquareBelow() const {
  const ItemMarmalade* own = thisItem();
  const FieldBoard* f = own ? own->PlayField() : nullptr;
  if (!f) return nullptr;
  const Vec3 at = transform().position();
  Square* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const Ref<Square>& sq : f->squaresArray) {
    if (!sq || sq->IsNone()) continue;
    const Vec3 p = sq->transform().position();
    const float d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
    if (d < bestDistance) {
      bestDistance = d;
      best = sq.get();
    }
  }
  return best;
}

Routine MarmaladeFly::FlyRoutine() {
  Transform& t = transform();
  // A zero or negative animationTime makes the loop below run no steps, and the flight goes
  // straight to centre.
  const float leg = std::max(animationTime, 0.f);
  const Vec3 start = t.position();
  const Vec3 up{start.x - startDirection.x, start.y - startDirection.y, start.z};
  Vec3 centre = up;
  if (const ItemMarmalade* own = thisItem())
    if (const FieldBoard* f = own->PlayField()) {
      const Vec2 c = f->GetPosition();
      const float a = Random::Range(0.f, 2 * Mathf::PI), d = Random::Range(0.f, kHoverRadius);
      centre = {c.x + std::cos(a) * d, c.y + std::sin(a) * d, start.z};
    }
  const Vec3 restScale = t.localScale.value();
  // Lift-off: up, then over the field, growing and turning once on the way.
  for (float e = 0; e < 2 * leg; e += Time::deltaTime) {
    // k runs over the first leg and k2 over the second. With a leg of 0.3, at e = 0.15 the flight
    // is halfway up, at scale 1.25 and turned 180 degrees; at e = 0.45 it is halfway from up to
    // centre, with k held at 1.
    const float k = leg > 0 ? std::min(e / leg, 1.f) : 1.f;
    const float k2 = leg > 0 ? std::clamp((e - leg) / leg, 0.f, 1.f) : 1.f;
    t.SetPosition(e < leg ? Lerp(start, up, k) : Lerp(up, centre, k2));
    const float s = 1 + (kLiftScale - 1) * k;
    t.localScale = Vec3{restScale.x * s, restScale.y * s, restScale.z};
    t.SetRotation(360.f * k);
    co_await NextFrame{};
  }
  t.SetPosition(centre);
  for (;;) {
    // The give-up clock restarts with each search, so time spent chasing a lost target does not
    // count.
    const double searchStart = Time::time;
    while (!TargetItem()) {
      FindTarget();
      if (TargetItem()) break;
      if (Time::time - searchStart >= kGiveUpSeconds) {
        // Nothing left to aim at: come down on the square below rather than hover for ever.
        if (Square* below = SquareBelow()) SetTarget(below);
        break;
      }
      co_await WaitForSeconds(kSearchStep);
    }
    IMarmaladeTargetable* target = TargetItem();
    // Reached only when SquareBelow() found nothing either; the flight then lands without a hit.
    if (!target) break;
    const Vec3 from = t.position();
    const Vec3 scaleFrom = t.localScale.value();
    bool lost = false;
    for (float e = 0;; e += Time::deltaTime) {
      const float k = std::min(e / kFlightSeconds, 1.f);
      // Checked every frame before the target is used, because it can be destroyed mid-flight;
      // past this test TargetItem() is not null.
      if (!CheckTargetUpdate(k)) {
        lost = true;
        break;
      }
      const Vec3 to = TargetItem()->GetGameObject()->transform().position();
      // An arc: the path bends sideways from the straight line, eased with overshoot.
      const float u = Evaluate(Ease::InOutBack, k);
      const float dx = to.x - from.x, dy = to.y - from.y;
      // 4k(1-k) is 0 at both ends and 1 in the middle, so the arc still meets the target. For a
      // target 4 units to the right the offset peaks at 0.35 * 4 = 1.4 units upwards.
      const float bend = kArcBend * 4 * k * (1 - k);
      t.SetPosition({from.x + dx * u - dy * bend, from.y + dy * u + dx * bend, from.z});
      // The factor falls from 1 to 1.2 / 1.5 = 0.8, which takes a flight lifted to 1.5 times its
      // size down to 1.2.
      const float s = 1 + (kFlightScale / kLiftScale - 1) * k;
      t.localScale = Vec3{scaleFrom.x * s, scaleFrom.y * s, scaleFrom.z};
      if (k >= 1) break;
      co_await NextFrame{};
    }
    if (lost) continue;
    ReachItem();
    co_return;
  }
  ReachItem();
}

void MarmaladeFly::ReachItem() {
  IMarmaladeTargetable* target = TargetItem();
  ItemMarmalade* own = thisItem();
  // Without an active target the hit and the callback are skipped, but the flight still plays its
  // landing and deactivates.
  if (target && Active(target->GetGameObject())) {
    reachedTarget = true;
    if (Square* sq = targetSquare_.get()) {
      sq->DestroyBlock(false);
      // Tested after DestroyBlock, so the type is the one the hit leaves behind.
      if (setJelly && sq->type != SquareTypes::JellyBlock)
        sq->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
      if (callback) callback();
    } else if (Item* piece = targetPiece_.get()) {
      // The square is reached through the piece, so jelly is laid before the piece is destroyed or
      // changed.
      if (Square* sq = piece->square.get(); setJelly && sq && sq->type != SquareTypes::JellyBlock)
        sq->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
      if (callback) callback();
      // Pieces of other kinds are not converted; they are destroyed as the kind they already are.
      const bool turnable =
          piece->currentType == ItemsTypes::NONE || piece->currentType == ItemsTypes::MULTICOLOR;
      if (nextItemType == ItemsTypes::NONE || !turnable) {
        piece->DestroyItem(true, true, own, false);
      } else {
        piece->SetNextType(nextItemType);
        Ref<Item> by(own);
        // The new piece goes off at once; the flight forced it, so no protection holds it.
        piece->ChangeType(
            [by](Item* made) {
              if (made) made->DestroyItem(false, true, by.get(), false);
            },
            false, true);
      }
    }
  }
  const Vec3 at = transform().position();
  if (!explosionTemplate.empty() && Templates::Exists(explosionTemplate))
    if (SceneObject* fx = Instantiate(explosionTemplate, at, nullptr))
      cascade::Destroy(fx, kExplosionSeconds);
  if (LevelManager::THIS) LevelManager::THIS->FindMatches();
  Audio::PlayOneShot(kLandClip);
  // Kept last: disabling drops the target and returns the flight to its rest pose, while the
  // effect above needs the landing place.
  gameObject()->SetActive(false);
}

void MarmaladeFly::LateUpdate() {
  if (!flying_) return;
  // The trail: the last few places of the flight, fading and shrinking behind it.
  trailPoints_.insert(trailPoints_.begin(), transform().position());
  // Newest first, two places per dot: 8 dots keep at most 16.
  if (trailPoints_.size() > trail_.size() * 2) trailPoints_.resize(trail_.size() * 2);
}

void MarmaladeFly::PlaceTrail() {
  if (!flying_) return;
  for (size_t i = 0; i < trail_.size(); ++i) {
    SpriteRenderer* dot = trail_[i].get();
    if (!dot) continue;
    // Each dot uses every second place: dot 0 reads index 1, dot 7 reads index 15, the last one
    // kept.
    const size_t at = (i + 1) * 2 - 1;
    if (at >= trailPoints_.size()) {
      dot->SetEnabled(false);
      continue;
    }
    const float k = 1 - static_cast<float>(i + 1) / static_cast<float>(trail_.size() + 1);
    dot->SetEnabled(true);
    // The dots are children of the flight and move with it, so their world places are set again
    // before each draw.
    dot->transform().SetPosition(
        {trailPoints_[at].x, trailPoints_[at].y, trailPoints_[at].z + 0.01f});
    dot->size = {trailSize * (0.4f + 0.6f * k), trailSize * (0.4f + 0.6f * k)};
    dot->color.a = k;
  }
}

}  // namespace cascade
