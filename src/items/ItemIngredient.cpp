#include "items/ItemIngredient.h"

#include <random>

#include "platform/Animator.h"
#include "platform/Random.h"

namespace cascade {

void ItemIngredient::OnActivatedAnimator() {
  Animator* a = anim.get();
  if (!a) return;
  a->SetBool("ingredient_idle", true);
  // Ingredients side by side wobble out of step.
  a->SetFloat("ingredient_offset",
              std::uniform_real_distribution<float>(0.f, 1.f)(Random::Engine()));
}

}  // namespace cascade
