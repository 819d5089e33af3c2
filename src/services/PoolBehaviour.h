#pragma once
// The mark the pool puts on each of its copies.
#include <string>

#include "platform/Component.h"

namespace cascade {

/// Added by the pool to every copy it makes; `name` is the template the copy was made from.
class PoolBehaviour : public Component {
 public:
  std::string name;  ///< the pool key (hides the object's name on purpose)
};

}  // namespace cascade
