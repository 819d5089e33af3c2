#include "core/WaitWhileDestroyPipeline.h"

#include <utility>

#include "items/DestroyingPipeline.h"
#include "items/Item.h"

namespace cascade {

WaitWhileDestroyPipeline::WaitWhileDestroyPipeline(const std::vector<Item*>& items, Delays delays) {
  if (DestroyingPipeline* pipeline = DestroyingPipeline::THIS) {
    // The flag outlives this object: the pipeline may finish after the waiter is gone.
    pipeline->DestroyItems(items, std::move(delays), [done = done_] { *done = true; });
    return;
  }
  for (Item* item : items)
    if (item) item->DestroyItem(true, true, nullptr, false);
  *done_ = true;
}

}  // namespace cascade
