/*
 * Reads sprite descriptions from JSON and paints them into an RGBA image without a graphics
 * library. The Read methods enforce the ranges that painting relies on, such as sizes and counts
 * above zero. Paint lays the layers, first one lowest, over one buffer of premultiplied floats;
 * for each layer a ShapeField answers how far a point is from the shape's edge, and PaintLayer
 * turns that distance into coverage, outline and shadow. Small tiles are sorted by distance first,
 * so exact measuring is spent near edges.
 */
#include "platform/SpritePainter.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace cascade {

namespace {

// Serves both the lookup and the list in the error message. A new shape also needs a case in
// ShapeField::Distance; without one it measures as far away and paints nothing.
constexpr std::pair<const char*, SpriteShape> kShapeNames[] = {
    {"rect", SpriteShape::Rect},         {"roundrect", SpriteShape::RoundRect},
    {"circle", SpriteShape::Circle},     {"diamond", SpriteShape::Diamond},
    {"triangle", SpriteShape::Triangle}, {"hexagon", SpriteShape::Hexagon},
    {"star", SpriteShape::Star},         {"polygon", SpriteShape::Polygon},
    {"heart", SpriteShape::Heart},       {"drop", SpriteShape::Drop},
    {"ring", SpriteShape::Ring},         {"cross", SpriteShape::Cross},
    {"line", SpriteShape::Line},         {"crack", SpriteShape::Crack},
    {"stripes", SpriteShape::Stripes},   {"checker", SpriteShape::Checker},
};

// Also bounds memory: 4096 × 4096 pixels at 16 bytes each make a 256 MiB buffer while painting.
constexpr int kMaxSize = 4096;

Rect ReadRect(RecordReader& r, const char* key, const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 4) r.FailAt(key, "expected [x, y, w, h]");
  for (const auto& v : j)
    if (!v.is_number()) r.FailAt(key, "expected [x, y, w, h]");
  Rect out{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  // Written as a negation so that NaN is refused too. The painter divides by these sizes.
  if (!(out.w > 0 && out.h > 0)) r.FailAt(key, "width and height must be positive");
  return out;
}

SpriteFill ReadFill(RecordReader& r, const nlohmann::json& j) {
  SpriteFill fill;
  if (auto c = ParseColor(j)) {
    // A plain colour fills both stops and leaves `kind` at its default, for which PaintLayer uses
    // `from` alone.
    fill.from = fill.to = *c;
    return fill;
  }
  if (!j.is_object())
    r.FailAt("fill",
             "expected a colour (\"#rrggbb\", \"#rrggbbaa\", [r, g, b, a]) or a gradient "
             "({\"linear\": [c1, c2], \"angle\": deg} or {\"radial\": [c1, c2]})");
  RecordReader fr(j, r.file(), JoinFieldPath(r.path(), "fill"));
  fr.Ignore("comment");
  const char* key = nullptr;
  // Equal answers mean both keys or neither, and both cases are mistakes.
  if (fr.Has("linear") == fr.Has("radial"))
    fr.Fail("expected exactly one of \"linear\", \"radial\"");
  std::vector<Color> stops;
  if (fr.Has("linear")) {
    key = "linear";
    fill.kind = SpriteFill::Kind::Linear;
    fr.Read("angle", fill.angle);
  } else {
    key = "radial";
    fill.kind = SpriteFill::Kind::Radial;
  }
  fr.Read(key, stops);
  if (stops.size() != 2) fr.FailAt(key, "expected two colours [c1, c2]");
  fill.from = stops[0];
  fill.to = stops[1];
  fr.Finish();
  return fill;
}

// --- signed distances, in pixels, negative inside -------------------------------------------

inline float Length(float x, float y) {
  return std::sqrt(x * x + y * y);
}
inline float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Eases from 0 at e0 to 1 at e1 with flat ends; e0 and e1 must differ.
inline float SmoothStep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Outside, the positive excesses form a right triangle; inside, the nearer side counts. For half
// size (10, 5), point (13, 9) gives 3 and 4, so 5; point (8, 0) gives -2 and -5, so -2.
inline float Box(Vec2 q, Vec2 b) {
  float dx = std::fabs(q.x) - b.x, dy = std::fabs(q.y) - b.y;
  return Length(std::max(dx, 0.f), std::max(dy, 0.f)) + std::min(std::max(dx, dy), 0.f);
}

// Distance to an ellipse through a few trig-free refinements of the nearest point on it (accurate
// to a hundredth of a pixel at sprite sizes). Never more than the true distance plus that error,
// which the painter's tile test relies on.
inline float Ellipse(Vec2 q, Vec2 b) {
  // A circle has an exact answer and needs no refinement.
  if (b.x == b.y) return q.Magnitude() - b.x;
  const float px = std::fabs(q.x), py = std::fabs(q.y);
  const float a2b2 = b.x * b.x - b.y * b.y;
  // (tx, ty) is a unit vector naming the point (b.x * tx, b.y * ty) on the ellipse, started at 45
  // degrees. Each round finds the centre of curvature there, (ex, ey), and moves the guess towards
  // where the ray from that centre through q meets the curve.
  float tx = 0.70710678f, ty = 0.70710678f;
  for (int i = 0; i < 3; ++i) {
    float ex = a2b2 * tx * tx * tx / b.x;
    float ey = -a2b2 * ty * ty * ty / b.y;
    float rx = b.x * tx - ex, ry = b.y * ty - ey;
    float qx = px - ex, qy = py - ey;
    // The floor keeps the divisions below finite when q lies on the centre of curvature.
    float r = Length(rx, ry), qq = std::max(Length(qx, qy), 1e-9f);
    tx = Clamp01((qx * r / qq + ex) / b.x);
    ty = Clamp01((qy * r / qq + ey) / b.y);
    float t = std::max(Length(tx, ty), 1e-9f);
    tx /= t;
    ty /= t;
  }
  float d = Length(px - b.x * tx, py - b.y * ty);
  bool inside = (px * px) / (b.x * b.x) + (py * py) / (b.y * b.y) < 1;
  return inside ? -d : d;
}

inline float Rhombus(Vec2 q, Vec2 b) {
  q = {std::fabs(q.x), std::fabs(q.y)};
  // h picks the nearest point of the edge in the first quadrant: -1 is the corner (b.x, 0), 1 is
  // the corner (0, b.y). The sign of s then tells the side of that edge.
  float h = std::clamp(((b.x - 2 * q.x) * b.x - (b.y - 2 * q.y) * b.y) / (b.x * b.x + b.y * b.y),
                       -1.f, 1.f);
  float d = Length(q.x - 0.5f * b.x * (1 - h), q.y - 0.5f * b.y * (1 + h));
  float s = q.x * b.y + q.y * b.x - b.x * b.y;
  return s < 0 ? -d : d;
}

inline float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a, ba = b - a;
  float l2 = Vec2::Dot(ba, ba);
  // A segment without length counts as a point. BuildCrack can make one when two steps are clamped
  // to the same corner.
  float h = l2 > 0 ? Clamp01(Vec2::Dot(pa, ba) / l2) : 0;
  return (pa - ba * h).Magnitude();
}

// The heart of unit height ~1.1 with its tip at the origin, y up.
inline float UnitHeart(Vec2 p) {
  p.x = std::fabs(p.x);
  if (p.y + p.x > 1) return Length(p.x - 0.25f, p.y - 0.75f) - 0.35355339f;
  float a = (p.x) * (p.x) + (p.y - 1) * (p.y - 1);
  float m = 0.5f * std::max(p.x + p.y, 0.f);
  float b = (p.x - m) * (p.x - m) + (p.y - m) * (p.y - m);
  float d = std::sqrt(std::min(a, b));
  return p.x > p.y ? d : -d;
}
// The lobe in UnitHeart is a circle around (0.25, 0.75) with radius 0.35355, so the heart reaches
// 0.60355 sideways and 1.10355 up. Both must change together with that circle.
constexpr float kHeartHalfWidth = 0.60355339f;
constexpr float kHeartHeight = 1.10355339f;

// A circle of radius r1 at the origin joined smoothly to a circle of radius r2 at (0, h), y up.
inline float UnevenCapsule(Vec2 p, float r1, float r2, float h) {
  p.x = std::fabs(p.x);
  float b = (r1 - r2) / h;
  float a = std::sqrt(std::max(0.f, 1 - b * b));
  // k is the position along the slanted flank: below 0 the lower circle is nearest, above a * h
  // the upper one, and between them the straight side. h must exceed r1 - r2 for a flank to exist.
  float k = -b * p.x + a * p.y;
  if (k < 0) return p.Magnitude() - r1;
  if (k > a * h) return Length(p.x, p.y - h) - r2;
  return a * p.x + b * p.y - r1;
}

/// A small deterministic generator, so a seeded crack looks the same on every platform.
struct CrackRandom {
  // The sequence depends on the seed and the number of calls so far, so an added or reordered call
  // in BuildCrack changes the look of existing cracks.
  uint32_t state;
  float Next() {
    state += 0x9E3779B9u;
    uint32_t z = state;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    // The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
    return (z >> 8) * (1.f / 16777216.f);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// Ends are in the shape's own frame; `half` is half the stroke's thickness.
struct Segment {
  Vec2 a, b;
  float half;
};

/// One layer's shape, prepared for evaluation at many pixels.
class ShapeField {
 public:
  ShapeField(const SpriteLayer& layer, int width, int height) : shape_(layer.shape) {
    Rect r = layer.rect.value_or(Rect{0, 0, float(width), float(height)});
    c_ = r.Center();
    b_ = {r.w / 2, r.h / 2};
    float rad = layer.rotation * Mathf::Deg2Rad;
    cos_ = std::cos(rad);
    sin_ = std::sin(rad);
    float minHalf = std::min(b_.x, b_.y);
    Vec2 lo = -b_, hi = b_;  // local extent

    switch (shape_) {
      case SpriteShape::Rect:
      case SpriteShape::RoundRect: {
        float def = shape_ == SpriteShape::RoundRect ? minHalf * 0.4f : 0.f;
        // A negative radius stands for none given. A 40 × 20 rectangle has half sizes 20 and 10,
        // so a round one gets 4 by default and 10 at most; more would turn the inner box in
        // Distance inside out.
        radius_ = std::clamp(layer.radius >= 0 ? layer.radius : def, 0.f, minHalf);
        break;
      }
      case SpriteShape::Triangle:
        poly_ = {{0, -b_.y}, {b_.x, b_.y}, {-b_.x, b_.y}};
        break;
      case SpriteShape::Hexagon:
      case SpriteShape::Polygon: {
        int n = shape_ == SpriteShape::Hexagon ? 6 : layer.points;
        for (int i = 0; i < n; ++i) {
          // y grows downwards, so -90 degrees puts the first corner at the top. Corners lie on the
          // ellipse that fits the rectangle, so a wide rectangle stretches the shape.
          float a = (-90.f + 360.f * i / n) * Mathf::Deg2Rad;
          poly_.push_back({std::cos(a) * b_.x, std::sin(a) * b_.y});
        }
        break;
      }
      case SpriteShape::Star: {
        int n = layer.points;
        // Tips and notches alternate: 5 points make 10 corners 36 degrees apart, the odd ones
        // pulled in by `inner`.
        for (int i = 0; i < 2 * n; ++i) {
          float a = (-90.f + 180.f * i / n) * Mathf::Deg2Rad;
          float k = i % 2 ? layer.inner : 1.f;
          poly_.push_back({std::cos(a) * b_.x * k, std::sin(a) * b_.y * k});
        }
        break;
      }
      case SpriteShape::Heart:
        heartScale_ = {b_.x / kHeartHalfWidth, 2 * b_.y / kHeartHeight};
        break;
      case SpriteShape::Drop:
        // The cap at 0.8 of the half height keeps the length at 1.2 of it or more, longer than the
        // radius, as UnevenCapsule needs. Half sizes 10 and 10 give radius 8 and length 12.
        dropRadius_ = std::min(b_.x, 0.8f * b_.y);
        dropLength_ = 2 * b_.y - dropRadius_;
        break;
      case SpriteShape::Ring:
        thickness_ = layer.thickness > 0 ? layer.thickness : minHalf * 0.3f;
        break;
      case SpriteShape::Cross:
        thickness_ = layer.thickness > 0 ? layer.thickness : minHalf * 2 / 3;
        break;
      case SpriteShape::Line: {
        float half = (layer.thickness > 0 ? layer.thickness : 2.f) / 2;
        segments_.push_back({layer.from - c_, layer.to - c_, half});
        break;
      }
      case SpriteShape::Crack:
        BuildCrack(layer);
        break;
      case SpriteShape::Stripes: {
        float a = layer.angle * Mathf::Deg2Rad;
        normal_ = {-std::sin(a), std::cos(a)};
        // The rectangle's full width measured across the stripes. A 40 × 20 rectangle at angle 0
        // gives 20, so 4 stripes repeat each 5 pixels and are 2.5 thick by default.
        extent_ = 2 * (std::fabs(b_.x * normal_.x) + std::fabs(b_.y * normal_.y));
        int count = layer.count > 0 ? layer.count : 4;
        period_ = extent_ / count;
        thickness_ = layer.thickness > 0 ? layer.thickness : period_ / 2;
        break;
      }
      case SpriteShape::Checker:
        cell_ = {2 * b_.x / layer.cells, 2 * b_.y / layer.cells};
        break;
      case SpriteShape::Circle:
      case SpriteShape::Diamond:
        break;
    }
    // Strokes are bounded by their own ends and thickness, because a line's ends are not tied to
    // the rectangle and a crack's thickness can pass its border.
    if (!segments_.empty()) {
      lo = {1e9f, 1e9f};
      hi = {-1e9f, -1e9f};
      for (const auto& s : segments_)
        for (Vec2 p : {s.a, s.b}) {
          lo = {std::min(lo.x, p.x - s.half), std::min(lo.y, p.y - s.half)};
          hi = {std::max(hi.x, p.x + s.half), std::max(hi.y, p.y + s.half)};
        }
    }
    // Image-space bounds of the (rotated) local extent.
    Vec2 bl{1e9f, 1e9f}, bh{-1e9f, -1e9f};
    for (Vec2 corner : {lo, hi, Vec2{lo.x, hi.y}, Vec2{hi.x, lo.y}}) {
      Vec2 p = World(corner);
      bl = {std::min(bl.x, p.x), std::min(bl.y, p.y)};
      bh = {std::max(bh.x, p.x), std::max(bh.y, p.y)};
    }
    bounds = {bl.x, bl.y, bh.x - bl.x, bh.y - bl.y};
    for (size_t i = 0; i < poly_.size(); ++i) {
      // Each edge runs from corner i back to the corner before it; Polygon and Focus rely on this
      // direction.
      Vec2 e = poly_[(i + poly_.size() - 1) % poly_.size()] - poly_[i];
      edges_.push_back(e);
      // Stored as a reciprocal to save a division per pixel and edge; the floor covers two corners
      // that coincide.
      invEdgeLen2_.push_back(1.f / std::max(Vec2::Dot(e, e), 1e-12f));
    }
  }

  /// From image pixels to the shape's own frame: centred, unrotated.
  Vec2 Local(Vec2 p) const {
    // Undoes World: the offset from the centre is turned back by the same angle. A positive
    // rotation is clockwise on screen, since y points down.
    Vec2 d = p - c_;
    return {cos_ * d.x + sin_ * d.y, -sin_ * d.x + cos_ * d.y};
  }
  Vec2 World(Vec2 q) const { return c_ + Vec2{cos_ * q.x - sin_ * q.y, sin_ * q.x + cos_ * q.y}; }
  Vec2 HalfSize() const { return b_; }

  /// Signed distance at local point q.
  float Distance(Vec2 q) const {
    switch (shape_) {
      case SpriteShape::Rect:
      case SpriteShape::RoundRect:
        // Shrinking the box by the radius and then growing the distance by it rounds the corners
        // without changing the outer size.
        return Box(q, b_ - Vec2{radius_, radius_}) - radius_;
      case SpriteShape::Circle:
        return Ellipse(q, b_);
      case SpriteShape::Diamond:
        return Rhombus(q, b_);
      case SpriteShape::Triangle:
      case SpriteShape::Hexagon:
      case SpriteShape::Polygon:
      case SpriteShape::Star:
        return Polygon(q);
      case SpriteShape::Heart: {
        // UnitHeart has y up and its tip at the origin, so y is flipped and measured from the
        // bottom of the rectangle.
        Vec2 u{q.x / heartScale_.x, (b_.y - q.y) / heartScale_.y};
        // With unequal scales the smaller factor never overstates the distance, which keeps the
        // tile test from skipping pixels of the heart.
        return UnitHeart(u) * std::min(heartScale_.x, heartScale_.y);
      }
      case SpriteShape::Drop:
        // The origin moves to the centre of the round part, one radius above the bottom; the tip
        // is a circle of radius 0.
        return UnevenCapsule({q.x, b_.y - dropRadius_ - q.y}, dropRadius_, 0.f, dropLength_);
      case SpriteShape::Ring:
        // The band lies inside the ellipse. With thickness 6, ellipse distances 0 and -6 both give
        // 0, -3 gives -3, and -8 gives 2, which is in the hole.
        return std::fabs(Ellipse(q, b_) + thickness_ / 2) - thickness_ / 2;
      case SpriteShape::Cross:
        return std::min(Box(q, {b_.x, thickness_ / 2}), Box(q, {thickness_ / 2, b_.y}));
      case SpriteShape::Line:
      case SpriteShape::Crack: {
        float d = 1e9f;
        if (focused_) {
          for (uint16_t i : focus_) {
            const Segment& s = segments_[i];
            d = std::min(d, SegmentDistance(q, s.a, s.b) - s.half);
          }
        } else {
          for (const auto& s : segments_) d = std::min(d, SegmentDistance(q, s.a, s.b) - s.half);
        }
        return d;
      }
      case SpriteShape::Stripes: {
        // Position within one period, where the stripe is centred. fmod keeps the sign of its
        // input, so points before the first stripe are shifted up.
        float v = std::fmod(Vec2::Dot(q, normal_) + extent_ / 2, period_);
        if (v < 0) v += period_;
        float d = std::fabs(v - period_ / 2) - thickness_ / 2;
        // The larger of two distances is the overlap of both shapes, here the stripes cut off at
        // the rectangle.
        return std::max(d, Box(q, b_));
      }
      case SpriteShape::Checker: {
        float gx = (q.x + b_.x) / cell_.x, gy = (q.y + b_.y) / cell_.y;
        float ix = std::floor(gx), iy = std::floor(gy);
        float fx = (gx - ix) * cell_.x, fy = (gy - iy) * cell_.y;
        float e = std::min(std::min(fx, cell_.x - fx), std::min(fy, cell_.y - fy));
        // An even sum of column and row is filled, so the top left square is.
        bool filled = (static_cast<long>(ix) + static_cast<long>(iy)) % 2 == 0;
        return std::max(filled ? -e : e, Box(q, b_));
      }
    }
    return 1e9f;
  }

  /// Until Unfocus(), measures only the parts of a many-edged shape that come within `limit` of
  /// some point within `reach` of local point `centre`. Distances up to `limit` stay exact there;
  /// larger ones may come out larger, never smaller, and keep their sign.
  void Focus(Vec2 centre, float reach, float limit) {
    focus_.clear();
    if (!poly_.empty()) {
      for (size_t i = 0; i < poly_.size(); ++i) {
        // The same nearest-point step as in Polygon, taken from the centre. An edge beyond reach +
        // limit cannot come within `limit` of a point in the circle.
        Vec2 w = centre - poly_[i];
        Vec2 bb = w - edges_[i] * Clamp01(Vec2::Dot(w, edges_[i]) * invEdgeLen2_[i]);
        if (bb.Magnitude() <= reach + limit) focus_.push_back(static_cast<uint16_t>(i));
      }
    } else if (shape_ == SpriteShape::Crack) {
      for (size_t i = 0; i < segments_.size(); ++i) {
        const Segment& s = segments_[i];
        if (SegmentDistance(centre, s.a, s.b) - s.half <= reach + limit)
          focus_.push_back(static_cast<uint16_t>(i));
      }
    } else {
      // The remaining shapes are cheap to measure and stay unfocused.
      return;
    }
    focused_ = true;
  }
  void Unfocus() { focused_ = false; }

  Rect bounds;  ///< image-space box around the shape

 private:
  float Polygon(Vec2 p) const {
    const size_t n = poly_.size();
    bool inside = false;
    // Counts the edges crossed by a horizontal ray; an odd number means inside. This loop runs
    // over the whole outline even while focused, because a left-out edge would flip the sign.
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      // One comparison includes equality and the other does not, so a corner shared by two edges
      // is not counted twice.
      bool c1 = p.y >= poly_[i].y, c2 = p.y < poly_[j].y;
      if (c1 != c2) continue;
      Vec2 e = edges_[i], w = p - poly_[i];
      if ((e.x * w.y > e.y * w.x) == c1) inside = !inside;
    }
    // Holds a squared distance until the end, so one root is taken per point.
    float d = 1e18f;
    auto edge = [&](size_t i) {
      Vec2 w = p - poly_[i];
      Vec2 bb = w - edges_[i] * Clamp01(Vec2::Dot(w, edges_[i]) * invEdgeLen2_[i]);
      d = std::min(d, Vec2::Dot(bb, bb));
    };
    if (focused_) {
      for (uint16_t i : focus_) edge(i);
    } else {
      for (size_t i = 0; i < n; ++i) edge(i);
    }
    float s = std::sqrt(d);
    return inside ? -s : s;
  }

  // Jagged branches from a point near the centre towards the edges, each thinning out, with a
  // short side branch halfway.
  void BuildCrack(const SpriteLayer& layer) {
    CrackRandom rng{static_cast<uint32_t>(layer.seed) * 2654435761u + 12345u};
    float width = layer.thickness > 0 ? layer.thickness : 2.f;
    int branches = layer.count > 0 ? layer.count : 3;
    // Braces evaluate left to right, so x takes the first random number with any compiler.
    Vec2 start{rng.Range(-0.2f, 0.2f) * b_.x, rng.Range(-0.2f, 0.2f) * b_.y};
    float base = rng.Range(0, 2 * Mathf::PI);
    // Distance from a point to the rectangle's border along `dir`; a nearly zero component is
    // skipped since that side would be met far away or not at all.
    auto reach = [&](Vec2 from, Vec2 dir) {
      float t = 1e9f;
      if (std::fabs(dir.x) > 1e-6f) t = std::min(t, ((dir.x > 0 ? b_.x : -b_.x) - from.x) / dir.x);
      if (std::fabs(dir.y) > 1e-6f) t = std::min(t, ((dir.y > 0 ? b_.y : -b_.y) - from.y) / dir.y);
      return std::max(t, 0.f);
    };
    auto walk = [&](Vec2 from, float heading, float length, int steps, float w0) {
      Vec2 p = from;
      float step = length / steps;
      for (int i = 0; i < steps; ++i) {
        float a = heading + rng.Range(-0.6f, 0.6f);
        Vec2 next = p + Vec2{std::cos(a), std::sin(a)} * step;
        next = {std::clamp(next.x, -b_.x, b_.x), std::clamp(next.y, -b_.y, b_.y)};
        // Over 6 steps the width falls from 0.95 to 0.45 of w0.
        float w = w0 * (1 - 0.6f * (i + 0.5f) / steps);
        segments_.push_back({p, next, w / 2});
        p = next;
      }
      return p;
    };
    for (int k = 0; k < branches; ++k) {
      float heading = base + 2 * Mathf::PI * k / branches + rng.Range(-0.4f, 0.4f);
      Vec2 dir{std::cos(heading), std::sin(heading)};
      float length = reach(start, dir) * rng.Range(0.7f, 0.95f);
      size_t first = segments_.size();
      walk(start, heading, length, 6, width);
      // The third of the six segments just added ends at the middle of the branch. This needs the
      // walk above to take at least three steps.
      Vec2 mid = segments_[first + 2].b;
      float side = heading + (rng.Next() < 0.5f ? -0.9f : 0.9f);
      walk(mid, side, length * 0.35f, 3, width * 0.6f);
    }
  }

  SpriteShape shape_;
  Vec2 c_, b_;
  float cos_ = 1, sin_ = 0;
  float radius_ = 0, thickness_ = 0;
  std::vector<Vec2> poly_, edges_;
  std::vector<float> invEdgeLen2_;
  std::vector<Segment> segments_;
  Vec2 heartScale_;
  float dropRadius_ = 0, dropLength_ = 0;
  Vec2 normal_;
  float extent_ = 1, period_ = 1;
  Vec2 cell_;
  // Sixteen bits are enough: a star has at most 128 corners, and 256 crack branches make 9
  // segments each, 2304 in all.
  std::vector<uint16_t> focus_;
  bool focused_ = false;
};

/// A premultiplied colour, the form layers are composited in.
struct Premul {
  float r = 0, g = 0, b = 0, a = 0;
  static Premul Of(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }
  Premul operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Premul operator+(Premul o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  static Premul Lerp(Premul x, Premul y, float t) { return x * (1 - t) + y * t; }
  // Valid for premultiplied colours only. Half transparent white, 0.5 in each channel, over opaque
  // black gives opaque mid grey.
  Premul Over(Premul below) const { return *this + below * (1 - a); }
};

// How strongly the gloss shows at a height within the shape (0 top, 1 bottom).
inline float GlossProfile(float yn) {
  // The shine falls from 0.6 at the top to 0.28 at 40 percent of the height, then fades out by the
  // middle.
  if (yn >= 0.5f || yn < 0) return 0;
  return (0.6f - 0.4f * yn / 0.5f) * (1 - SmoothStep(0.4f, 0.5f, yn));
}

void PaintLayer(const SpriteLayer& layer, int width, int height, std::vector<Premul>& buffer) {
  ShapeField field(layer, width, height);
  ShapeField shadowField = field;  // focused separately: it is measured at other points
  Vec2 half = field.HalfSize();

  const Premul fillFrom = Premul::Of(layer.fill.from), fillTo = Premul::Of(layer.fill.to);
  Vec2 gradDir;
  float gradHalf = 1;
  if (layer.fill.kind == SpriteFill::Kind::Linear) {
    float a = layer.fill.angle * Mathf::Deg2Rad;
    gradDir = {std::cos(a), std::sin(a)};
    // Half the shape's extent along the gradient, so t runs from 0 to 1 across it. Half size (20,
    // 10) at angle 0 gives 20: q.x of -20, 0 and 20 become 0, 0.5 and 1.
    gradHalf = std::max(std::fabs(half.x * gradDir.x) + std::fabs(half.y * gradDir.y), 1e-3f);
  }
  const Premul outline = Premul::Of(layer.outline.color);
  const float outlineWidth = layer.outline.width;
  const Rect gb = field.bounds;

  // The pixels this layer can touch.
  float x0 = gb.x - 1, y0 = gb.y - 1, x1 = gb.x + gb.w + 1, y1 = gb.y + gb.h + 1;
  Premul shadowColor;
  float shadowBlur = 0;
  Vec2 shadowOffset;
  if (layer.shadow) {
    shadowColor = Premul::Of(layer.shadow->color);
    shadowBlur = layer.shadow->blur;
    shadowOffset = layer.shadow->offset;
    float pad = shadowBlur / 2 + 1;
    x0 = std::min(x0, gb.x + shadowOffset.x - pad);
    y0 = std::min(y0, gb.y + shadowOffset.y - pad);
    x1 = std::max(x1, gb.x + gb.w + shadowOffset.x + pad);
    y1 = std::max(y1, gb.y + gb.h + shadowOffset.y + pad);
  }
  // Clipped to the image; a layer that lies wholly outside leaves an empty range and the loops do
  // not run.
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
  int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  int ix1 = std::min(width, static_cast<int>(std::ceil(x1)));
  int iy1 = std::min(height, static_cast<int>(std::ceil(y1)));

  // Distances change by at most one pixel per pixel, so one distance at the middle of a tile tells
  // whether the whole tile is outside the shape, well inside it, or near its edge.
  constexpr int kTile = 8;
  constexpr float kSlack = 0.25f;  // the ellipse's error, with room to spare
  enum { kOutside, kInside, kEdge };
  const float shadowEdge = shadowBlur / 2 + 0.5f;
  auto classify = [&](float d, float reach, float inner, float outer) {
    if (d > reach + outer) return kOutside;
    if (d < -(reach + inner)) return kInside;
    return kEdge;
  };

  for (int ty = iy0; ty < iy1; ty += kTile) {
    for (int tx = ix0; tx < ix1; tx += kTile) {
      const int tx1 = std::min(tx + kTile, ix1), ty1 = std::min(ty + kTile, iy1);
      const Vec2 mid{(tx + tx1) / 2.f, (ty + ty1) / 2.f};
      // Distance from the tile's middle to its farthest pixel centre. A full tile gives 4.95 +
      // 0.25 = 5.2, so with an outline of 2 it counts as outside beyond 5.7 and as inside below
      // -7.7.
      const float reach = Length((tx1 - tx - 1) / 2.f, (ty1 - ty - 1) / 2.f) + kSlack;
      const int shapeState =
          classify(field.Distance(field.Local(mid)), reach, 0.5f + outlineWidth, 0.5f);
      int shadowState = kOutside;
      if (layer.shadow)
        shadowState = classify(field.Distance(field.Local(mid - shadowOffset)), reach, shadowEdge,
                               shadowEdge);
      if (shapeState == kOutside && shadowState == kOutside) continue;
      // The limit reaches past the inner edge of the outline. Farther distances may come out too
      // large, but they clamp to the same coverage.
      if (shapeState == kEdge) field.Focus(field.Local(mid), reach, 0.5f + outlineWidth + 1);
      if (shadowState == kEdge)
        shadowField.Focus(field.Local(mid - shadowOffset), reach, shadowEdge + 1);

      for (int y = ty; y < ty1; ++y) {
        Premul* row = &buffer[static_cast<size_t>(y) * width];
        for (int x = tx; x < tx1; ++x) {
          const Vec2 p{x + 0.5f, y + 0.5f};
          Premul out;
          if (shapeState != kOutside) {
            const Vec2 q = field.Local(p);
            float coverage = 1, inner = 1;
            if (shapeState == kEdge) {
              float d = field.Distance(q);
              // The edge is softened over one pixel: distance -0.5 gives 1, 0 gives 0.5 and 0.5
              // gives 0.
              coverage = Clamp01(0.5f - d);
              // The outline lies within the shape, not around it. With width 2, distance -1 gives
              // 0 (outline), -2 gives 0.5 and -3 gives 1 (fill).
              if (outlineWidth > 0) inner = Clamp01(0.5f - (d + outlineWidth));
            }
            if (coverage > 0) {
              Premul c = fillFrom;
              if (layer.fill.kind == SpriteFill::Kind::Linear) {
                float t = Clamp01(0.5f + Vec2::Dot(q, gradDir) / (2 * gradHalf));
                c = Premul::Lerp(fillFrom, fillTo, t);
              } else if (layer.fill.kind == SpriteFill::Kind::Radial) {
                float t = Clamp01(Length(q.x / half.x, q.y / half.y));
                c = Premul::Lerp(fillFrom, fillTo, t);
              }
              if (outlineWidth > 0 && inner < 1) c = Premul::Lerp(outline, c, inner);
              if (layer.gloss > 0) {
                // Height is taken in the image and not in the turned frame, so the shine stays on
                // top of a rotated shape; `inner` keeps it off the outline.
                float g = layer.gloss * GlossProfile((p.y - gb.y) / gb.h) * inner;
                if (g > 0) c = Premul{g, g, g, g}.Over(c);
              }
              out = c * coverage;
            }
          }
          // The shadow shows only where the shape lets light through.
          if (shadowState != kOutside && out.a < 0.999f) {
            float k = 1;
            if (shadowState == kEdge) {
              float ds = shadowField.Distance(field.Local(p - shadowOffset));
              // Half strength at the shadow's edge. A blur of 8 fades from full at 4.5 pixels
              // inside to nothing at 4.5 outside.
              k = shadowBlur > 0 ? 1 - SmoothStep(-shadowEdge, shadowEdge, ds) : Clamp01(0.5f - ds);
            }
            out = out.Over(shadowColor * k);
          }
          if (out.a <= 0) continue;
          // Opacity is applied after shape and shadow are joined, so lowering it does not bring
          // out the shadow hidden behind the shape.
          row[x] = (out * layer.opacity).Over(row[x]);
        }
      }
      // The next tile is classified with a measurement elsewhere, where a leftover focus could
      // report too large a distance and skip the tile.
      field.Unfocus();
      shadowField.Unfocus();
    }
  }
}

}  // namespace

void SpriteOutline::Read(RecordReader& r) {
  r.Ignore("comment");
  r.Read("width", width);
  r.Read("color", color);
  RequireRange(r, "width", width, 0, kMaxSize);
}

void SpriteShadow::Read(RecordReader& r) {
  r.Ignore("comment");
  r.Read("offset", offset);
  r.Read("blur", blur);
  r.Read("color", color);
  RequireRange(r, "blur", blur, 0, kMaxSize);
}

void SpriteLayer::Read(RecordReader& r) {
  r.Ignore("comment");
  std::string name;
  // Read first, because the checks on line ends and the default fill depend on it.
  if (!r.Read("shape", name)) r.FailAt("shape", "missing");
  auto s = SpritePainter::ShapeFromName(name);
  if (!s) {
    std::string known;
    for (const auto& [n, v] : kShapeNames) known += (known.empty() ? "" : ", ") + std::string(n);
    r.FailAt("shape", "unknown shape \"" + name + "\" (expected one of " + known + ")");
  }
  shape = *s;
  nlohmann::json j;
  if (r.Read("rect", j)) rect = ReadRect(r, "rect", j);
  // Ranges are checked only for values that were given: ShapeField takes a negative radius and a
  // zero thickness or count as not given, and these lie outside the ranges.
  if (r.Read("radius", radius)) RequireRange(r, "radius", radius, 0, kMaxSize);
  r.Read("rotation", rotation);
  if (r.Read("points", points)) RequireRange(r, "points", points, 3, 64);
  if (r.Read("inner", inner)) RequireRange(r, "inner", inner, 0.01, 1);
  if (r.Read("thickness", thickness)) RequireRange(r, "thickness", thickness, 0.01, kMaxSize);
  bool hasFrom = r.Read("from", from), hasTo = r.Read("to", to);
  // The message points at the end that is missing, or at "from" when both are.
  if (shape == SpriteShape::Line && !(hasFrom && hasTo))
    r.FailAt(hasFrom ? "to" : "from", "a line needs both \"from\" and \"to\"");
  r.Read("seed", seed);
  if (r.Read("count", count)) RequireRange(r, "count", count, 1, 256);
  r.Read("angle", angle);
  if (r.Read("cells", cells)) RequireRange(r, "cells", cells, 1, 256);
  if (r.Read("fill", j)) {
    fill = ReadFill(r, j);
  } else if (shape == SpriteShape::Crack) {
    fill.from = fill.to = Color{0.1f, 0.07f, 0.05f, 0.85f};  // cracks are dark unless told
  }
  r.Read("outline", outline);
  r.Read("shadow", shadow);
  if (r.Read("gloss", gloss)) RequireRange(r, "gloss", gloss, 0, 1);
  if (r.Read("opacity", opacity)) RequireRange(r, "opacity", opacity, 0, 1);
}

void SpriteDescription::Read(RecordReader& r) {
  r.Ignore("comment");
  Vec2Int size;
  if (!r.Read("size", size)) r.FailAt("size", "missing");
  if (size.x < 1 || size.y < 1 || size.x > kMaxSize || size.y > kMaxSize)
    r.FailAt("size", "must be between 1 and " + std::to_string(kMaxSize) + " pixels");
  width = size.x;
  height = size.y;
  // The negated test also refuses NaN.
  if (r.Read("ppu", pixelsPerUnit) && !(pixelsPerUnit > 0)) r.FailAt("ppu", "must be positive");
  if (r.Read("pivot", pivot)) {
    RequireRange(r, "pivot", pivot.x, 0, 1);
    RequireRange(r, "pivot", pivot.y, 0, 1);
  }
  std::vector<float> b;
  if (r.Read("border", b)) {
    if (b.size() != 4) r.FailAt("border", "expected [left, top, right, bottom]");
    for (float v : b)
      if (!(v >= 0)) r.FailAt("border", "insets must not be negative");
    // Opposite insets may meet but not overlap: 40 left and 30 right on a width of 64 is an error.
    if (b[0] + b[2] > width || b[1] + b[3] > height)
      r.FailAt("border", "insets are larger than the sprite");
    border = std::array<float, 4>{b[0], b[1], b[2], b[3]};
  }
  r.Read("layers", layers);
}

SpriteDescription SpriteDescription::Parse(const nlohmann::json& j, const std::string& file,
                                           const std::string& path) {
  SpriteDescription d;
  RecordReader::ReadRecord(j, d, file, path);
  return d;
}

std::optional<SpriteShape> SpritePainter::ShapeFromName(const std::string& name) {
  for (const auto& [n, v] : kShapeNames)
    if (name == n) return v;
  return std::nullopt;
}

SpriteDescription SpritePainter::Placeholder() {
  SpriteDescription d;
  d.width = d.height = 64;
  SpriteLayer back;
  back.shape = SpriteShape::Rect;
  back.fill.from = back.fill.to = Color::White();
  // Drawn second, over the white. Neither layer has a rectangle, so both follow the description's
  // size; at 64 pixels the 8 cells are 8 pixels wide.
  SpriteLayer cells;
  cells.shape = SpriteShape::Checker;
  cells.cells = 8;
  cells.fill.from = cells.fill.to = Color{1, 0, 1, 1};
  d.layers = {back, cells};
  return d;
}

Image SpritePainter::Paint(const SpriteDescription& description) {
  const int w = description.width, h = description.height;
  std::vector<Premul> buffer(static_cast<size_t>(w) * h);
  for (const auto& layer : description.layers) PaintLayer(layer, w, h, buffer);
  Image image(w, h);
  Pixel* px = image.MutableData();
  for (size_t i = 0; i < buffer.size(); ++i) {
    const Premul& p = buffer[i];
    // Such a pixel would round to alpha 0, and skipping it keeps the division below away from
    // zero.
    if (p.a <= 0.5f / 255) continue;
    // Image pixels carry plain colour, so the alpha is divided out: red 0.25 at alpha 0.5 is
    // scaled by 510 to 127.5 and stored as 128.
    const float a = std::min(p.a, 1.f), scale = 255 / a;
    // Rounding errors can push a channel slightly above alpha; the cap keeps it from wrapping
    // round past 255.
    auto byte = [](float v) { return static_cast<uint8_t>(std::min(v, 255.f) + 0.5f); };
    px[i] = {byte(p.r * scale), byte(p.g * scale), byte(p.b * scale), byte(a * 255)};
  }
  return image;
}

}  // namespace cascade
