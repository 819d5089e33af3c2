#pragma once
// The flying pieces a marmalade piece launches when it goes off.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ItemsTypes.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class IMarmaladeTargetable;
class Item;
class ItemMarmalade;
class SceneObject;
class Sprite;
class SpriteRenderer;
class Square;

/// The filter every list of marmalade candidates passes.
struct MarmaladeUtils {
  /// Keeps the entries that exist, are not marked by another flight, are not `own` (the
  /// flight's marmalade piece) and whose piece, if any, is not being destroyed.
  static std::vector<IMarmaladeTargetable*> MarmaladeCondition(
      const std::vector<IMarmaladeTargetable*>& list, const SceneObject* flight, const Item* own);
};

/// One flying piece: a child of a marmalade piece that rests hidden on it. Launched, it lifts
/// off, hovers over the field, picks a target that no other flight has marked, flies to it on
/// an arc with a trail behind it and hits it. A flight that finds no target for
/// kGiveUpSeconds lands on the square below it instead of searching for ever.
class MarmaladeFly : public Component {
 public:
  static constexpr float kSearchStep = 0.01f;
  static constexpr float kGiveUpSeconds = 1.f;
  static constexpr float kFlightSeconds = 0.4f;
  static constexpr float kHoverRadius = 3.f;
  static constexpr float kLiftScale = 1.5f;
  static constexpr float kFlightScale = 1.2f;
  /// Sideways bend of the flight, as a share of its length.
  static constexpr float kArcBend = 0.35f;
  static constexpr int32_t kTrailDots = 8;
  static constexpr float kExplosionSeconds = 1.f;
  static constexpr const char* kLandClip = "destroyPackage";
  static constexpr const char* kFlightLayer = "Effects";
  static constexpr int32_t kFlightOrder = 10;

  std::string explosionTemplate;   ///< effect where the flight lands
  std::function<void()> callback;  ///< runs when a target is reached
  bool reachedTarget = false;
  /// Kind a simple or multicolour target becomes before it goes off; NONE destroys it as it is.
  ItemsTypes nextItemType = ItemsTypes::NONE;
  bool setJelly = false;  ///< the target's square gets a jelly layer
  /// Positions the level gives (column, row), tried first in order.
  std::vector<Vec2Int> targets;
  float animationTime = 0.3f;  ///< each leg of the lift-off, seconds
  Vec3 pos, scale{1, 1, 1};    ///< rest pose relative to the marmalade piece
  float rot = 0;
  int32_t originSortingOrder = 3;
  Vec3 startDirection{0, -0.6f, 0};  ///< the lift-off's first leg goes against it
  std::shared_ptr<Sprite> trailSprite;
  float trailSize = 0.35f;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  /// The marmalade piece this flight belongs to.
  ItemMarmalade* thisItem() const;
  /// The chosen target: a piece or a square; null while there is none.
  IMarmaladeTargetable* TargetItem() const;
  void SetTarget(IMarmaladeTargetable* target);

  /// Starts the lift-off (`v` is not used).
  void SetDirection(Vec3 v);
  /// Shows the trail, draws the flight above the board and takes the level-given targets.
  void StartFly();
  /// One search of the candidate cascade; may set TargetItem().
  void FindTarget();
  /// Whether the target is still there; when not, the flight forgets it and searches again.
  bool CheckTargetUpdate(float f);
  /// The hit at the end of the flight.
  void ReachItem();
  /// Back on the piece, hidden, at the rest pose.
  void Rest();
  /// Whether the flight is on its way (launched and not landed).
  bool Flying() const { return flying_; }

 private:
  Routine FlyRoutine();
  /// The square under the flight, the landing place of a flight without a target.
  Square* SquareBelow() const;
  void ShowFlight(bool show);
  /// The trail's dots along the places it kept: only a picture shows them, so a drawn frame asks.
  void PlaceTrail();
  std::vector<IMarmaladeTargetable*> Candidates() const;

  Ref<ItemMarmalade> owner_;
  Ref<Item> targetPiece_;
  Ref<Square> targetSquare_;
  Ref<SpriteRenderer> renderer_;
  std::string restLayer_;
  std::vector<Ref<SpriteRenderer>> trail_;
  std::vector<Vec3> trailPoints_;
  ItemsTypes templateNextItemType_ = ItemsTypes::NONE;
  bool flying_ = false;
  unsigned long trailHook_ = 0;  ///< the world's BeforeDraw hook while flying, else 0
};

}  // namespace cascade
