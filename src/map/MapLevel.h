#pragma once
// One level marker on the map: its number, stars, lock and the way it answers the pointer.
#include <cstdint>
#include <string>
#include <vector>

#include "map/MapTypes.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class SceneObject;
class TextRenderer;

class MapLevel : public Component {
 public:
  Vec3 _originalScale{1, 1, 1};
  bool _isScaled = false;
  float OverScale = 1.05f;
  float ClickScale = 0.95f;
  int32_t Number = 0;
  bool IsLocked = false;
  Ref<SceneObject> Lock;
  Ref<SceneObject> PathPivot;
  /// A scene loaded when the character arrives here; empty for none.
  std::string SceneName;
  int32_t StarsCount = 0;
  Ref<SceneObject> StarsHoster, Star1, Star2, Star3;
  Ref<SceneObject> SolidStarsHoster, SolidStars0, SolidStars1, SolidStars2, SolidStars3;
  /// Template of the highlight put on the current marker.
  std::string idleEffect;
  /// The number drawn on the marker.
  Ref<TextRenderer> NumberText;

  void SetNumber(int32_t number);
  void UpdateState(int32_t starsCount, bool isLocked);
  void UpdateStars(int32_t starsCount);
  void UpdateStarsType(StarsType starsType);
  /// Shows or hides both kinds of star pictures (stars off on the map).
  void ShowStars(bool shown, StarsType starsType);
  /// Replaces any highlight on the map with a new one on this marker.
  void SetEffect();
  /// Where the character stands on this marker.
  Vec3 PivotPosition() const;

  // The pointer, as routed by the map (only while clicks are enabled).
  void OnPointerEnter();
  void OnPointerExit();
  void OnPointerDown();
  void OnPointerUp();
  /// A release over the marker that was pressed.
  void OnClick();

  void Awake() override;
  void OnDisable() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

 private:
  void ScaleBy(float factor);
  void Restore();
  static inline std::vector<Ref<SceneObject>> highlights_;
};

}  // namespace cascade
