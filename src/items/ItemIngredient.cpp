/*
 * Gives the ingredient an idle wobble with a random offset and, once it lands, has the level's
 * bottom targets look for arrivals.
 */
#include "items/ItemIngredient.h"

#include <random>

#include "core/LevelManager.h"
#include "level/LevelData.h"
#include "platform/Animator.h"
#include "platform/Random.h"
#include "targets/TargetCounter.h"

namespace cascade {

void ItemIngredient::OnActivatedAnimator() {
  Animator* a = anim.get();
  if (!a) return;
  a->SetBool("ingredient_idle", true);
  // Ingredients side by side wobble out of step.
  a->SetFloat("ingredient_offset",
              std::uniform_real_distribution<float>(0.f, 1.f)(Random::Engine()));
}

// The piece does not test its own row; that is left to the ReachBottom counters, and without a
// current level nothing happens.
void ItemIngredient::OnStopFall() {
  const LevelData* level = LevelManager::CurrentLevel();
  if (!level) return;
  for (const auto& counter : level->GetTargetsByAction(CollectingTypes::ReachBottom))
    if (counter) counter->CheckBottom();
}

}  // namespace cascade
