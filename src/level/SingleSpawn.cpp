/*
 * Fills spawner records key by key from a RecordReader; each SingleSpawn also reads its two
 * ingredient records as nested values.
 */
#include "level/SingleSpawn.h"

#include "level/ReadHelpers.h"

namespace cascade {

void IngredientSpawner::Read(RecordReader& r) {
  r.Read("Ingredient_01", Ingredient_01);
  r.Read("Ingredient_02", Ingredient_02);
  r.Read("Ingredient_01_persentage", Ingredient_01_persentage);
  r.Read("Ingredient_02_persentage", Ingredient_02_persentage);
}

void SingleSpawn::Read(RecordReader& r) {
  r.Read("SpawnId", SpawnId);
  r.Read("position", position);
  r.Read("direction", direction);
  r.Read("SpawnPersentage", SpawnPersentage);
  r.Read("SpawnPersentage_2", SpawnPersentage_2);
  r.Read("IngredentSpawner_01", IngredentSpawner_01);
  r.Read("IngredentSpawner_02", IngredentSpawner_02);
  // Both special kinds share this bound, 7. An enumerator appended after MULTICOLOR has to become
  // the bound here, as one after right must for rotationType.
  constexpr int32_t lastSpawner = static_cast<int32_t>(Spawners::MULTICOLOR);
  ReadEnum(r, "SpawnersType", SpawnersType, lastSpawner);
  ReadEnum(r, "SpawnersType_2", SpawnersType_2, lastSpawner);
  ReadEnum(r, "rotationType", rotationType, static_cast<int32_t>(RotationType::right));
}

}  // namespace cascade
