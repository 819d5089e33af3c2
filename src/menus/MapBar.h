#pragma once
// The strip over the map: lives with the time to the next one, gems, and the settings button.
// Each count opens its shop; the strip shows only while the map does.
#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class UIText;

/// Template: {"type": "MapBar", "lives": "Lives/Count", "timer": "Lives/Timer",
/// "gems": "Gems/Count"} (paths from the template's root). Buttons send "OpenLifeShop",
/// "OpenGemsShop", "OpenSettings", "OpenDaily" and "OpenWheel" to it.
class MapBar : public Component {
 public:
  Ref<UIText> lives, timer, gems;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void LateUpdate() override;

  /// The life shop opens only while a life is missing; a full stock has nothing to sell.
  static void OpenLifeShop();
  static void OpenGemsShop();
  static void OpenSettings();
  static void OpenDaily();
  static void OpenWheel();
};

}  // namespace cascade
