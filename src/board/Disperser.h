#pragma once
// The visual of a spawner cell: a dispenser showing the icons of what it produces.
#include <memory>
#include <string>
#include <vector>

#include "level/SingleSpawn.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class Animator;
class SceneObject;
class Sprite;
class SpriteRenderer;
class Transform;

/// Shows a spawner's products: one icon for a single product, the first twice and the second
/// beside it for two. Turned towards the flow by `SetRotation`; `Animate` plays the throw.
class Disperser : public Component {
 public:
  /// Sprite of the dispenser body.
  static constexpr const char* kBodySprite = "spawner";

  Ref<SpriteRenderer> SpawnItemRenderer;    ///< first product icon
  Ref<SpriteRenderer> SpawnItemRenderer_1;  ///< second place of the first icon
  Ref<SpriteRenderer> SpawnItemRenderer_2;  ///< second product icon
  /// Icons of the products: product k (k >= 1) shows entry k - 1.
  std::vector<std::shared_ptr<Sprite>> SpawnersSprite;
  Transform* MainObject = nullptr;  ///< the part that is turned
  Ref<Animator> _animator;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;

  void SetSpawnRenderer(const SingleSpawn& spawnersType);
  void SetRotation(RotationType type);
  void Animate();

  /// Degrees the visual is turned for `type` (about the view axis).
  static float RotationOf(RotationType type);
  /// The product icons in product order, by the shared sprite names.
  static std::vector<std::string> DefaultIconNames();
  /// A dispenser built in code under `parent`: body, three icon places and the default icons.
  static Disperser* Build(SceneObject* parent);

 private:
  /// Finds the parts by name when the template did not name them.
  void FindParts();
};

}  // namespace cascade
