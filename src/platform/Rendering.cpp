/*
 * Turns renderer and mask fields into sorting values, world rectangles and mask decisions, and
 * fills those fields from records. One process-wide list of layer names backs every sorting value:
 * a layer's index is its value, looked up by name on each call. Sprites and masks share one
 * rectangle calculation, so equal settings cover equal areas.
 */
#include "platform/Rendering.h"

#include <cmath>
#include <utility>

#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"

namespace cascade {

namespace {

std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names{"Default", "Background", "Field",   "Square",     "Block",
                                        "Item",    "Item mask",  "Effects", "Foreground", "UI"};
  return names;
}

// The world rectangle of a sprite drawn at `t`: `size` when set, else the sprite's own size,
// placed by the sprite's pivot (from the top left) and stretched by the lossy scale. A mirrored
// axis (flip or negative scale) mirrors the pivot.
Rect SpriteRect(const Transform& t, const Sprite* sprite, Vec2 size, bool flipX, bool flipY) {
  Vec2 s = size != Vec2{} ? size : sprite ? sprite->WorldSize() : Vec2{};
  Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
  Vec3 scale = t.lossyScale();
  // A flip and a negative scale on the same axis cancel out. With pivot.x 0.25, flipX and scale.x
  // 2, a sprite 1 wide has w = 2 and pivot.x 0.75, so its left edge is at p.x - 1.5.
  if (flipX != (scale.x < 0)) pivot.x = 1 - pivot.x;
  if (flipY != (scale.y < 0)) pivot.y = 1 - pivot.y;
  float w = s.x * std::fabs(scale.x), h = s.y * std::fabs(scale.y);
  Vec3 p = t.position();
  // The pivot counts down from the top but y grows upward, hence 1 - pivot.y: with p.y 10, h 2 and
  // pivot.y 0.25 the rectangle spans 8.5 to 10.5.
  return {p.x - pivot.x * w, p.y - (1 - pivot.y) * h, w, h};
}

}  // namespace

int SortingLayers::ValueOf(const std::string& name) {
  const auto& names = LayerNames();
  // Stays 0, the first layer, when the list holds no "Default".
  int fallback = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
    if (names[i] == "Default") fallback = static_cast<int>(i);
  }
  return fallback;
}

const std::vector<std::string>& SortingLayers::Names() {
  return LayerNames();
}

// Values already obtained from ValueOf are not updated; they must be looked up again after this.
void SortingLayers::Set(std::vector<std::string> names) {
  LayerNames() = std::move(names);
}

void Renderer::Read(RecordReader& r, TemplateContext&) {
  r.Read("sortingLayerName", sortingLayerName);
  r.Read("sortingOrder", sortingOrder);
  r.Read("color", color);
  ReadEnumField(r, "maskInteraction", maskInteraction,
                {"None", "VisibleInsideMask", "VisibleOutsideMask"});
}

Rect SpriteRenderer::Bounds() const {
  return SpriteRect(transform(), sprite.get(), size, flipX, flipY);
}

void SpriteRenderer::Read(RecordReader& r, TemplateContext& ctx) {
  Renderer::Read(r, ctx);
  ReadSpriteField(r, "sprite", sprite);
  r.Read("flipX", flipX);
  r.Read("flipY", flipY);
  r.Read("size", size);
}

Rect SpriteMask::Bounds() const {
  // A mask has no flip flags, but a negative scale still mirrors its pivot.
  return SpriteRect(transform(), sprite.get(), size, false, false);
}

bool SpriteMask::Affects(int layerValue, int order) const {
  if (!isCustomRangeActive) return true;
  std::pair<int, int> key{layerValue, order};
  std::pair<int, int> back{SortingLayers::ValueOf(backSortingLayerName), backSortingOrder};
  std::pair<int, int> front{SortingLayers::ValueOf(frontSortingLayerName), frontSortingOrder};
  // Pairs compare by layer first, then order. From back (2, 5) to front (3, 0), the key (2, 6) is
  // inside and (2, 5) is not; equal ends match nothing.
  return back < key && key <= front;
}

void SpriteMask::Read(RecordReader& r, TemplateContext&) {
  ReadSpriteField(r, "sprite", sprite);
  r.Read("size", size);
  r.Read("isCustomRangeActive", isCustomRangeActive);
  r.Read("frontSortingLayerName", frontSortingLayerName);
  r.Read("backSortingLayerName", backSortingLayerName);
  r.Read("frontSortingOrder", frontSortingOrder);
  r.Read("backSortingOrder", backSortingOrder);
}

void TextRenderer::Read(RecordReader& r, TemplateContext& ctx) {
  Renderer::Read(r, ctx);
  r.Read("text", text);
  r.Read("fontSize", fontSize);
  r.Read("bold", bold);
  r.Read("outlineColor", outlineColor);
  r.Read("outlineWidth", outlineWidth);
  ReadEnumField(r, "alignment", alignment, {"Left", "Center", "Right"});
}

}  // namespace cascade
