#pragma once
// A child picture that follows its piece's colour.
#include <memory>
#include <vector>

#include "items/IColorChangable.h"
#include "platform/Component.h"

namespace cascade {

class Sprite;

/// On a child of a piece: shows sprite `color` of its own list whenever the piece's colour
/// changes.
class NestedColor : public Component, public IColorChangable {
 public:
  std::vector<std::shared_ptr<Sprite>> Sprites;

  void OnColorChanged(int32_t color) override;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

}  // namespace cascade
