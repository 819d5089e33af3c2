#include "items/ItemPackage.h"

#include "platform/Animator.h"

namespace cascade {

void ItemPackage::OnActivatedAnimator() {
  if (Animator* a = anim.get()) a->SetBool("package_idle", true);
}

}  // namespace cascade
