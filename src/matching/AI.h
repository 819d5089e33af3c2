#pragma once
// The move finder: looks for a swap that makes a match, shows it as a hint while the player
// thinks, and tells the session when the board holds no move at all.
#include <cstdint>
#include <optional>
#include <vector>

#include "common/CombineType.h"
#include "matching/Combine.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class FieldBoard;
class Item;
class LevelManager;
class Square;

/// The one move finder of the game scene, reached as `THIS`. The search tests fixed templates of
/// cells around every square; it never simulates a move.
class AI : public Component {
 public:
  /// Seconds the search waits before it scans, and the hint before it plays.
  static constexpr float kSearchDelay = 1;
  static constexpr float kTipDelay = 1;
  /// Seconds a search that found the board busy waits before it tries again.
  static constexpr float kBusyRetry = 2;

  static inline AI* THIS = nullptr;
  static inline int searchesStarted = 0;  ///< searches started since launch

  bool gotTip = false;
  /// Hints may be shown; set by each search, cleared when the turn's pieces start to fall.
  bool allowShowTip = false;
  int32_t tipID = 0;
  int32_t corCount = 0;
  std::vector<Ref<Item>> currentPreCombine;
  Vec3 vDirection{};  ///< on-screen direction `tipItem` moves in (y upwards)
  CombineType currentCombineType = CombineType::LShape;
  Ref<Item> tipItem;
  bool changeTipAI = false;
  int32_t maxRow = 0, maxCol = 0;

  void Awake() override;
  void OnDestroy() override;

  Item* TipItem() const { return tipItem.get(); }
  /// The search. The caller starts it; without a move finder in the scene it ends at once.
  static Routine CheckPossibleCombines();
  /// One scan of the current field: true when a move was found (and its hint started).
  bool Scan();
  /// The first 2 x 2 square of one colour, when a pattern rewards that shape.
  std::optional<Combine> GetMarmaladeCombines();
  /// The move the finder offers now: `tipItem` and the cell it moves to; false when none.
  bool OfferedMove(int32_t& col, int32_t& row, int32_t& dCol, int32_t& dRow) const;
  /// The move a scan finds now, without showing a hint or touching the one on show (the bot
  /// asks this instead of waiting out the search's delay); false when there is none.
  bool FindMove(int32_t& col, int32_t& row, int32_t& dCol, int32_t& dRow);

 private:
  bool CheckColorCondition(const Square* sq, int32_t color) const;
  /// Reads the colour every cell offers to a match into `keys_`, once per scan.
  void ReadColors(const FieldBoard& field);
  /// The colour the cell at (c, r) offers to a match; kNoColor off the field or for none.
  int32_t ColorAt(int c, int r) const {
    return c >= 0 && r >= 0 && c < maxCol && r < maxRow ? keys_[c + r * maxCol] : kNoColor;
  }
  /// The cells near (c, r) that offer `color`, one bit per offset of a 5 x 5 window.
  uint32_t Partners(int c, int r, int32_t color) const;
  bool CheckSquare(Square* sq, int32_t color, bool moveThis);
  /// The square at `offset` from `t` along a straight line, walls considered; null past one.
  Square* GetSquare(Square* t, int dCol, int dRow) const;
  /// The templates skip, by `partners`, those with a cell that lacks the colour.
  bool LineTemplates(Square* t, int32_t color, uint32_t partners);
  bool SquareTemplates(Square* t, int32_t color, uint32_t partners);
  bool CheckMatrix(Square* t, const int (&cells)[9], int32_t color, int moverCell);
  bool CrossTemplate(Square* t, int32_t color, uint32_t partners);
  bool BonusPairTemplate(Square* t);
  bool MulticolorFallback();
  /// Whether the pattern matcher makes a bonus of a 2 x 2 square (asked once per scan).
  bool SquareRewarded(const std::vector<Item*>& square);
  void SucceedWith(Item* mover, Vec3 direction);
  void ShowTip(const std::vector<Ref<Item>>& items);
  Routine ShowTipCor(std::vector<Ref<Item>> items);
  static Routine Search(Ref<AI> self);
  static bool AnyMoving(const LevelManager& lm);

  static constexpr int32_t kNoColor = INT32_MIN;
  /// Per cell, the colour that passes `CheckColorCondition`: the templates test it before they
  /// walk squares, which rules out most of them without touching a square or a piece.
  std::vector<int32_t> keys_;
  int squareRewarded_ = -1;  ///< -1 not asked yet in this scan
  bool quiet_ = false;       ///< a scan for FindMove: found moves are not shown
};

}  // namespace cascade
