#pragma once
// The authoring rank of a block type.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Record.h"

namespace cascade {

/// On a block template: the rank the level editor sorts a cell's layers by. Play ignores it.
class BindLayer : public Component {
 public:
  int32_t order = 0;

  void Read(RecordReader& r, TemplateContext&) override { r.Read("order", order); }
};

}  // namespace cascade
