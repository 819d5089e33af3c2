#pragma once
// The colour of a piece and the sprites that show it.
#include <cstdint>
#include <memory>
#include <vector>

#include "items/LevelSpriteSet.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class Item;
class Sprite;
class SpriteRenderer;

/// Holds a piece's colour index and paints the sprite of that index from the set of the level
/// being played (the first set on levels without one of their own).
class IColorableComponent : public Component {
 public:
  /// Colours handed to pieces that take part in no match start here, above every colour index.
  static constexpr int32_t kIdentityHashBase = 1 << 20;

  int32_t color = 0;
  std::vector<LevelSpriteSet> Sprites;
  std::shared_ptr<Sprite> randomEditorSprite;
  /// Painted when the component's own object has no renderer.
  Ref<SpriteRenderer> directSpriteRenderer;
  bool RandomColorOnAwake = false;

  IColorableComponent();

  void Awake() override;
  void OnEnable() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

  /// Ignores colours outside the current sprite set; otherwise stores `c` (not on a multicolour
  /// piece), paints its sprite and tells every colour receiver of the piece.
  void SetColor(int32_t c);
  /// A random colour that avoids lines at the owning piece's square.
  void RandomizeColor();
  /// The sprite set for level `level`.
  const std::vector<std::shared_ptr<Sprite>>& GetSprites(int32_t level) const;
  /// Sprite `color` of that set, or null.
  std::shared_ptr<Sprite> GetSprite(int32_t level, int32_t color) const;
  /// The set of the level being played.
  const std::vector<std::shared_ptr<Sprite>>& CurrentSprites() const;
  /// A number no other component and no colour index shares.
  int32_t IdentityHash() const { return identityHash_; }

 private:
  Item* OwnerItem() const;
  int32_t identityHash_;
};

}  // namespace cascade
