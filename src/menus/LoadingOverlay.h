#pragma once
// The overlay shown while the map scene loads.
#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class SceneObject;

/// Takes the popup mascot into its holder and starts its loading pose when shown.
class LoadingOverlay : public Component {
 public:
  Ref<SceneObject> holder;  ///< where the mascot stands; the overlay itself when unset

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void OnEnable() override;
};

}  // namespace cascade
