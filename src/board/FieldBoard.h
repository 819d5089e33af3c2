#pragma once
// One playable field: the grid of squares built from a field definition, its flow of pieces
// organised into sequences, and the queries the rest of the game asks about squares.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/Square.h"
#include "common/Waypoint.h"
#include "level/FieldData.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/World.h"

namespace cascade {

class Item;
class Sprite;

/// The built form of one field definition. Square (col, row) is `squaresArray[col + row *
/// maxCols]`; column 0 is at the left and row 0 at the top, rows grow downwards.
///
/// A sequence is a list of squares along the flow, from where pieces come to rest (index 0)
/// back to where they enter (last).
class FieldBoard : public Component {
 public:
  /// Default distance between neighbouring squares, world units.
  static constexpr float kDefaultSquareSize = 1.2f;

  std::string squareTemplate;             ///< template of one square; empty builds plain squares
  std::shared_ptr<Sprite> squareSprite1;  ///< alternate floor of the checker pattern
  std::string outline1, outline2, outline3;
  float squareWidth = kDefaultSquareSize;
  float squareHeight = kDefaultSquareSize;
  Vec2 firstSquarePosition;  ///< local position of square (0, 0)
  std::vector<Ref<Square>> squaresArray;
  Ref<SceneObject> GameField;  ///< parent of all squares: this field's own object
  FieldData fieldData;
  Ref<SceneObject> pivot;
  int32_t enterPoints = 0;
  bool IngredientsByEditor = false;
  /// Pieces met by the same-colour searches, keyed by the table's size before each was added.
  std::unordered_map<int32_t, Ref<Item>> countedSquares;

  /// Where `fieldData` came from, named in errors: the level's file, its record inside it
  /// ("levelData") and the field's index. When `levelFile` is empty the level being played is
  /// named.
  std::string levelFile;
  std::string levelField;
  int32_t fieldIndex = 0;

  void Awake() override;
  void OnDestroy() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

  /// Builds the whole field from `fieldData`. Answers an error naming the level file and the
  /// cell when the definition is invalid (cells missing, a teleport or big-block owner outside
  /// the field, a flow that runs in a circle); the field is then incomplete and must not be
  /// played. Empty on success.
  std::string CreateField();

  /// World position of the pivot; (0, 0) before the field is built.
  Vec2 GetPosition() const;
  /// Moves the field so that its pivot lands on `pos`.
  void SetPosition(Vec2 pos);
  /// Shifts the field vertically so that its pivot is at height `y`.
  void SetPosY(float y);

  int32_t maxRows() const { return fieldData.maxRows; }
  int32_t maxCols() const { return fieldData.maxCols; }

  // Squares.
  /// Outside the grid gives nothing; with `safe` both coordinates are clamped into it first.
  Square* GetSquare(int col, int row, bool safe = false) const;
  /// Column = x and row = y, each rounded to the nearest integer; outside gives nothing.
  Square* GetSquare(Vec2 v) const;
  std::vector<Square*> GetSquares(bool withUndestroyble = false) const;
  /// Squares that must receive a new piece from their entry cell.
  std::vector<Square*> GetEmptySquares() const;
  /// The resting square of every sequence, holes left out.
  std::vector<Square*> GetBottomRow() const;
  /// The squares of a row (column) that are not holes, left to right (top to bottom).
  std::vector<Square*> GetRowSquare(int row) const;
  std::vector<Square*> GetColumnSquare(int col) const;
  /// The pieces of the square's row: rightwards from it, then leftwards from it (its own piece
  /// twice); with `stopAtUndestroyable` each walk stops before an indestructible block.
  std::vector<Item*> GetRow(const Square* square, bool stopAtUndestroyable) const;
  /// The pieces of the square's column: downwards from it, then upwards from it.
  std::vector<Item*> GetColumn(const Square* square, bool stopAtUndestroyable) const;
  /// Every piece of column `col`, top row first.
  std::vector<Item*> GetColumn(int col) const;
  /// The 3 x 3 block around the square, cells clamped into the field (edge squares repeat).
  std::vector<Square*> GetSquaresAroundSquare(const Square* square) const;
  /// Squares of the rectangle given in cells, bounds included, rows outer; entries may be null.
  std::vector<Square*> GetFieldSeqment(const Rect& rect) const;
  /// Origin at square (0, 0); width and height spanned by the squares' centres.
  Rect GetFieldRect() const;
  /// Layers of the type named `typeName` over all squares.
  int32_t CountSquaresByType(const std::string& typeName) const;
  /// Path of a piece from `start` along the flow while the next square is free, up to `dest`,
  /// appended to `list` and returned.
  std::vector<Waypoint> GetWaypoints(Square* start, Square* dest,
                                     std::vector<Waypoint> list = {}) const;

  // Flow.
  /// The sequences of the field (see the class comment).
  std::vector<std::vector<Square*>> GetSquareSequence() const;
  /// The entry cell that feeds `square`, walking against the flow.
  Square* GetEnterPoint(Square* square) const;

  // Pieces.
  /// The pieces standing on squares, in square order, without `exceptItems`; with `onlySimple`
  /// only those whose kind and next kind are `NONE`; with `nonDestroying` only those not being
  /// destroyed.
  std::vector<Item*> GetItems(bool onlySimple = false,
                              const std::vector<Item*>* exceptItems = nullptr,
                              bool nonDestroying = false) const;
  /// The pieces of colour `color` that are not being destroyed, in square order.
  std::vector<Item*> GetItemsByColor(int32_t color) const;
  /// The pieces that no swap can reach: on squares without a cross neighbour, or whose top
  /// layer lets no piece out.
  std::vector<Item*> GetLonelyItemsOrCage() const;
  /// Up to `count` distinct simple pieces drawn at random; fewer when fewer exist.
  std::vector<Item*> GetRandomItems(int32_t count) const;
  /// The bonus pieces on the field: kind not `NONE` and combinable.
  std::vector<Item*> GetAllExtaItems() const;
  /// Some long destroy animation in the scene has not finished and may still start.
  bool DestroyingItemsExist() const;
  /// Fills every open square that holds no piece: the level's placed piece where it has one,
  /// else a random simple piece. With `falling` the pieces fall in and squares below a solid
  /// block are left out.
  void GenerateNewItems(bool falling);
  /// Every simple piece on an open square with no solid block upstream draws a new random
  /// colour (the reshuffle's new pieces).
  void RegenItems(bool falling);
  /// Every piece of the given groups that the level did not place draws a new colour.
  void ChangeFoundCombines(const std::vector<std::vector<Item*>>& combines);
  /// Turns two random simple start pieces that the level did not place into marmalade.
  void CreateMarmalade();
  /// Rounds of recolouring after which a start board is left as it is.
  static constexpr int kMaxDeleteMatchesRounds = 100;
  /// Frames the start board waits for missing pieces before it is declared ready.
  static constexpr int kMaxFillFrames = 600;

  /// Wakes every resting piece of the field: for a change whose cells are not known (a piece
  /// going away that some cell may still name).
  void WakeRestingPieces();

 private:
  void Walk(int col, int row, int dCol, int dRow, bool stopAtUndestroyable,
            std::vector<Item*>& out) const;
  std::string Error(const std::string& field, const std::string& message) const;
  std::string CheckDefinition() const;
  /// Finds a square from which following `step` never ends; describes the circle.
  std::string CheckNoCycle(Square* (*step)(const Square*), const char* what) const;
  std::string CreateSquare(int col, int row, bool alternate);
  void CreatePivot();
  /// Recolours matches away from the start board, then tells the session the board is ready.
  void DeleteMatches();
  Routine DeleteMatchesRoutine();
  /// One round of recolouring; true when the board still held a line or a 2 x 2 square.
  bool RecolourStartMatches();
  void SettleStartBoard();
  /// Builds with assertions: aborts when a sleeping piece no longer rests, i.e. a write that
  /// could let it move went past Square::NoteChange.
  void CheckRestingPieces() const;

  World::HookId restCheck_ = 0;
};

}  // namespace cascade
