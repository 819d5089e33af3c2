#pragma once
// The score bar of the game screen: it fills towards the third star's score and lights a star
// at each threshold.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class UIImage;

/// Builds its bar under its own object (named "ProgressBar", with the star icons under its child
/// "Stars") and follows `LevelManager::Score`; reached as `Instance`.
class ProgressBarScript : public Component {
 public:
  static inline ProgressBarScript* Instance = nullptr;
  float width = 560, height = 18;

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
  /// A new level: the bar starts empty and the stars move to the level's thresholds.
  void InitBar();
  /// The part of the bar filled now, 0 … 1.
  float Filled() const;

 private:
  Ref<UIImage> fill_;
  std::vector<Ref<UIImage>> stars_;
};

}  // namespace cascade
