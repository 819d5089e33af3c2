#pragma once
// Spawner records of an entry cell.
#include <cstdint>
#include <string>

#include "platform/Math.h"
#include "platform/Record.h"

namespace cascade {

/// Special kinds a spawner can produce.
enum class Spawners : int32_t {
  None = 0,
  SpiralBlock = 1,
  TimeBomb = 2,
  Ingredient = 3,
  HORIZONTAL_STRIPED = 4,
  VERTICAL_STRIPED = 5,
  MARMALADE = 6,
  MULTICOLOR = 7,
};

/// Orientation of a spawner's visual.
enum class RotationType : int32_t { Top = 0, Bottom = 1, Left = 2, right = 3 };

/// Which of the two ingredient kinds a spawner may produce; the weights are stored, not used.
struct IngredientSpawner {
  bool Ingredient_01 = false;
  bool Ingredient_02 = false;
  float Ingredient_01_persentage = 0;
  float Ingredient_02_persentage = 0;
  void Read(RecordReader& r);
};

/// A spawner on an entry cell: up to two special kinds, each with its probability per piece.
struct SingleSpawn {
  std::string SpawnId;
  Vec2Int position;
  Vec2 direction;
  float SpawnPersentage = 0;    ///< probability (0 … 1) of `SpawnersType`
  float SpawnPersentage_2 = 0;  ///< probability (0 … 1) of `SpawnersType_2`
  IngredientSpawner IngredentSpawner_01;
  IngredientSpawner IngredentSpawner_02;
  Spawners SpawnersType = Spawners::None;
  Spawners SpawnersType_2 = Spawners::None;
  RotationType rotationType = RotationType::Top;

  /// Key of the first kind when its probability is 0, and what its probability is lowered by
  /// otherwise, so that the two keys differ unless the data makes them equal.
  static constexpr float kFirstKeyOffset = 0.0001f;
  /// The draw keys: the second kind is drawn below `key2`, the first below `key1 + key2`.
  void DrawKeys(float& key1, float& key2) const {
    key1 = SpawnPersentage == 0 ? kFirstKeyOffset : SpawnPersentage - kFirstKeyOffset;
    key2 = SpawnPersentage_2;
  }
  void Read(RecordReader& r);
};

}  // namespace cascade
