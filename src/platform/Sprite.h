#pragma once
// Named sprite assets and their registry. Renderers hold `std::shared_ptr<Sprite>`; two renderers
// show the same sprite exactly when they hold the same pointer, and game rules compare them so.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/SpritePainter.h"

namespace cascade {

/// 9-slice insets in pixels: the parts of a UI panel that keep their size when it stretches.
struct SpriteBorder {
  float left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool operator==(const SpriteBorder&) const = default;
};

/// A named image with its placement values. Drawn sprites are painted from their description on
/// the first call to Pixels(), so code that only compares sprites never paints.
class Sprite {
 public:
  std::string name;
  int width = 0, height = 0;  ///< pixels
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};  ///< 0..1 from the top left
  std::optional<SpriteBorder> border;
  /// A PNG file that replaces the drawn image; the SDL layer loads it, Pixels() does not.
  std::string overrideFile;
  /// The description file this sprite came from (empty for registered and missing sprites).
  std::string sourceFile;

  /// Free for the drawing layer: its uploaded texture and the textureVersion it was made from.
  void* textureCache = nullptr;
  int textureVersion = 0;

  /// Size in world units.
  Vec2 WorldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
  /// The pixels, painted on first use; a change of pixels bumps `textureVersion`. A sprite with an
  /// overrideFile returns its drawn image (at the description's size) or a placeholder.
  const Image& Pixels() const;
  bool IsPainted() const { return painted_; }
  /// Whether this stands in for a sprite that was missing or broken.
  bool IsPlaceholder() const { return placeholder_; }

  static std::shared_ptr<Sprite> FromDescription(std::string name, SpriteDescription description);
  static std::shared_ptr<Sprite> FromImage(std::string name, Image image, float pixelsPerUnit = 100,
                                           Vec2 pivot = {0.5f, 0.5f});
  /// The stand-in for a missing or broken sprite: a magenta and white checker, 64 × 64.
  static std::shared_ptr<Sprite> Placeholder(std::string name);

  /// Called with textureCache when a sprite that holds one is destroyed; the drawing layer sets it
  /// (and clears it before its renderer goes away).
  static void SetTextureReleaser(void (*release)(void* texture));

  Sprite() = default;
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;
  ~Sprite();

 private:
  friend class Sprites;
  std::optional<SpriteDescription> description_;
  mutable Image pixels_;
  mutable bool painted_ = false;
  bool placeholder_ = false;
};

/// The sprite registry. Get(name) finds "Sprites/<name>.json" (one sprite) or an entry of a sheet
/// "Sprites/<sheet>.json" ({"sprites": {"name": {...}}}) in the data roots; a single-sprite file
/// wins over sheet entries. A "Sprites/<name>.png" replaces the drawn image. A missing or broken
/// sprite becomes a visible placeholder and a warning, never an error.
class Sprites {
 public:
  /// The sprite called `name`; the same pointer on every call until Clear().
  static std::shared_ptr<Sprite> Get(const std::string& name);
  /// Adds or replaces a sprite made at run time. Replacing keeps the pointer (renderers holding
  /// it see the new pixels) and bumps its textureVersion.
  static std::shared_ptr<Sprite> Register(const std::string& name, Image image,
                                          float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f});
  /// Forgets every sprite and the sheet index (tests, a change of data roots). Problems are
  /// written to the log ("sprites"), one line each naming the sprite, the file and the field.
  static void Clear();
};

}  // namespace cascade
