#pragma once
// Sprites drawn by code from small JSON descriptions, so the game needs no binary art.
//
// A description:
//   {"size": [w, h], "ppu": 100, "pivot": [0.5, 0.5], "border": [l, t, r, b],
//    "layers": [LAYER, ...]}
//   size: pixels (required); ppu: pixels per world unit; pivot: 0..1 from the top left;
//   border: optional 9-slice insets in pixels (UI panels stretch between them).
// Layers are painted in order, each over the ones before. A LAYER:
//   {"shape": S,
//    "rect": [x, y, w, h],     pixels, the box the shape fills (default: the whole sprite)
//    "radius": px,             rounded corners of rect and roundrect
//    "rotation": deg,          clockwise about the centre of rect
//    "points": n,              corners of polygon, tips of star
//    "inner": 0..1,            inner radius of star relative to its outer radius
//    "thickness": px,          width of ring, cross, line, crack and stripes
//    "from": [x, y], "to": [x, y]   ends of a line, pixels
//    "seed": n,                crack pattern
//    "count": n, "angle": deg  stripes: number of bands and their direction (0 = horizontal);
//                              crack: number of branches
//    "cells": n,               checker: n × n cells, the top left one filled
//    "fill": COLOR | {"linear": [c1, c2], "angle": deg} | {"radial": [c1, c2]},
//                              linear runs c1 → c2 along angle (0 = left to right, 90 = top to
//                              bottom); radial runs from the centre of rect to its rim
//    "outline": {"width": px, "color": COLOR},   drawn inside the shape's edge
//    "gloss": 0..1,            a soft white highlight over the top half
//    "shadow": {"offset": [dx, dy], "blur": px, "color": COLOR},   the shape's shadow below it
//    "opacity": 0..1}
//   Shapes: rect, roundrect, circle (an ellipse in rect), diamond, triangle, hexagon, star,
//   polygon, heart, drop, ring, cross, line, crack, stripes, checker.
//   COLOR is "#rrggbb", "#rrggbbaa" or [r, g, b, a] with components 0..1.
//   "comment" is allowed anywhere and ignored.
//
// Edges are anti-aliased by evaluating each shape's signed distance per pixel with a one-pixel
// smooth edge. Mistakes raise DataError naming the file and the field.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Record.h"

namespace cascade {

/// The shapes a layer can paint.
enum class SpriteShape {
  Rect,
  RoundRect,
  Circle,
  Diamond,
  Triangle,
  Hexagon,
  Star,
  Polygon,
  Heart,
  Drop,
  Ring,
  Cross,
  Line,
  Crack,
  Stripes,
  Checker
};

/// How a layer is coloured: one colour or a two-colour gradient.
struct SpriteFill {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  Color from = Color::White();
  Color to = Color::White();
  float angle = 0;  ///< degrees, linear only
};

/// A band of colour just inside a shape's edge.
struct SpriteOutline {
  float width = 0;
  Color color = Color::Black();
  void Read(RecordReader& r);
};

/// A soft copy of the shape painted below it.
struct SpriteShadow {
  Vec2 offset{0, 4};
  float blur = 4;
  Color color{0, 0, 0, 0.35f};
  void Read(RecordReader& r);
};

/// One painted layer of a description.
struct SpriteLayer {
  SpriteShape shape = SpriteShape::Rect;
  std::optional<Rect> rect;  ///< nothing: the whole sprite
  float radius = -1;         ///< negative: the shape's default
  float rotation = 0;
  int points = 5;
  float inner = 0.5f;
  float thickness = -1;  ///< negative: the shape's default
  Vec2 from, to;
  int seed = 1;
  int count = -1;  ///< negative: the shape's default
  float angle = 0;
  int cells = 8;
  SpriteFill fill;  ///< white, or dark brown for a crack read without "fill"
  SpriteOutline outline;
  float gloss = 0;
  std::optional<SpriteShadow> shadow;
  float opacity = 1;

  void Read(RecordReader& r);
};

/// A whole sprite description: size, placement values and layers.
struct SpriteDescription {
  int width = 0, height = 0;
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};
  std::optional<std::array<float, 4>> border;  ///< left, top, right, bottom
  std::vector<SpriteLayer> layers;

  void Read(RecordReader& r);
  /// Reads and checks a description; throws DataError naming `file` and the field.
  static SpriteDescription Parse(const nlohmann::json& j, const std::string& file,
                                 const std::string& path = "");
};

/// Paints descriptions into images.
class SpritePainter {
 public:
  static Image Paint(const SpriteDescription& description);
  /// The description of the stand-in for a missing sprite: a magenta and white checker.
  static SpriteDescription Placeholder();
  /// The shape named `name` ("roundrect"), or nothing.
  static std::optional<SpriteShape> ShapeFromName(const std::string& name);
};

}  // namespace cascade
