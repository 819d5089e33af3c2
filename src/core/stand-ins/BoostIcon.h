#pragma once
// Stand-in for the boost button: only its kind; the boosts' own work replaces it.
#include "common/BoostType.h"
#include "platform/Component.h"
#include "platform/Template.h"

namespace cascade {

/// A boost button; the session reads its kind and shows or hides it by level kind.
class BoostIcon : public Component {
 public:
  BoostType type = BoostType::None;
  /// Authored as "boostType": "type" names the component in a template.
  void Read(RecordReader& r, TemplateContext&) override {
    ReadEnumField(r, "boostType", type,
                  {"ExtraMoves", "Packages", "Stripes", "ExtraTime", "Bomb", "MulticolorCandy",
                   "FreeMove", "ExplodeArea", "Marmalade", "None"});
  }
};

}  // namespace cascade
