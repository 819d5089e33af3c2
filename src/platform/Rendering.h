#pragma once
// Drawing as data: sprite renderers, masks and world-space text. The front end reads these;
// nothing here draws.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

namespace cascade {

/// The ordered list of drawing layers. Renderers sort by layer, then by order within it.
class SortingLayers {
 public:
  /// The layer's place in the order; unknown names sort with "Default".
  static int ValueOf(const std::string& name);
  static const std::vector<std::string>& Names();
  /// Replaces the order (data may define more layers).
  static void Set(std::vector<std::string> names);
};

/// How a renderer meets sprite masks.
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

/// Base of things drawn in the world: a sorting key, a tint.
class Renderer : public Component {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  Color color = Color::White();
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

  int sortingLayerValue() const { return SortingLayers::ValueOf(sortingLayerName); }
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

/// Draws a sprite at its object's transform.
class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  bool flipX = false, flipY = false;
  /// When set (world units), the sprite is stretched to this size instead of its own.
  Vec2 size{};

  /// The world-space rectangle the sprite covers (ignores rotation).
  Rect Bounds() const;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

/// Limits where renderers with a mask interaction are visible: inside the sprite's rectangle.
/// With a custom range it affects only renderers whose sorting key lies in (back, front].
class SpriteMask : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  Vec2 size{};  ///< world units; zero means the sprite's own size
  bool isCustomRangeActive = false;
  std::string frontSortingLayerName = "Default", backSortingLayerName = "Default";
  int frontSortingOrder = 0, backSortingOrder = 0;

  Rect Bounds() const;
  /// Whether this mask applies to a renderer with the given sorting key.
  bool Affects(int layerValue, int order) const;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

enum class TextAlignment { Left, Center, Right };

/// Text drawn in the world (floating scores, counters on pieces).
class TextRenderer : public Renderer {
 public:
  std::string text;
  float fontSize = 0.4f;  ///< world units of line height
  bool bold = true;
  Color outlineColor = Color::Clear();
  float outlineWidth = 0;  ///< pixels at the reference resolution
  TextAlignment alignment = TextAlignment::Center;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

}  // namespace cascade
