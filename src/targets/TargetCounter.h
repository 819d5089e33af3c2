#pragma once
// One live target of the level being played.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "targets/TargetContainer.h"
#include "targets/TargetLevel.h"

namespace cascade {

class Item;
class LevelData;
class SceneObject;
class Sprite;
class Square;
class SpriteRenderer;
class TargetGUI;

/// A live target: what still has to be collected for one entry of the level's target list.
/// Built when the level is loaded, before its fields exist; block targets counted from the level
/// then grow by one for every block layer of their type that the fields create. Destroyed target
/// objects are reported to it; it flies their picture to its slot and counts them on landing.
class TargetCounter : public std::enable_shared_from_this<TargetCounter> {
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

  /// `count` and `preCount` become max(`count` + delta, 0); reaching 0 or less with the board at
  /// rest runs the session's win/lose check.
  void changeCount(int32_t delta);
  /// With `game` false a recount from the board; with `game` true the amount shown on screen.
  int32_t GetCount(bool game);
  /// The goal, from the list or counted from the board.
  int32_t GetCountForSquares(bool subLevel);

  // ---- Reports of destroyed and arrived objects ----
  virtual void CheckTarget(const std::vector<Item*>& items);
  virtual void CheckTarget(const std::vector<Square*>& squares, bool afterDestroy);
  /// Collects the target pieces resting on the current field's bottom row.
  void CheckBottom();
  /// A target object was destroyed or arrived: one collect flight per picture, landing lowers
  /// the count. The sprite is not consulted.
  void OnCheckTarget(SceneObject* obj, const std::shared_ptr<Sprite>& sprite);

  void BindGUI(TargetGUI* slot);
  const std::string& GetTargetName() const;
  bool IsTargetStars() const { return GetTargetName() == "Stars"; }
  int32_t GetSavecount() const { return Savecount; }
  bool ShowsScores() const { return showScores; }
  /// How many of the object's pictures are sprites of this target.
  int32_t SpriteMatchCount(SceneObject& obj) const;
  bool IsTargetSprite(const std::string& spriteName) const;

 private:
  int32_t SpriteMatchCount(const std::vector<SpriteRenderer*>& renderers) const;
  int32_t GetSquareSpreadCount(bool subLevel);
  int32_t CountMarkers(bool currentFieldOnly) const;

  int32_t Savecount = 0;
  bool showScores = false;
};

}  // namespace cascade
