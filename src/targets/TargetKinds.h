#pragma once
// The six target kinds a level's main target may name.
#include <memory>
#include <string>
#include <vector>

#include "targets/Target.h"

namespace cascade {

/// Pieces of given sprites destroyed; the amount is the sum of the sub-targets.
class CollectItems : public Target {
 public:
  std::string GetName() const override { return "CollectItems"; }
  void InitTarget(const LevelData& levelData) override;
  std::unique_ptr<Target> DeepCopy() const override {
    return std::make_unique<CollectItems>(*this);
  }
};

/// Ingredients brought to the bottom; also counts them per field.
class Ingredients : public Target {
 public:
  std::vector<int32_t> fulledCountPerLevel;  ///< ingredients brought down, one entry per field
  std::string GetName() const override { return "Ingredients"; }
  void InitTarget(const LevelData& levelData) override;
  bool IsIngredientRequire() const override { return true; }
  std::unique_ptr<Target> DeepCopy() const override { return std::make_unique<Ingredients>(*this); }
};

/// Jelly spread over every square; the first sub-target counts the level's jelly cells.
class JellyBlock : public Target {
 public:
  std::string GetName() const override { return "JellyBlock"; }
  void InitTarget(const LevelData& levelData) override;
  std::unique_ptr<Target> DeepCopy() const override { return std::make_unique<JellyBlock>(*this); }
};

/// Solid blocks destroyed; the first sub-target counts cells with a solid block or obstacle.
class SolidBlock : public Target {
 public:
  std::string GetName() const override { return "SolidBlock"; }
  void InitTarget(const LevelData& levelData) override;
  std::unique_ptr<Target> DeepCopy() const override { return std::make_unique<SolidBlock>(*this); }
};

/// The star target: nothing to prepare.
class Stars : public Target {
 public:
  std::string GetName() const override { return "Stars"; }
  void InitTarget(const LevelData&) override {}
  std::unique_ptr<Target> DeepCopy() const override { return std::make_unique<Stars>(*this); }
};

/// Sugar squares destroyed; the first sub-target counts the level's sugar cells.
class SugarSquare : public Target {
 public:
  std::string GetName() const override { return "SugarSquare"; }
  void InitTarget(const LevelData& levelData) override;
  std::unique_ptr<Target> DeepCopy() const override { return std::make_unique<SugarSquare>(*this); }
};

}  // namespace cascade
