#pragma once
// The target logic object of a level in play, created by kind name.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "targets/SubTargetContainer.h"

namespace cascade {

class LevelData;

/// Target logic of a level: receives destruction reports and prepares its sub-targets. Whether a
/// target is reached is decided by the level's target counters, not here.
class Target {
 public:
  int32_t amount = 0;
  int32_t destAmount = 0;
  std::vector<SubTargetContainer> subTargetContainers;
  std::string description;

  virtual ~Target() = default;

  /// Kind name ("JellyBlock").
  virtual std::string GetName() const = 0;
  /// Prepares the sub-targets; called once at level load when there is at least one.
  virtual void InitTarget(const LevelData& levelData) = 0;
  virtual bool IsTargetReachedSublevel() const { return amount < 1; }
  virtual bool IsTotalTargetReached() const { return amount < 1; }
  virtual bool IsIngredientRequire() const { return false; }
  /// Member-wise copy.
  virtual std::unique_ptr<Target> DeepCopy() const = 0;

  using Factory = std::function<std::unique_ptr<Target>()>;
  /// Creates the kind registered under `name`, or nothing for a name outside the registry.
  static std::unique_ptr<Target> Create(const std::string& name);
  static bool IsKnownKind(const std::string& name);
  /// Adds or replaces a kind.
  static void Register(const std::string& name, Factory factory);
};

}  // namespace cascade
