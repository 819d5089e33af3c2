#pragma once
// Waiting for one group handed to the destroying pipeline.
#include <memory>
#include <vector>

#include "items/Delays.h"

namespace cascade {

class Item;

/// Hands `items` and `delays` to the destroying pipeline when constructed and keeps waiting
/// until the pipeline reports the group done. With no pipeline in the scene the pieces are
/// destroyed at once, the way the pipeline would, and nothing is waited for.
class WaitWhileDestroyPipeline {
 public:
  WaitWhileDestroyPipeline(const std::vector<Item*>& items, Delays delays);
  bool keepWaiting() const { return !*done_; }

 private:
  std::shared_ptr<bool> done_ = std::make_shared<bool>(false);
};

}  // namespace cascade
