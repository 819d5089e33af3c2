#pragma once
// One live target of the level being played.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "targets/TargetContainer.h"
#include "targets/TargetLevel.h"

namespace cascade {

class LevelData;
class TargetGUI;

/// A live target: what still has to be collected for one entry of the level's target list.
/// Built when the level is loaded, before its fields exist; block targets counted from the level
/// then grow by one for every block layer of their type that the fields create.
class TargetCounter {
 public:
  std::string targetTemplate;  ///< first template of the container, by resource path
  int32_t count = 0;           ///< the amount still missing
  int32_t preCount = 0;        ///< `count` after construction and after every `changeCount`
  std::string extraObject;     ///< the target's icon; empty when it has none
  std::vector<std::string> extraObjects;  ///< every sprite that counts for this target
  int32_t color = -1;
  TargetGUI* TargetGui = nullptr;  ///< heads-up display slot, bound in play
  std::optional<TargetContainer> targetLevel;
  CollectingTypes collectingAction = CollectingTypes::Destroy;
  bool NotFinishUntilMoveOut = false;
  TargetObject entry;  ///< the level target list entry this counter was built from
  /// `Spread` only: squares that can take jelly, refreshed by each board count.
  int32_t countALlsquares = 0;

  /// `level` supplies the star thresholds of a star target counting score; none means
  /// `LevelData::THIS`.
  TargetCounter(std::string templ, int32_t count_, const std::vector<SpriteObject>& sprites,
                int32_t color_, std::optional<TargetContainer> container,
                bool notFinishUntilMoveOut, TargetObject entry_, const LevelData* level = nullptr);
  virtual ~TargetCounter() = default;

  virtual bool IsTargetReachedSublevel();
  virtual bool IsTotalTargetReached();

  /// `count` and `preCount` become max(`count` + delta, 0); reaching 0 or less tells
  /// `OnCountDepleted`.
  void changeCount(int32_t delta);
  /// With `game` false a recount from the board; with `game` true the amount shown on screen.
  int32_t GetCount(bool game);
  /// The goal, from the list or counted from the board (`CountFromBoard`).
  int32_t GetCountForSquares(bool subLevel);

  const std::string& GetTargetName() const;
  bool IsTargetStars() const { return GetTargetName() == "Stars"; }
  int32_t GetSavecount() const { return Savecount; }
  bool ShowsScores() const { return showScores; }

  /// Board counts, supplied by the board once fields exist: for `Destroy` and `Clear` the sprite
  /// match count of the target markers (of the current field only when asked), for `Spread` the
  /// squares not showing jelly yet (the hook also refreshes `countALlsquares`). Without it there
  /// is no board and the count is 0.
  static inline std::function<int32_t(TargetCounter&, bool currentFieldOnly)> CountFromBoard;
  /// For the current field: nothing when its ingredients are not placed by the level, else
  /// whether no ingredient is left on it.
  static inline std::function<std::optional<bool>()> FieldIngredientsGone;
  /// Called when a count reaches 0 or less; the session runs its win/lose check when the board
  /// is not busy.
  static inline std::function<void(TargetCounter&)> OnCountDepleted;

 private:
  int32_t Savecount = 0;
  bool showScores = false;
};

}  // namespace cascade
