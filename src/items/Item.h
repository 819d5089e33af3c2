#pragma once
// A piece on a square: its kind, colour, kind change and destruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/IField.h"
#include "common/ISquareItemCommon.h"
#include "common/ItemsTypes.h"
#include "common/Waypoint.h"
#include "items/IColorChangable.h"
#include "items/IMarmaladeTargetable.h"
#include "items/ItemBehaviour.h"
#include "items/SpawnAmountObj.h"
#include "level/ItemForEditor.h"
#include "matching/Combine.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Rendering.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "services/IPoolable.h"

namespace cascade {

class Animator;
class FieldBoard;
class GameBlocker;
class IColorableComponent;
class IItemInterface;
class Sprite;
class Square;
class Transform;

/// One playable piece standing on one square of one field. The piece's template carries one
/// kind component (`ItemSimple`, `ItemStriped`, ...), which is both this piece and the kind's
/// `IItemInterface`. A piece never changes kind in place: a kind change makes a new piece of
/// the new kind on the same square and retires this one.
///
/// Pieces come from the object pool and go back to it; everything a use leaves behind is reset
/// when the pool hands the piece out again (`OnTakenFromPool`).
class Item : public ItemBehaviour,
             public ISquareItemCommon,
             public IField,
             public IMarmaladeTargetable,
             public IColorChangable,
             public IPoolable {
 public:
  /// Seconds a freshly made bonus piece resists matches before the timer clears the flag.
  static constexpr float kProtectionSeconds = 0.5f;
  /// Period of the protection timer's check.
  static constexpr float kProtectionPeriod = 0.3f;
  /// Pause at the end of a kind change.
  static constexpr float kChangeTypeSeconds = 0.3f;
  /// Delay before a quiet removal takes the piece off the board.
  static constexpr float kSmoothDestroySeconds = 0.5f;
  /// Lifetime of the replacement flash.
  static constexpr float kReplaceEffectSeconds = 1.f;
  /// Delay before a displaced visual gets its animator back.
  static constexpr float kAnimAwakeSeconds = 0.1f;
  /// Colours offered to a new piece; the level's colour count limits them further.
  static constexpr int32_t kMaxColors = kPieceColors;
  /// The hint movement: distance along the flow and the time of each half.
  static constexpr float kHintDistance = 0.1f;
  static constexpr float kHintHalfSeconds = 0.25f;
  static constexpr float kHintCallbackAfter = 0.05f;
  /// One draw in this many attaches a time bonus marker during play, one in the smaller number
  /// while the board is prepared.
  static constexpr int kPlusTimeChance = 30;
  static constexpr int kPlusTimeChancePrepare = 5;
  static constexpr const char* kReplaceEffect = "Prefabs/Effects/Replace";
  static constexpr const char* kFireworkSplash = "FireworkSplash";
  static constexpr const char* kFireworkSplashMulticolor = "FireworkSplashMulticolor";
  static constexpr const char* kAppearBonusClip = "appearStipedColorBomb";

  /// The piece whose drag is being evaluated this frame, shared by all pieces.
  static inline Ref<Item> usedItem;
  /// Idle hints started over all pieces; each piece keeps the number of its last one.
  static inline int directionHints = 0;

  // ---- Fields, in the order the game's records list them ----
  int32_t instanceID = 0;           ///< unique id, also in the object's name
  bool Combinable = true;           ///< takes part in colour matches (template)
  bool CombinableWithBonus = true;  ///< may be swapped with a bonus piece without a match
  int32_t scoreForItem = 10;        ///< score granted when destroyed (template)
  SpawnAmountObj SpawnAmount;       ///< cap of markers or ingredients per field (template)
  std::vector<Ref<SpriteRenderer>> SpriteRenderers;  ///< cache behind sprRenderer()
  Ref<Square> square;                                ///< the square this piece belongs to
  Ref<Square> previousSquare;                        ///< the square before the current fall
  bool needFall = false;  ///< moved to a new square and must travel there
  Ref<FieldBoard> field;
  bool dragThis = false;                   ///< the player is dragging this piece
  Ref<SceneObject> marmaladeTarget;        ///< a flying marmalade chose this piece
  Vec3 mousePos;                           ///< where the drag started
  Vec3 deltaPos;                           ///< drag start minus the current pointer position
  Vec3 switchDirection;                    ///< chosen swap direction, components -1, 0 or 1
  Ref<Square> neighborSquare;              ///< square the piece is swapped towards
  Ref<Item> switchItem;                    ///< swap partner; during destruction, what caused it
  bool falling = false;                    ///< a fall movement is running
  ItemsTypes nextType = ItemsTypes::NONE;  ///< backing value of NextType()
  ItemsTypes currentType = ItemsTypes::NONE;
  ItemsTypes debugType = ItemsTypes::NONE;  ///< kept equal to currentType by the game
  /// The visual: the first child, or the piece's own transform. Part of the piece's tree, so it
  /// lives as long as the piece.
  Transform* itemAnimTransform = nullptr;
  int32_t orderInSequence = 0;   ///< free ordering number for callers
  bool canBePooled = true;       ///< set whenever the visual is reset
  bool justCreatedItem = false;  ///< backing value of JustCreatedItem()
  Ref<Animator> anim;
  bool destroying = false;
  bool animationFinished = false;  ///< set by the destroy animation's end event
  float xScale = 1, yScale = 1;
  bool tutorialItem = false;
  bool tutorialUsableItem = false;
  bool globalExplEffect = false;  ///< show the replacement flash when destroyed
  bool destroyNext = false;       ///< queued for destruction by the turn
  /// Landed, and its own match check has not run yet: the turn waits for it.
  bool landingCheckPending = false;
  bool dontDestroyOnThisMove = false;
  std::optional<ItemForEditor> itemForEditor;  ///< the level-file piece this was made from
  bool dontDestroyForThisCombine = false;
  std::string plusTime;          ///< template of the time bonus marker
  Ref<SceneObject> plusTimeObj;  ///< the marker this piece carries
  int32_t fallingID = 0;         ///< 1 while a fall routine owns the piece
  Vec3 defaultTransformPosition, defaultTransformScale{1, 1, 1};
  float defaultTransformRotation = 0;
  Ref<IColorableComponent> colorableComponent;
  Ref<Item> explodedItem;  ///< the piece whose explosion destroys this one
  bool destroyRoutineStarted = false;
  /// Set by a kind while a long effect of its destruction runs (a colour wipe, a sweep, flights
  /// in the air): the turn's rescue of stuck destructions leaves such a piece alone, and the kind
  /// ignores a second request to go off.
  bool longDestroying = false;
  /// Which idle hint last moved this piece (see directionHints); 0 when none did.
  int directionHintStamp = 0;

  // ---- Properties ----
  /// The colour component's colour. A piece without one answers a number of its own that no
  /// colour index and no other piece shares.
  int32_t color() const;
  void SetColor(int32_t c);
  ItemsTypes NextType() const { return nextType; }
  void SetNextType(ItemsTypes t) {
    nextType = t;
    Wake();
  }
  /// Moves the piece to `sq` (nothing else: the square's own slot is written by the caller).
  void SetSquare(Square* sq);
  /// Starts or ends the player's drag of this piece.
  void SetDragThis(bool on) {
    dragThis = on;
    Wake();
  }
  bool JustCreatedItem() const { return justCreatedItem; }
  /// True moves the renderers to the masked drawing layer while the piece enters the board;
  /// false moves them back.
  void SetJustCreatedItem(bool value);
  bool Explodable();
  void SetExplodable(bool value);
  /// The piece's renderers, cached on first use.
  const std::vector<Ref<SpriteRenderer>>& sprRenderer();

  // ---- Lifecycle hooks ----
  ~Item() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;
  void OnTakenFromPool() override;
  void OnPutBack() override;
  bool CanBePooled() const override { return canBePooled; }

  // ---- Virtual operations ----
  bool IsBottom() const override;
  std::shared_ptr<Sprite> GetSprite() override;
  SpriteRenderer* GetSpriteRenderer() override;
  std::vector<SpriteRenderer*> GetSpriteRenderers() override;
  FieldBoard* GetField() override { return field.get(); }
  void OnColorChanged(int32_t) override {}
  SceneObject* GetMarmaladeTarget() const override { return marmaladeTarget.get(); }
  void SetMarmaladeTarget(SceneObject* marker) override { marmaladeTarget = marker; }
  SceneObject* GetGameObject() const override { return gameObject(); }
  Item* GetItem() const override { return const_cast<Item*>(this); }
  /// Prepares a piece that was just activated: flags, visual, renderers, protection timer.
  virtual void InitItem();
  /// Bonus combination after a swap; kinds override it.
  virtual void Check(Item* item1, Item* item2);
  /// Called when a fall of this piece ends.
  virtual void OnStopFall() {}
  /// Whether the piece's destruction is still at work (its routine or its kind's effect), as
  /// opposed to a destruction that was lost and left `destroying` set.
  virtual bool DestructionRunning() const;

  // ---- Colour ----
  /// A random colour that avoids lines at the piece's square; then registers with the targets.
  void GenColor();
  /// May attach a time bonus marker (levels limited by time only).
  void CheckPlusFive();

  // ---- Kind change ----
  /// `NextType = newType`, then the kind change.
  void SetType(ItemsTypes newType, bool destroyBlock);
  /// Turns the piece into NextType() unless that is NONE. The callback gets the new piece (null
  /// when none could be made).
  void ChangeType(std::function<void(Item*)> callback, bool dontDestroyForThisCombine,
                  bool destroyBlock);
  /// While playing, every piece of this piece's field with a pending kind changes now.
  void CheckAndChangeTypes();

  // ---- Destruction ----
  /// Starts the destruction unless one of the protections refuses it. An exploding piece given
  /// as `explodedItem` passes the protections against matches.
  void DestroyItem(bool showScore = false, bool particles = true, Item* explodedItem = nullptr,
                   bool explEffect = false);
  /// Cancels a refused destruction so that a later one can run.
  void StopDestroy();
  /// Quiet removal without sound, score or target count.
  void SmoothDestroy();
  /// Clears the once-per-move protection and stops listening for the turn's end.
  void OnNextMove();

  // ---- Presentation ----
  void Hide(bool hide);
  void HideSprites(bool hide);
  /// The idle hint: the visual moves a little along the flow and back.
  void DirectionAnimation(std::function<void()> callback);
  void ResetAnimTransform();
  void ResetPackageAnimation(float seconds);
  /// Puts the piece exactly on its square's position.
  void PlaceOnSquare();
  /// Set by the destroy animation's end event.
  void SetAnimationDestroyingFinished() { animationFinished = true; }

  // ---- Neighbours and interfaces ----
  Item* GetLeftItem() const;
  Item* GetTopItem() const;
  /// The piece's kind component.
  IItemInterface* GetTopItemInterface() const;
  /// Every kind component of the piece and its children.
  std::vector<IItemInterface*> GetItemInterfaces() const;

  // ---- Swapping (ItemSwap.cpp) ----
  /// A drag shorter than this (world units) is not a swap yet.
  static constexpr float kMinDragDistance = 0.1f;
  /// Swap speed: the move to the neighbour takes 1 / kSwapSpeed seconds.
  static constexpr float kSwapSpeed = 5.f;
  /// Moving swap pieces are drawn this much nearer to the viewer than the board.
  static constexpr float kSwapDepthDragged = 0.3f;
  static constexpr float kSwapDepthOther = 0.2f;
  static constexpr const char* kWrongMatchClip = "wrongMatch";

  /// The pointer in world coordinates (main camera).
  Vec2 GetMousePosition() const;
  /// Evaluates a drag of `delta` (start minus current pointer) and starts the swap with the
  /// neighbour in its dominant direction; a drag that cannot swap is reset.
  void SwitchDirection(Vec3 delta);
  /// Ends a drag and unblocks input.
  void ResetDrag();
  /// The matches this piece makes where it stands; each one raises the session's combo.
  std::vector<Combine> GetMatchesAround();
  /// This piece and `switchItem` may be swapped as a bonus pair without a match.
  bool IsSwitchBonus() const;
  /// This piece is not of kind `type1` and `switchItem` not of kind `type2`.
  bool NotContainsBoth(ItemsTypes type1, ItemsTypes type2) const;
  /// One of the two swapped pieces is `type1` and the other `type2`.
  bool ContainsBoth(ItemsTypes type1, ItemsTypes type2) const;
  /// Presentation and fall blocking of a swap of two bonus pieces; answers the fall blocker
  /// it put on `item1`, if any.
  GameBlocker* BonusesAnimation(Item* item1, Item* item2);
  /// Removes a swap's fall blocker, on the session, once neither swapped piece is still being
  /// destroyed; a long effect (a wipe, flights) lets the board fall meanwhile.
  static void ReleaseSwapBlocker(GameBlocker* blocker, Item* item1, Item* item2);
  /// Whether a finished swap of `dragged` with `other` stays; `matched` tells whether it made
  /// a match, `freeMove` whether the free-move boost is active.
  static bool IsSwapKept(const Item& dragged, const Item& other, bool matched, bool freeMove);

  // ---- Falling (ItemFalling.cpp) ----
  /// Moving pieces are drawn this much nearer to the viewer than resting ones.
  static constexpr float kFallDepth = 0.2f;
  /// Speed factor of every fall.
  static constexpr float kSideFall = 2.f;
  /// Waypoints nearer than this are skipped.
  static constexpr float kMinLeg = 0.2f;
  /// A leg counts as arrived once this much of it is covered.
  static constexpr float kLegArrived = 0.9f;
  /// Past this much of a leg the piece may claim the next square down.
  static constexpr float kLookAhead = 0.5f;
  /// Overlap probe: starts this far behind the piece and is this long.
  static constexpr float kProbeBehind = 0.5f;
  static constexpr float kProbeLength = 0.8f;
  /// Farther than this from its square at an instant point, a piece re-enters next to it.
  static constexpr float kInstantReach = 2.f;
  /// Legs longer than this make the landing sound.
  static constexpr float kSoundLeg = 0.5f;
  /// Pause between landing and the landing check.
  static constexpr float kLandingCheckDelay = 0.2f;
  /// The visual's squash on landing (x grows, y shrinks).
  static constexpr float kLandingSquashX = 1.12f;
  static constexpr float kLandingSquashY = 0.85f;
  static constexpr const char* kDropClip = "drop";

  /// Asks the piece's square whether the piece can move on; else tries a side fall.
  void CheckSquareBelow();
  /// Update would do nothing now: the piece rests or falls, nobody drags it and no kind set
  /// from the debug inspector waits. Such a piece may sleep (see Sleep).
  bool MaySleep() const { return MaySleepWhen(RestsOnTakenCells()); }
  /// Ends the sleep of a resting piece: it checks again on its next Update.
  void Wake() { SetIdle(false); }
  /// False for a kind with per-frame work of its own (LateUpdate), which never sleeps.
  virtual bool SleepsWhileResting() const { return true; }
  /// Claims `targetSquare` at once and starts the fall there.
  void ReplaceCurrentSquareToFalling(Square* targetSquare);
  /// The path from `previousSquare` (else from the target's entry) to `targetSquare`.
  std::vector<Waypoint> GenerateWaypoints(Square* targetSquare);
  /// Falls to the piece's own square.
  void StartFalling();
  /// Starts the fall routine along `waypoints` unless a fall already owns the piece.
  void StartFallingTo(std::vector<Waypoint> waypoints);
  /// Side fall into a diagonal hole nothing can refill.
  void CheckNearEmptySquares();
  /// No piece can come to `square` from its entry.
  bool GetBarrierBefore(Square* square) const;
  /// Moves the piece to `square` for a side fall unless `moved` or the square cannot take it.
  /// True when the piece moved (now or before).
  bool CheckNearSquare(bool moved, Square* square);
  /// Starts the straight slide of a side fall.
  void StartFallingSides();
  /// The falling piece `hit` ahead in the same lane is still moving on.
  bool ShouldSkipItem(const Item* hit) const;
  /// Marks the end of a fall; a piece whose square no longer names it leaves the board.
  void StopFallFinished();
  /// Shows the teleport effect of a square the piece passes.
  void TeleportationEffect(Square* square);
  /// Starts the fall to `target`, a square the piece has just claimed.
  void FallTo(Square& target);
  /// The clips of a destruction, one drawn uniformly each time.
  static const std::vector<std::string>& DestroyClips();

  /// Takes the piece off the board and back to the pool (the removal step of every
  /// destruction); see ItemBehaviour::DestroyBehaviour.
  Routine RemovalRoutine();

 protected:
  /// Sets the animator parameters of the kind when the piece is activated.
  virtual void OnActivatedAnimator() {}

 private:
  Routine DestroyRoutine(bool showScore, bool particles, Ref<Item> exploded, bool explEffect);
  Routine ChangeTypeRoutine(std::function<void(Item*)> callback, bool protect, bool destroyBlock);
  Routine ProtectionTimer();
  Routine AnimAwake();
  Routine SmoothDestroyRoutine();
  Routine DirectionAnimationRoutine(std::function<void()> callback);
  Routine ResetPackageAnimationRoutine(float seconds);
  /// The swap, run on the session object.
  static Routine SwitchingRoutine(Ref<Item> dragged);
  /// The fall along `waypoints`; `callback` runs after landing.
  Routine FallingCor(std::vector<Waypoint> waypoints, bool animate, std::function<void()> callback);
  /// Evaluates this piece's drag once per frame.
  void UpdateDrag();
  /// Per-frame start of falls.
  void UpdateFalling();
  /// Every cell this piece could move into is taken or closed (answered from the kept side
  /// cells; false when they are not known, so the full checks run).
  bool RestsOnTakenCells() const;
  /// Puts a resting piece to sleep until one of the cells its checks read changes.
  void Sleep();
  /// MaySleep, given RestsOnTakenCells' answer.
  bool MaySleepWhen(bool rests) const {
    return !dragThis && !DebugKindWaits() && (falling || rests);
  }
  /// The debug inspector changed the kind by writing debugType; the game keeps the two equal.
  bool DebugKindWaits() const {
    return currentType != ItemsTypes::INGREDIENT && debugType != currentType &&
           NextType() == ItemsTypes::NONE;
  }
  /// Back to the pool; without a pool the piece is only deactivated.
  void ReturnToPool();
  /// Clears every per-use state a previous use may have left.
  void ResetForUse();
  int32_t OwnColorHash() const;

  Coroutine protection_;
  Coroutine hint_;
  Coroutine destroyRun_;
  Coroutine smoothRun_;
  bool removalRunning_ = false;
  /// The renderers' own drawing layers and mask interplay, restored after entering.
  struct RendererDefaults {
    Ref<SpriteRenderer> renderer;
    std::string layer;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
  };
  std::vector<RendererDefaults> rendererDefaults_;
  bool renderersCached_ = false;
  bool templateDontDestroyOnThisMove_ = false;  ///< the template's value, back on every use
  /// The running destruction was caused by an explosion or a flying marmalade.
  bool forcedDestroy_ = false;
};

}  // namespace cascade
