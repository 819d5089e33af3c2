#pragma once
// The bolt a colour bomb sends to each piece it takes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class Sprite;
class SpriteRenderer;

/// A jagged chain of glowing segments between two points with a spark at the far end. The
/// joints jump to new places a few times a second and the bolt fades over its lifetime; its
/// owner destroys it afterwards.
class Lightning : public Component {
 public:
  static constexpr int32_t kMaxSegments = 32;
  int32_t segments = 6;
  float width = 0.16f;           ///< world units
  float jitter = 0.18f;          ///< largest sideways offset of a joint, world units
  float flickerSeconds = 0.05f;  ///< how long the joints keep their places
  float lifetime = 0.5f;         ///< seconds until fully faded
  float sparkSize = 0.7f;        ///< world units
  std::string sortingLayerName = "Effects";
  std::shared_ptr<Sprite> boltSprite;
  std::shared_ptr<Sprite> sparkSprite;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Update() override;

  /// Stretches the bolt from `from` to `to` (world) and starts it.
  void SetPoints(Vec3 from, Vec3 to);
  Vec3 From() const { return from_; }
  Vec3 To() const { return to_; }

 private:
  void MakeParts();
  void Shape();

  std::vector<Ref<SpriteRenderer>> parts_;
  Ref<SpriteRenderer> spark_;
  Vec3 from_, to_;
  float elapsed_ = 0, sinceShape_ = 0;
};

}  // namespace cascade
