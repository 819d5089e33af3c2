#pragma once
// The layer list of a block template.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class Square;

/// On the root of a block template ("Blocks/<type name>"): the templates of the successive
/// layers of that block type, bottom first. Each entry names an object of the template by its
/// path from the root; that object carries the layer's `Square` component and its picture.
class LayeredBlock : public Component {
 public:
  std::vector<Ref<Square>> layers;

  void Read(RecordReader& r, TemplateContext& ctx) override;
};

}  // namespace cascade
