#pragma once
// The target logic object of a level in play, created by kind name.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "targets/SubTargetContainer.h"

namespace cascade {

class Item;
class LevelData;
class SceneObject;
class Square;

/// Target logic of a level: receives destruction reports and prepares its sub-targets. Whether a
/// target is reached is decided by the level's target counters, not here.
class Target {
 public:
  int32_t amount = 0;
  int32_t destAmount = 0;
  std::vector<SubTargetContainer> subTargetContainers;
  std::string description;

  /// Every kind hears of every destroyed target marker for its lifetime.
  Target();
  Target(const Target& o);
  Target& operator=(const Target& o) = default;
  virtual ~Target();

  /// Kind name ("JellyBlock").
  virtual std::string GetName() const = 0;
  /// Prepares the sub-targets; called once at level load when there is at least one.
  virtual void InitTarget(const LevelData& levelData) = 0;
  virtual bool IsTargetReachedSublevel() const { return amount < 1; }
  virtual bool IsTotalTargetReached() const { return amount < 1; }
  virtual bool IsIngredientRequire() const { return false; }
  /// Member-wise copy.
  virtual std::unique_ptr<Target> DeepCopy() const = 0;
  /// A target marker's object was destroyed.
  virtual void DestroyEvent(SceneObject* /*obj*/) {}

  // ---- Reports, forwarded to every counter of the level being played ----
  static void CheckItems(const std::vector<Item*>& items);
  static void CheckSquare(const std::vector<Square*>& squares);
  static void CheckSquares(const std::vector<Square*>& squares);

  using Factory = std::function<std::unique_ptr<Target>()>;
  /// Creates the kind registered under `name`, or nothing for a name outside the registry.
  static std::unique_ptr<Target> Create(const std::string& name);
  static bool IsKnownKind(const std::string& name);
  /// Adds or replaces a kind.
  static void Register(const std::string& name, Factory factory);
};

}  // namespace cascade
