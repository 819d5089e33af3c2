#pragma once
// One cell of a field: its place in the flow of pieces, its walls and its stack of block layers.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/BlockTemplate.h"
#include "board/FindSeparating.h"
#include "common/IField.h"
#include "common/ISquareItemCommon.h"
#include "common/ItemsTypes.h"
#include "common/SquareTypes.h"
#include "items/IMarmaladeTargetable.h"
#include "level/SingleSpawn.h"
#include "level/SquareBlocks.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class Disperser;
class FieldBoard;
class Item;
class LevelData;
class Sprite;
class SpriteRenderer;
class TargetCounter;
struct ItemForEditor;

/// A cell of a field. Holds at most one piece, knows its successor and predecessor in the flow,
/// its teleports and walls, and the block types stacked on it (bottom first).
///
/// Every question whether a piece may enter or leave is asked of the top layer (`GetSubSquare()`).
class Square : public Component,
               public ISquareItemCommon,
               public IField,
               public IMarmaladeTargetable {
 public:
  /// Which ingredient an alternating spawner produces next.
  enum class IngredientType : int32_t { ingredient_01 = 0, ingredient_02 = 1 };

  /// The four flow directions; down means towards larger rows.
  static constexpr Vec2 kDown{0, -1};
  static constexpr Vec2 kUp{0, 1};
  static constexpr Vec2 kLeft{-1, 0};
  static constexpr Vec2 kRight{1, 0};
  /// Two directions are the same when their squared distance is below this.
  static constexpr float kDirectionEpsilon = 1e-10f;

  int32_t score = 0;  ///< shown when this layer is destroyed
  Ref<Item> item;     ///< the piece on the square
  int32_t row = 0;
  int32_t col = 0;
  SquareTypes type = SquareTypes::EmptySquare;
  std::shared_ptr<Sprite> borderSprite;
  bool canMoveIn = true;
  bool canMoveOut = true;
  bool cannotBeDestroy = false;
  bool undestroyable = false;
  Vec2Int sizeInSquares{1, 1};
  bool aboveItem = false;
  Vec2 direction{0, -1};
  bool isEnterPoint = false;
  Ref<Square> enterSquare;
  Ref<Square> nextSquare;
  Vec2Int teleportDestinationCoord{-1, -1};
  Ref<Square> teleportDestination;
  Ref<Square> teleportOrigin;
  Ref<FieldBoard> field;
  /// Kept by the pieces' side falls: the two cells diagonally downstream for `flow` on `on`,
  /// found once, as every resting piece asks for them each frame.
  struct SideCells {
    Vec2 flow{NAN, NAN};
    const FieldBoard* on = nullptr;
    Ref<Square> cells[2];
    bool found[2] = {false, false};
  };
  SideCells sideCells;
  std::string mask;            ///< template shown above entry cells
  std::string teleportEffect;  ///< template of the teleport visual
  bool isSpawnerPoint = false;
  SingleSpawn SpawnerType;
  float SpawnPersentage = 0;
  float SpawnPersentage_2 = 0;
  Spawners Prev = Spawners::None;
  Ref<SceneObject> SpawnerObject;
  Ref<Disperser> Spawner;               ///< the spawner visual of a spawner cell
  std::vector<Ref<Square>> subSquares;  ///< layer objects, bottom first
  /// The types of `subSquares`, bottom first, kept in step with it.
  std::vector<SquareTypes> layerTypes;
  bool linkedEnterSquare = false;
  bool SpawnOneByOne = false;
  IngredientType CurrentIngredientType = IngredientType::ingredient_01;
  std::vector<Ref<Square>> squaresGroup;
  std::vector<Vec2> directionRestriction;  ///< sides without a neighbour (walls)
  int32_t orderInSequence = 0;
  std::vector<Ref<Square>> sequence;
  /// Pass of the turn at the last hit; the damage guard holds while it is not 0, for
  /// kDamageGuardSeconds after that hit.
  int32_t destroyIteration = 0;
  bool dontDestroyOnThisMove = false;
  std::vector<Ref<Square>> sequenceBeforeThisSquare;  ///< upstream, nearest first
  std::string border;  ///< template of the outline piece on sides facing a hole or the edge
  Ref<Square> mainSquare;
  Ref<SceneObject> marmaladeTarget;
  bool isSquareToClear = false;  ///< on a layer: its picture is the icon of a Clear target
  int32_t hashCode = 0;          ///< on a layer: IdentityHash() of the board square that made it
  std::shared_ptr<Sprite> separatorSprite;

  void Read(RecordReader& r, TemplateContext& ctx) override;

  // State questions.
  bool IsNone() const { return type == SquareTypes::NONE; }
  /// The top layer, or this square when it has none.
  Square* GetSubSquare();
  const Square* GetSubSquare() const;
  bool CanGoInto() const;
  bool CanGoOut() const;
  bool IsObstacle() const;
  bool IsFree() const { return !IsNone() && !IsObstacle(); }
  bool IsAvailable() const;
  bool IsHaveDestroybleObstacle() const;
  bool IsBottom() const override { return orderInSequence == 0; }
  /// (col, row).
  Vec2 GetPosition() const { return {static_cast<float>(col), static_cast<float>(row)}; }
  std::shared_ptr<Sprite> GetSprite() override;
  SpriteRenderer* GetSpriteRenderer() override;
  std::vector<SpriteRenderer*> GetSpriteRenderers() override;
  FieldBoard* GetField() override { return field.get(); }
  SceneObject* GetMarmaladeTarget() const override { return marmaladeTarget.get(); }
  void SetMarmaladeTarget(SceneObject* marker) override;
  SceneObject* GetGameObject() const override { return gameObject(); }
  Item* GetItem() const override { return item.get(); }
  /// Some upstream square lets no piece through or is a hole; or this square's top is
  /// indestructible and anything lies upstream. Like the four questions below, never for an
  /// entry cell.
  bool IsHaveSolidAbove() const;
  /// Some upstream square holds a piece.
  bool IsHaveItemsAbove() const;
  /// The nearest upstream piece before any hole or obstacle.
  bool IsItemAbove() const;
  /// That piece; without upstream squares the piece of the predecessor.
  Item* GetItemAbove() const;
  /// Some upstream square holds a resting piece (neither falling nor about to fall).
  bool IsHaveFallingItemsAbove() const;

  // ---- Pieces ----
  /// Writes the piece. Writing nothing on an active entry cell starts its refill (not while the
  /// level is being regenerated).
  void SetItem(Item* value);
  /// Empties the piece slot without starting a refill (a piece taken off for good).
  void RemoveItemWithoutRefill();
  /// This square's piece, layers, type or links changed, or it goes away: wakes the resting
  /// pieces that look at it so they check again. Every such write calls it.
  void NoteChange();
  /// `piece` sleeps until this square changes (see Item::UpdateFalling).
  void AddRestingPiece(Item* piece);
  /// The pieces that sleep until this square changes; some may have woken since.
  const std::vector<Ref<Item>>& restingPieces() const { return resting_; }
  /// Creates a piece of `itemType` here (simple for `NONE`), coloured `color` (-1 draws one).
  /// A falling piece starts one square up the flow and falls in. `squareBlockItem` is the
  /// level-file piece whose template stands in when the pool has none of the kind. Null when
  /// the square takes no piece or the pool has none.
  Item* GenItem(bool falling = true, ItemsTypes itemType = ItemsTypes::NONE, int32_t color = -1,
                const ItemForEditor* squareBlockItem = nullptr);
  /// Hands this square's piece as far down the flow as it can go.
  void CheckFallOut();
  /// The farthest square a piece can reach from here; stops before a teleport jump that is not
  /// the first step from `originSquare`.
  Square* GetNextSquareRecursively(const Square* originSquare);
  /// The connected group of same-coloured pieces around this square; empty when it has fewer
  /// than `matches`. Every piece found is also noted in the field's `countedSquares`.
  std::vector<Item*> FindMatchesAround(
      FindSeparating separating = FindSeparating::NONE, int32_t matches = 3,
      std::unordered_map<int32_t, Ref<Item>>* countedSquaresGlobal = nullptr);
  /// How close colour `col` comes to a line of three here: 2 or more means a line would form.
  int32_t GetMatchColorAround(int32_t col) const;

  // ---- Refill and spawners ----
  /// One draw of `singleSpawn`; with two products the same one never comes twice in a row.
  Spawners getSpawnersProbability(const SingleSpawn& singleSpawn);
  /// The keys of a draw: below `key2` the second product, below `key1 + key2` the first.
  static void SpawnerKeys(const SingleSpawn& s, float& key1, float& key2);
  /// The kind a spawner product creates.
  static ItemsTypes ToItemType(Spawners product);
  /// An ingredient of `ingredientType` falling in when none of it is on the board or flying,
  /// one is still needed and this is not the rest end of its sequence; else a simple piece.
  Item* GenIngredientOneByOne(IngredientType ingredientType);
  /// The same for an ingredient target drawn at random.
  Item* GenIngredientOneByOne();
  /// The chance ingredient a simple piece may become; null when none is due.
  SceneObject* GetIngredientItem();
  /// Builds the spawner visual of a spawner cell.
  void CreateSpawner();

  // Neighbours. With `considerRestrictions` a wall on that side hides the neighbour. A neighbour
  // is never this square itself, also when `safe` clamps the lookup at the edge.
  Square* GetNeighborBottom(bool considerRestrictions = true, bool safe = false) const;
  Square* GetNeighborTop(bool considerRestrictions = true, bool safe = false) const;
  Square* GetNeighborLeft(bool considerRestrictions = true, bool safe = false) const;
  Square* GetNeighborRight(bool considerRestrictions = true, bool safe = false) const;
  bool IsDirectionRestricted(Vec2 dir) const;
  /// Bottom, top, left, right; walls considered; holes left out.
  std::vector<Square*> GetAllNeghborsCross() const;
  /// Bottom and top; walls considered; holes included.
  std::vector<Square*> GetVerticalNeghbors() const;

  // Flow links, made by the field while it is built.
  void SetBorderDirection();
  void SetSquareRestriction(Vec2 dir);
  void SetSeparators();
  void SetTeleports();
  void SetDirection();
  Square* GetNextSquare(bool /*safe*/ = false) const { return nextSquare.get(); }
  Square* GetPreviousSquare(bool safe = false) const;
  std::vector<Ref<Square>> GetSeqBeforeFromThis() const;
  /// The opposite of a unit flow direction; up for anything else.
  Vec2 GetReverseDirection() const;

  // Presentation.
  void SetMask();
  void SetOutline();

  // Blocks. The layers are objects made from the block templates "Blocks/<type name>".
  /// Stacks the layers of a cell definition.
  void SetType(const SquareBlocks& sqBlock);
  /// The older form: `sqLayer` layers of `newType`, then `obLayer` of `obstacleType`. Adds no
  /// layer of `newType` when the square already shows or carries that type, is a hole or its
  /// top is indestructible.
  void SetType(SquareTypes newType, int32_t sqLayer, SquareTypes obstacleType, int32_t obLayer);
  /// Adds `obLayer` layers of `obstacleType` on top.
  void CreateObstacle(SquareTypes obstacleType, int32_t obLayer);
  /// One layer of `layerType` from `templ`, at position `index` of the cell's definition. A
  /// layer of a big block owned by another cell (`layer.anotherSquare`) shares that cell's
  /// block object instead.
  void CreateSubblock(SquareTypes layerType, const BlockTemplate* templ, int32_t index,
                      const SquareTypeLayer& layer);
  /// One hit on the square: it may wear its neighbouring blockers, a spiral piece on it, or its
  /// top layer. `destroyTarget` is set only when a cleared big block is collected.
  void DestroyBlock(bool destroyTarget = false);
  /// Starts the clear check when the top layer is the block of a `Clear` target.
  void CheckBigBlockCleared();
  /// Asked of a block layer: every square that carries it has it on top and holds no spiral
  /// piece (false when no square carries it).
  bool IsCleared() const;
  /// On a layer: a target counter counts it (it carries a target marker).
  bool HasTargetMarker() const { return targetLayer_; }
  /// The types of the layers, bottom first.
  std::vector<SquareTypes> LayerTypes() const;
  /// The first problem met while building layers (a broken block template, naming its file and
  /// field), and forgets it. Empty when there was none.
  std::string TakeBlockError();
  /// A number that tells this square from every other one; layers carry their board square's
  /// as `hashCode`.
  int32_t IdentityHash();

  /// Layer templates of `type`: the first `layer` + 1, or all of them for -1.
  static std::vector<BlockTemplate> GetBlockTemplates(SquareTypes type, int32_t layer,
                                                      std::string* error = nullptr);
  /// Number of layer templates of `type` (1 for a type without a layer list).
  static int32_t GetLayersCount(SquareTypes type);

  /// A hit is ignored for this long after the one before (game seconds).
  static constexpr float kDamageGuardSeconds = 0.2f;
  /// A freed big block is collected this long after the hit that freed it (game seconds).
  static constexpr float kBigBlockClearDelay = 1.5f;

  void OnEnable() override;
  void OnDestroy() override;

  /// Chance ingredients come once in `limit` / this many simple pieces.
  static constexpr int32_t kIngredientChanceDivisor = 3;
  /// Scale of a created piece.
  static constexpr float kCreatedScale = 0.42f;
  /// Created pieces stand this far towards the viewer.
  static constexpr float kTowardsViewer = -0.2f;
  /// A piece this close to its square counts as standing on it.
  static constexpr float kOnSquareDistance = 0.3f;
  /// Cells between two squares from which a link counts as a teleport jump.
  static constexpr float kTeleportJump = 2.0f;

  /// Whether `a` and `b` name the same direction.
  static bool SameDirection(Vec2 a, Vec2 b) { return (a - b).SqrMagnitude() < kDirectionEpsilon; }

 private:
  Square* Neighbor(int dCol, int dRow, Vec2 side, bool considerRestrictions, bool safe) const;
  /// Makes a layer object of `layerType` from `templ` as a child of this square and puts it
  /// into the stack (jelly at the bottom, anything else on top). Null when it cannot be built.
  Square* AddLayerObject(SquareTypes layerType, const BlockTemplate& templ, Vec3 localPosition,
                         int32_t order);
  /// Registers a created layer with the level's targets.
  void SetSquareTarget(Square& layer, SquareTypes layerType);
  /// The spiral piece of a `SpiralBlock` cell.
  void CreateSpiral();
  void RecordBlockError(const std::string& message);
  /// Drops layers whose objects are gone or going.
  void RemoveDeadLayers();
  /// Takes `layer` off this square and off every other square that shares it, then destroys it.
  void RemoveLayer(Square* layer);
  /// The top layer's type, or `EmptySquare` without layers; refreshes `layerTypes` too.
  void RefreshType();
  /// Writes nothing to the piece slot (starts the refill of an entry cell).
  void ClearItem();
  bool HoldsSpiral() const;
  /// Whether the damage guard of an earlier hit still holds.
  bool GuardHolds() const;
  Routine ClearCheck(Ref<Square> block);
  /// The refill of an entry cell: runs until the cell holds a piece.
  Routine CheckNullItem();
  /// One frame of an ingredient spawner; false when nothing could be made.
  bool IngredientSpawnerStep(const IngredientSpawner& choice);
  /// The open ingredient targets of the level.
  std::vector<TargetCounter*> IngredientTargets() const;
  /// Pieces on the field and collect flights showing one of `counter`'s pictures.
  int32_t CountIngredient(const TargetCounter& counter) const;
  void FindMoreMatches(Square* sq, int32_t c, std::vector<Item*>& found);
  /// A wall or separator picture at `offset` (in cells) from the centre.
  void PlaceWallPicture(const std::shared_ptr<Sprite>& sprite, Vec2 offset, bool turned, int order,
                        const char* name);

  double guardUntil_ = 0;     ///< game time at which the damage guard lets go
  Ref<SceneObject> flyAway_;  ///< the running fall of the last layer removed without a target
  bool targetLayer_ = false;  ///< on a layer: a target counter counts it
  /// On a layer: the squares that listed it, its own board square first.
  std::vector<Ref<Square>> holders_;
  std::string blockError_;
  int32_t identity_ = 0;
  bool spiralSubscribed_ = false;
  std::vector<Ref<Item>> resting_;  ///< see AddRestingPiece
};

}  // namespace cascade
