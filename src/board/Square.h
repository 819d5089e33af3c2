#pragma once
// One cell of a field: its place in the flow of pieces, its walls and its stack of block layers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/IField.h"
#include "board/SquareTypes.h"
#include "level/SingleSpawn.h"
#include "level/SquareBlocks.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class FieldBoard;
class Item;
class Sprite;
class SpriteRenderer;

/// A cell of a field. Holds at most one piece, knows its successor and predecessor in the flow,
/// its teleports and walls, and the block types stacked on it (bottom first).
///
/// Every question whether a piece may enter or leave is asked of the top layer (`GetSubSquare()`).
class Square : public Component, public IField {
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
  std::string mask;            ///< template shown above entry cells
  std::string teleportEffect;  ///< template of the teleport visual
  bool isSpawnerPoint = false;
  SingleSpawn SpawnerType;
  float SpawnPersentage = 0;
  float SpawnPersentage_2 = 0;
  Spawners Prev = Spawners::None;
  Ref<SceneObject> SpawnerObject;
  std::vector<Ref<Square>> subSquares;  ///< layer objects, bottom first
  /// The block types stacked on the cell, bottom first, as its definition gives them. The layer
  /// objects made from block templates follow these.
  std::vector<SquareTypes> layerTypes;
  bool linkedEnterSquare = false;
  bool SpawnOneByOne = false;
  IngredientType CurrentIngredientType = IngredientType::ingredient_01;
  std::vector<Ref<Square>> squaresGroup;
  std::vector<Vec2> directionRestriction;  ///< sides without a neighbour (walls)
  int32_t orderInSequence = 0;
  std::vector<Ref<Square>> sequence;
  int32_t destroyIteration = 0;
  bool dontDestroyOnThisMove = false;
  std::vector<Ref<Square>> sequenceBeforeThisSquare;  ///< upstream, nearest first
  std::string border;  ///< template of the outline piece on sides facing a hole or the edge
  Ref<Square> mainSquare;
  Ref<SceneObject> marmaladeTarget;
  bool isSquareToClear = false;
  int32_t hashCode = 0;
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
  bool IsBottom() const { return orderInSequence == 0; }
  /// (col, row).
  Vec2 GetPosition() const { return {static_cast<float>(col), static_cast<float>(row)}; }
  std::shared_ptr<Sprite> GetSprite();
  SpriteRenderer* GetSpriteRenderer();
  std::vector<SpriteRenderer*> GetSpriteRenderers();
  FieldBoard* GetField() override { return field.get(); }
  Item* GetItem() const { return item.get(); }
  /// Some upstream square lets no piece through or is a hole; or this square's top is
  /// indestructible and anything lies upstream.
  bool IsHaveSolidAbove() const;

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

  // Blocks (the stack of types; the layer objects come from the block templates).
  /// Stacks the layers of a cell definition.
  void SetType(const SquareBlocks& sqBlock);
  /// The older form: `sqLayer` layers of `type`, then `obLayer` of `obstacleType`.
  void SetType(SquareTypes newType, int32_t sqLayer, SquareTypes obstacleType, int32_t obLayer);
  /// Adds `obLayer` layers of `obstacleType` on top.
  void CreateObstacle(SquareTypes obstacleType, int32_t obLayer);

  /// Whether `a` and `b` name the same direction.
  static bool SameDirection(Vec2 a, Vec2 b) { return (a - b).SqrMagnitude() < kDirectionEpsilon; }

 private:
  Square* Neighbor(int dCol, int dRow, Vec2 side, bool considerRestrictions, bool safe) const;
  /// One layer of `layerType` from a cell definition (bottom to top order).
  void AddLayer(SquareTypes layerType);
  /// A wall or separator picture at `offset` (in cells) from the centre.
  void PlaceWallPicture(const std::shared_ptr<Sprite>& sprite, Vec2 offset, bool turned, int order,
                        const char* name);
};

}  // namespace cascade
