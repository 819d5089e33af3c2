/*
 * Runs the life of a piece from activation through colour and kind changes to its removal and
 * reuse. DestroyItem decides whether a hit counts and starts DestroyRoutine, which plays effects,
 * scores and counts targets, then hands over to the kind component; RemovalRoutine later clears
 * the board links and returns the object to the pool. A kind change makes a new piece on the same
 * square rather than altering this one. Since objects are reused, InitItem and ResetForUse must
 * clear whatever state a former use left behind.
 */
#include "items/Item.h"

#include <algorithm>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/ColorGenerator.h"
#include "items/IColorableComponent.h"
#include "items/IItemInterface.h"
#include "items/PlusFiveBonus.h"
#include "level/LevelData.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "services/ObjectPooler.h"
#include "targets/Target.h"

namespace cascade {

namespace {

/// Numbers of pieces without a colour component start here, above every colour index and every
/// colour component's own number.
constexpr int32_t kOwnColorBase = 1 << 30;
constexpr const char* kMaskedLayer = "Item mask";
constexpr const char* kVisualName = "Sprite";

int32_t NextInstanceId() {
  static int32_t next = 0;
  return ++next;
}

GameState State() {
  return LevelManager::GetGameStatus();
}

bool TimeLimited() {
  const LevelData* level = LevelManager::CurrentLevel();
  return level && level->limitType == LIMIT::TIME;
}

/// A colour a new piece can take over: an index of the level's colours, else -1 (draw one).
int32_t InheritableColor(int32_t c) {
  const LevelData* level = LevelManager::CurrentLevel();
  const int32_t limit = level ? level->colorLimit : Item::kMaxColors;
  // With a limit of 5, colour 4 is passed on while 5 gives -1. The large numbers of pieces without
  // a real colour also end as -1, so they never reach the new piece as an index.
  return c >= 0 && c < limit ? c : -1;
}

void PlayDestroySound() {
  const auto& clips = Item::DestroyClips();
  Audio::PlayOneShot(clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))]);
}

/// The time bonus marker of a destroyed piece stays where the piece was and goes a moment later.
void ReleasePlusTime(SceneObject* marker) {
  if (!marker) return;
  // This marker runs its own ending, so it is neither detached nor given the timed removal below.
  if (auto* bonus = marker->GetComponent<PlusFiveBonus>()) {
    bonus->Destroy();
    return;
  }
  // Detached first, so it stays visible when the piece is switched off or moved in the pool.
  marker->SetParent(nullptr);
  cascade::Destroy(marker, 1.f);
}

}  // namespace

const std::vector<std::string>& Item::DestroyClips() {
  static const std::vector<std::string> clips{"destroy1", "destroy2", "destroy3",
                                              "destroy4", "destroy5", "destroy6"};
  return clips;
}

// ---- Properties -----------------------------------------------------------------------------

int32_t Item::OwnColorHash() const {
  // The first piece gets 1073741825. The value is unique once Awake has set instanceID, so two
  // pieces without a colour component never compare as the same colour.
  return kOwnColorBase + instanceID;
}

int32_t Item::color() const {
  if (const IColorableComponent* c = colorableComponent.get()) return c->color;
  return OwnColorHash();
}

void Item::SetColor(int32_t c) {
  if (IColorableComponent* comp = colorableComponent.get()) comp->SetColor(c);
}

bool Item::Explodable() {
  IItemInterface* kind = GetTopItemInterface();
  return kind && kind->IsExplodable();
}

void Item::SetExplodable(bool value) {
  if (IItemInterface* kind = GetTopItemInterface()) kind->SetExplodable(value);
}

// Collected once, together with the layer and mask setting each renderer has at that moment. Awake
// calls this before anything here changes a layer, so the saved values are the template's.
// Children attached later, such as a time bonus marker, are not in the list.
const std::vector<Ref<SpriteRenderer>>& Item::sprRenderer() {
  if (!renderersCached_ && gameObject()) {
    renderersCached_ = true;
    SpriteRenderers.clear();
    rendererDefaults_.clear();
    for (SpriteRenderer* r : gameObject()->GetComponentsInChildren<SpriteRenderer>(true)) {
      SpriteRenderers.emplace_back(r);
      rendererDefaults_.push_back({r, r->sortingLayerName, r->maskInteraction});
    }
  }
  return SpriteRenderers;
}

void Item::SetJustCreatedItem(bool value) {
  justCreatedItem = value;
  // Called for its side effect: it fills rendererDefaults_ if that has not happened yet.
  sprRenderer();
  for (const RendererDefaults& d : rendererDefaults_) {
    SpriteRenderer* r = d.renderer.get();
    if (!r) continue;
    // The field's masks cover its playable squares and pieces show only inside them, so a
    // piece on its way in stays hidden above the board without masks of its own.
    r->sortingLayerName = value ? kMaskedLayer : d.layer;
    r->maskInteraction = d.maskInteraction;
  }
}

// ---- Lifecycle ------------------------------------------------------------------------------

void Item::Read(RecordReader& r, TemplateContext&) {
  r.Read("Combinable", Combinable);
  r.Read("CombinableWithBonus", CombinableWithBonus);
  r.Read("scoreForItem", scoreForItem);
  r.Read("SpawnAmount", SpawnAmount);
  ReadEnumField(r, "currentType", currentType,
                {"NONE", "MULTICOLOR", "MARMALADE", "PACKAGE", "VERTICAL_STRIPED",
                 "HORIZONTAL_STRIPED", "INGREDIENT", "SPIRAL", "TimeBomb"});
  r.Read("plusTime", plusTime);
  r.Read("dontDestroyOnThisMove", dontDestroyOnThisMove);
  // Kept apart because OnNextMove clears the working flag, and a reused piece needs the template's
  // value back.
  templateDontDestroyOnThisMove_ = dontDestroyOnThisMove;
}

Item::~Item() {
  // Any cell still naming this piece reads as empty from now on.
  if (Square* sq = square.get()) sq->NoteChange();
  if (FieldBoard* f = field.get()) f->WakeRestingPieces();
}

void Item::SetSquare(Square* sq) {
  // Sets the piece's side of the link only; the square's item is set separately, and both must
  // agree for a piece at rest.
  square = sq;
  Wake();
}

void Item::Awake() {
  SceneObject* obj = gameObject();
  instanceID = NextInstanceId();
  anim = obj->GetComponentInChildren<Animator>(true);
  colorableComponent = obj->GetComponentInChildren<IColorableComponent>(true);
  // Without children the piece's own transform is the animated one, so resetting it then moves the
  // piece itself.
  itemAnimTransform = obj->childCount() > 0 ? &obj->GetChild(0)->transform() : &obj->transform();
  obj->name = std::string("item ") + ToString(currentType) + std::to_string(instanceID);
  // Taken before any animation is reset to these values; ResetAnimTransform depends on them.
  defaultTransformPosition = itemAnimTransform->localPosition;
  defaultTransformScale = itemAnimTransform->localScale;
  defaultTransformRotation = itemAnimTransform->localRotation;
  debugType = currentType;
  sprRenderer();
}

void Item::OnEnable() {
  Wake();  // a piece back from the pool may have gone to sleep in its last use
  OnActivatedAnimator();
  InitItem();
}

void Item::OnDisable() {
  // A piece in the pool must not react to the end of a turn.
  LevelManager::OnTurnEnd.UnsubscribeOwner(this);
}

void Item::Start() {
  if (NextType() != ItemsTypes::NONE) {
    PlaceOnSquare();
    falling = false;
  }
  xScale = itemAnimTransform->localScale.x;
  yScale = itemAnimTransform->localScale.y;
}

void Item::Update() {
  if (DebugKindWaits()) {
    SetNextType(debugType);
    ChangeType(nullptr, true, true);
    DestroyItem(false, true, nullptr, false);
  }
  if (dragThis) UpdateDrag();  // the one piece under the pointer, at most
  UpdateFalling();
}

void Item::InitItem() {
  if (Animator* a = anim.get()) {
    a->ResetTrigger("disappear");
    a->SetEnabled(true);
  }
  // The protection flags are deliberately not in this group: InitItem also runs again from
  // AnimAwake, while a protection may still be in force.
  destroyRoutineStarted = destroying = falling = destroyNext = landingCheckPending = false;
  tutorialItem = dragThis = globalExplEffect = false;
  previousSquare.reset();
  marmaladeTarget.reset();
  switchDirection = {};
  fallingID = 0;
  debugType = currentType;
  HideSprites(false);
  const SceneObject* visual = itemAnimTransform ? itemAnimTransform->gameObject() : nullptr;
  // Measured before ResetAnimTransform, which would wipe out the difference.
  const bool displaced = visual && visual != gameObject() && visual->name == kVisualName &&
                         (itemAnimTransform->localPosition != defaultTransformPosition ||
                          itemAnimTransform->localScale != defaultTransformScale);
  ResetAnimTransform();
  // InitItem can run more than once per activation; stopping the old timer keeps it to one.
  if (protection_.IsRunning()) StopCoroutine(protection_);
  protection_ = StartCoroutine(ProtectionTimer());
  // A visual found out of place gets its animator switched off for a moment, and AnimAwake then
  // runs InitItem again. The repeat ends once the visual is found at its defaults.
  if (displaced && anim) {
    anim->SetEnabled(false);
    StartCoroutine(AnimAwake());
  }
}

Routine Item::AnimAwake() {
  co_await WaitForSeconds(kAnimAwakeSeconds);
  if (Animator* a = anim.get()) a->SetEnabled(true);
  InitItem();
}

// Polls instead of being started by the flag, so a protection lasts kProtectionSeconds from when
// it is noticed, which can be up to about kProtectionPeriod after it was set.
Routine Item::ProtectionTimer() {
  for (;;) {
    if (dontDestroyForThisCombine) {
      co_await WaitForSeconds(kProtectionSeconds);
      dontDestroyForThisCombine = false;
    }
    co_await WaitForSeconds(kProtectionPeriod);
  }
}

// Drops every link and flag of the last use. A reference left behind would tie the reused piece to
// a square, field or swap partner it no longer has.
void Item::ResetForUse() {
  square.reset();
  previousSquare.reset();
  neighborSquare.reset();
  switchItem.reset();
  explodedItem.reset();
  marmaladeTarget.reset();
  field.reset();
  needFall = dragThis = falling = false;
  mousePos = deltaPos = switchDirection = {};
  nextType = ItemsTypes::NONE;
  debugType = currentType;
  orderInSequence = 0;
  destroying = destroyNext = destroyRoutineStarted = animationFinished = false;
  longDestroying = removalRunning_ = false;
  forcedDestroy_ = false;
  tutorialItem = tutorialUsableItem = globalExplEffect = false;
  dontDestroyForThisCombine = false;
  // OnNextMove may have cleared this in the last use, so it comes from the saved template value.
  dontDestroyOnThisMove = templateDontDestroyOnThisMove_;
  fallingID = 0;
  itemForEditor.reset();
  if (SceneObject* marker = plusTimeObj.get()) {
    marker->SetActive(false);
    Destroy(marker);
  }
  plusTimeObj.reset();
  SetJustCreatedItem(false);
  HideSprites(false);
  // The transform is unknown until Awake has run, and a reset may come before that.
  if (itemAnimTransform) ResetAnimTransform();
  if (Animator* a = anim.get()) a->SetEnabled(true);
  if (usedItem == this) usedItem.reset();
}

void Item::OnTakenFromPool() {
  ResetForUse();
}

void Item::OnPutBack() {
  SceneObject* obj = gameObject();
  if (obj && obj->childCount() > 0) obj->GetChild(0)->transform().localScale = {1, 1, 1};
  // A square must never keep naming a piece that is back in the pool.
  if (Square* sq = square.get(); sq && sq->item == this) sq->SetItem(nullptr);
  if (usedItem == this) usedItem.reset();
}

void Item::ReturnToPool() {
  SceneObject* obj = gameObject();
  if (!obj) return;
  ObjectPooler* pool = ObjectPooler::Instance;
  // The pool takes the piece only when both belong to the same world. Otherwise the pool callbacks
  // are run by hand and the object is just switched off.
  if (pool && pool->gameObject() && pool->gameObject()->world() == obj->world()) {
    pool->PutBack(obj);
    return;
  }
  for (IPoolable* p : obj->GetComponentsInChildren<IPoolable>(true)) p->OnPutBack();
  obj->SetActive(false);
}

// ---- Virtual operations ---------------------------------------------------------------------

bool Item::IsBottom() const {
  const Square* sq = square.get();
  return sq && sq->orderInSequence == 0;
}

// Prefers the renderer next to the colour component, then the one it names, the same order in
// which SetColor paints. The first live renderer is the last resort, and null means there is none.
SpriteRenderer* Item::GetSpriteRenderer() {
  if (IColorableComponent* c = colorableComponent.get()) {
    if (auto* own = c->GetComponent<SpriteRenderer>()) return own;
    if (SpriteRenderer* direct = c->directSpriteRenderer.get()) return direct;
  }
  for (const Ref<SpriteRenderer>& r : sprRenderer())
    if (r) return r.get();
  return nullptr;
}

std::shared_ptr<Sprite> Item::GetSprite() {
  SpriteRenderer* r = GetSpriteRenderer();
  return r ? r->sprite : nullptr;
}

std::vector<SpriteRenderer*> Item::GetSpriteRenderers() {
  std::vector<SpriteRenderer*> out;
  for (const Ref<SpriteRenderer>& r : sprRenderer())
    if (r) out.push_back(r.get());
  return out;
}

// ---- Colour ---------------------------------------------------------------------------------

void Item::GenColor() {
  if (IColorableComponent* main = colorableComponent.get()) {
    const int32_t c = ColorGenerator::GenColor(square.get(), kMaxColors, -1, false);
    main->SetColor(c);
    // One draw serves all colour components of the piece, so its layers show the same colour.
    for (IColorableComponent* other :
         gameObject()->GetComponentsInChildren<IColorableComponent>(true))
      if (other != main) other->SetColor(c);
  }
  if (LevelData* level = LevelManager::CurrentLevel()) level->SetItemTarget(*gameObject());
}

void Item::CheckPlusFive() {
  // Drawn before any test, so the random sequence moves on with every call, even when no marker
  // can appear.
  const int r = Random::Range(
      0, State() == GameState::PrepareGame ? kPlusTimeChancePrepare : kPlusTimeChance);
  if (currentType != ItemsTypes::NONE || r != 1 || !TimeLimited()) return;
  if (plusTimeObj || plusTime.empty() || !gameObject()->world()) return;
  // A piece without a field of its own counts for the field of its square.
  const FieldBoard* own = field.get();
  if (!own && square) own = square->field.get();
  int32_t carried = 0;
  for (const Item* other : gameObject()->world()->FindObjectsOfType<Item>())
    if (other->plusTimeObj &&
        (other->field.get() == own || (other->square && own && other->square->field.get() == own)))
      ++carried;
  // The limit holds per field: with an amount of 2, a third piece gets no marker while two others
  // still carry one.
  if (carried >= SpawnAmount.SpawnAmount) return;
  if (!Templates::Exists(plusTime)) return;
  plusTimeObj = Instantiate(plusTime, transform().position(), gameObject());
}

// ---- Kind change ----------------------------------------------------------------------------

void Item::SetType(ItemsTypes newType, bool destroyBlock) {
  // Must come first, because ChangeType does nothing while the next kind is NONE.
  SetNextType(newType);
  ChangeType(nullptr, false, destroyBlock);
}

void Item::ChangeType(std::function<void(Item*)> callback, bool dontDestroy, bool destroyBlock) {
  // The callback is not run on this path, so a caller that waits for it must make sure beforehand
  // that a kind is pending.
  if (NextType() == ItemsTypes::NONE) return;
  StartCoroutine(ChangeTypeRoutine(std::move(callback), dontDestroy, destroyBlock));
}

Routine Item::ChangeTypeRoutine(std::function<void(Item*)> callback, bool protect,
                                bool destroyBlock) {
  if (State() != GameState::PrepareGame) Audio::PlayOneShot(kAppearBonusClip);
  Ref<Square> sq = square;
  Ref<Item> made;
  // A plain colour carries over to the new piece. Without a square nothing is made, and the
  // callback receives null.
  if (sq) made = sq->GenItem(false, NextType(), InheritableColor(color()), nullptr);
  if (Item* n = made.get()) {
    n->dontDestroyForThisCombine = protect;
    n->transform().SetPosition(transform().position());
    n->debugType = n->currentType;
    // On its cell first: a fall found next takes it along, and nothing sets it back.
    sq->SetItem(n);
    n->PlaceOnSquare();
    n->CheckSquareBelow();
  }
  // Cleared once the replacement exists, so CheckAndChangeTypes does not change this piece a
  // second time.
  SetNextType(ItemsTypes::NONE);
  if (sq && destroyBlock) sq->DestroyBlock(false);
  // Normally the square already names the new piece; this empties it when none was made and it
  // still names the old one.
  if (sq && sq->item == this) sq->SetItem(nullptr);
  // A piece being destroyed finishes its destruction; any other leaves at once.
  if (!destroying) ReturnToPool();
  // Runs before the closing wait, so callers are not held up by kChangeTypeSeconds.
  if (callback) callback(made.get());
  co_await WaitForSeconds(kChangeTypeSeconds);
}

void Item::CheckAndChangeTypes() {
  if (State() != GameState::Playing) return;
  const FieldBoard* f = field.get();
  if (!f) return;
  // Gathered first, because each change puts another piece on a square of the array being walked.
  // The references read as null if a piece goes away in between.
  std::vector<Ref<Item>> pending;
  for (const Ref<Square>& sq : f->squaresArray)
    if (Item* item = sq ? sq->GetItem() : nullptr; item && item->NextType() != ItemsTypes::NONE)
      pending.emplace_back(item);
  for (const Ref<Item>& item : pending)
    if (item) item->ChangeType(nullptr, true, true);
}

// ---- Destruction ----------------------------------------------------------------------------

void Item::DestroyItem(bool showScore, bool particles, Item* exploded, bool explEffect) {
  SceneObject* obj = gameObject();
  if (!obj || !obj->activeInHierarchy()) return;
  if (Square* sq = square.get(); sq && sq->type == SquareTypes::WireBlock) {
    // The wire holds the piece: the hit goes to the wire.
    sq->DestroyBlock(false);
    StopDestroy();
    return;
  }
  explodedItem = exploded;
  // A live flight marker on this piece. Like an explosion, it overrides the two protections and a
  // pending fall, but not the wire, the Explodable test or the ingredient rule.
  const bool aimedAt = marmaladeTarget && marmaladeTarget->activeInHierarchy();
  if (!exploded && !aimedAt && (dontDestroyForThisCombine || dontDestroyOnThisMove || needFall)) {
    StopDestroy();
    return;
  }
  if (!Explodable()) {
    StopDestroy();
    return;
  }
  // An ingredient only leaves on the last square of its path.
  if (currentType == ItemsTypes::INGREDIENT && square && square->nextSquare) return;
  // A second hit ends here, so the piece is scored and counted once.
  if (destroying) return;
  // Set before FindMatches and the routine, so a repeated call reached from either of them stops
  // at the test above.
  destroying = true;
  // Remembered now because RemovalRoutine needs the answer later, when the marker may be gone.
  forcedDestroy_ = exploded || aimedAt;
  if (LevelManager::THIS) LevelManager::THIS->FindMatches();
  if (!destroyRoutineStarted)
    destroyRun_ =
        StartCoroutine(DestroyRoutine(showScore, particles, Ref<Item>(exploded), explEffect));
}

bool Item::DestructionRunning() const {
  // Covers the whole way out: the effect routine, a kind's long animation, the smooth variant and
  // the final removal.
  return longDestroying || removalRunning_ || destroyRun_.IsRunning() || smoothRun_.IsRunning();
}

// Clears the flags so the piece can be hit again; it does not stop a routine that is already
// running.
void Item::StopDestroy() {
  forcedDestroy_ = false;
  destroying = false;
  destroyNext = false;
  destroyRoutineStarted = false;
}

Routine Item::DestroyRoutine(bool showScore, bool particles, Ref<Item> exploded, bool explEffect) {
  destroyRoutineStarted = true;
  if (exploded) switchItem = exploded;
  PlayDestroySound();
  const Vec3 at = transform().position();
  if ((explEffect || globalExplEffect) && Templates::Exists(kReplaceEffect))
    if (SceneObject* flash = Instantiate(kReplaceEffect, at, nullptr))
      cascade::Destroy(flash, kReplaceEffectSeconds);
  // A piece about to become a bonus is not simple, so it leaves without the splash.
  const bool simple = currentType == ItemsTypes::NONE && NextType() == ItemsTypes::NONE;
  if ((simple || currentType == ItemsTypes::SPIRAL) && particles) {
    if (Animator* a = anim.get()) a->SetTrigger("destroy");
    if (ObjectPooler* pool = ObjectPooler::Instance)
      if (SceneObject* fx = pool->GetPooledObject(kFireworkSplash, this)) {
        fx->transform().SetPosition(at);
        if (auto* tint = fx->GetComponentInChildren<IColorableComponent>(true))
          tint->SetColor(color());
      }
  }
  if (TimeLimited() && plusTimeObj) {
    ReleasePlusTime(plusTimeObj.get());
    plusTimeObj.reset();
  }
  LevelManager* lm = LevelManager::THIS;
  if (showScore && lm) lm->ShowPopupScore(scoreForItem, at, color());
  // Points are added in any case; showScore governs the popup alone. CheckStars follows so that it
  // sees the new total.
  LevelManager::Score += scoreForItem;
  if (lm) lm->CheckStars();
  Target::CheckItems({this});
  // Switched off rather than removed: the pooled piece needs its animator on its next use.
  if (Animator* a = anim.get()) a->SetEnabled(false);
  // The piece stays on its square for this step; score and targets are already settled.
  co_await WaitForFixedUpdate{};
  // The kind ends the destruction through DestroyBehaviour; a piece without a kind component goes
  // there directly.
  if (IItemInterface* kind = GetTopItemInterface())
    kind->Destroy(this, nullptr);
  else
    DestroyBehaviour();
}

Routine Item::RemovalRoutine() {
  removalRunning_ = true;
  if (NextType() != ItemsTypes::NONE) {
    if (State() == GameState::PreWinAnimations) {
      // Raised before the comparison: counting from zero, a limit of 10 would let nine pieces turn
      // into a bonus and drop the change for the tenth.
      ++finishBonusCounter;
      if (finishBonusCounter >= kPreWinBonusLimit) SetNextType(ItemsTypes::NONE);
    }
    if (NextType() != ItemsTypes::NONE) {
      // Shared, not a local reference, because the callback is kept by another coroutine that may
      // outlive this one.
      auto replaced = std::make_shared<bool>(false);
      // With destroying still set, ChangeTypeRoutine leaves this piece out of the pool, and the
      // steps below take it away.
      ChangeType([replaced](Item*) { *replaced = true; }, true, true);
      // Named, not a temporary: the compiler mishandles closures with captures inside co_await.
      auto isReplaced = [replaced] { return *replaced; };
      // The change may already have finished inside the call above, in which case no frame is
      // lost.
      if (!*replaced) co_await WaitUntil(isReplaced);
    }
  }
  // The protections keep a piece against matches only: one an explosion or a flying marmalade
  // destroyed has been scored and counted and must go.
  if ((dontDestroyOnThisMove || dontDestroyForThisCombine) && !forcedDestroy_) {
    // DestructionRunning reads this flag, so the early exit has to clear it as well.
    removalRunning_ = false;
    StopDestroy();
    co_return;
  }
  Square* own = square.get();
  // Cut before the piece goes back, and the loop below then clears other squares that still name
  // it. A stale entry would point at an object that soon serves elsewhere.
  square.reset();
  if (own && own->item == this) own->SetItem(nullptr);
  if (const FieldBoard* f = field.get())
    for (const Ref<Square>& sq : f->squaresArray)
      if (sq && sq->item == this) sq->SetItem(nullptr);
  previousSquare.reset();
  tutorialItem = false;
  SetNextType(ItemsTypes::NONE);
  // Skipped when the piece animates its own transform, since zeroing that would move the whole
  // piece.
  if (itemAnimTransform && itemAnimTransform != &transform()) {
    itemAnimTransform->localScale = {1, 1, 1};
    itemAnimTransform->localPosition = {};
  }
  // Cleared before ReturnToPool, because switching the object off can end this routine there.
  removalRunning_ = false;
  ReturnToPool();
  co_await NextFrame{};
}

void Item::SmoothDestroy() {
  // A switched-off object cannot run the routine, so the piece is left as it is.
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  smoothRun_ = StartCoroutine(SmoothDestroyRoutine());
}

Routine Item::SmoothDestroyRoutine() {
  if (Animator* a = anim.get()) a->SetTrigger("destroy");
  if (currentType == ItemsTypes::MULTICOLOR)
    if (ObjectPooler* pool = ObjectPooler::Instance)
      if (SceneObject* fx = pool->GetPooledObject(kFireworkSplashMulticolor, this))
        fx->transform().SetPosition(transform().position());
  // Gives the animation time to play; the piece keeps its square until then. This routine itself
  // adds no score and reports to no target.
  co_await WaitForSeconds(kSmoothDestroySeconds);
  // Only this piece's own place is emptied: another piece may have arrived meanwhile.
  if (Square* sq = square.get(); sq && sq->item == this) sq->SetItem(nullptr);
  HideSprites(true);
  DestroyBehaviour();
}

void Item::OnNextMove() {
  // The protection lasts for one move, so the piece also gives up its subscription here.
  dontDestroyOnThisMove = false;
  LevelManager::OnTurnEnd.UnsubscribeOwner(this);
}

// ---- Presentation ---------------------------------------------------------------------------

void Item::Hide(bool hide) {
  // Switches the whole object off, which also stops its routines; HideSprites leaves them running.
  if (gameObject()) gameObject()->SetActive(!hide);
}

void Item::HideSprites(bool hide) {
  if (!gameObject()) return;
  for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(!hide);
}

void Item::ResetAnimTransform() {
  if (!itemAnimTransform) return;
  itemAnimTransform->localPosition = defaultTransformPosition;
  itemAnimTransform->localScale = defaultTransformScale;
  itemAnimTransform->localRotation = defaultTransformRotation;
  canBePooled = true;
}

void Item::ResetPackageAnimation(float seconds) {
  StartCoroutine(ResetPackageAnimationRoutine(seconds));
}

Routine Item::ResetPackageAnimationRoutine(float seconds) {
  co_await WaitForSeconds(seconds);
  ResetAnimTransform();
}

void Item::PlaceOnSquare() {
  const Square* sq = square.get();
  if (!sq) return;
  const Vec3 at = sq->transform().position();
  // The depth is kept, so the piece does not change its drawing distance when it is placed.
  transform().SetPosition({at.x, at.y, transform().position().z});
}

void Item::DirectionAnimation(std::function<void()> callback) {
  directionHintStamp = ++directionHints;
  if (hint_.IsRunning()) StopCoroutine(hint_);
  hint_ = StartCoroutine(DirectionAnimationRoutine(callback));
  // An inactive piece cannot move; its caller still hears that the hint is over.
  if (!hint_ && callback) callback();
}

Routine Item::DirectionAnimationRoutine(std::function<void()> callback) {
  Transform* visual = itemAnimTransform;
  const Square* sq = square.get();
  const Vec2 dir = sq ? sq->direction : Square::kDown;
  const Vec3 start = visual->localPosition;
  const Transform* parent = visual->parent();
  const Vec3 scale = parent ? parent->lossyScale() : Vec3{1, 1, 1};
  // The hint distance is in world units and is divided by the parent's scale: 0.2 under a scale of
  // 0.5 becomes 0.4 locally. A zero scale counts as 1 to avoid the division.
  const float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
  const float total = 2 * kHintHalfSeconds;
  float t = 0;
  while (t < total) {
    const bool blocked = LevelManager::THIS && LevelManager::THIS->DragBlocked();
    // Checked every frame, so a fall, a destruction or a blocked drag ends the hint early; the
    // visual still returns to its start below.
    if (falling || destroying || destroyNext || !square || blocked) break;
    // Rises evenly from 0 to 1 in the first half and falls back to 0 in the second.
    const float k = t < kHintHalfSeconds ? t / kHintHalfSeconds : (total - t) / kHintHalfSeconds;
    visual->localPosition = {start.x + dir.x * kHintDistance * k / sx,
                             start.y + dir.y * kHintDistance * k / sy, start.z};
    // From this moment the callback runs on every frame of the loop and once more at the end, so
    // it must tolerate repeated calls.
    if (t > kHintCallbackAfter && callback) callback();
    co_await NextFrame{};
    t += Time::deltaTime;
  }
  visual->localPosition = start;
  if (callback) callback();
}

// ---- Neighbours and interfaces --------------------------------------------------------------

Item* Item::GetLeftItem() const {
  // A piece without a square, a missing neighbour and an empty neighbour all give null.
  const Square* sq = square.get();
  const Square* left = sq ? sq->GetNeighborLeft(true) : nullptr;
  return left ? left->GetItem() : nullptr;
}

Item* Item::GetTopItem() const {
  const Square* sq = square.get();
  const Square* top = sq ? sq->GetNeighborTop(true) : nullptr;
  return top ? top->GetItem() : nullptr;
}

IItemInterface* Item::GetTopItemInterface() const {
  // Looks at the piece's own object only, whereas GetItemInterfaces also gathers those of its
  // children.
  return gameObject() ? gameObject()->GetComponent<IItemInterface>() : nullptr;
}

std::vector<IItemInterface*> Item::GetItemInterfaces() const {
  if (!gameObject()) return {};
  return gameObject()->GetComponentsInChildren<IItemInterface>(true);
}

}  // namespace cascade
