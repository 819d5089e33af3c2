/*
 * Draws one picture of the world through an SDL renderer, into whatever target the caller has
 * bound. Draw runs the BeforeDraw hooks, walks the hierarchy to gather components into lists,
 * clears to the camera's background, then paints world items and after them the canvases, so later
 * shapes cover earlier ones. World items pass through the camera and the mask test; UI elements
 * take their rectangles in screen pixels and skip both. The lists hold raw pointers to components,
 * which is why each Draw rebuilds them.
 */
#include "platform/sdl/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {

namespace {

constexpr float kPressedShade = 0.85f;  // a held button is drawn this much as bright

// Clamps first, so a colour outside 0..1 cannot wrap around in 8 bits; 0.5 gives 127.5, rounded to
// 128.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

SDL_Color ToSdl(Color c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

SDL_FPoint ToScreen(const Camera& cam, Vec2 world) {
  Vec2 s = cam.WorldToScreenPoint(world);
  return {s.x, s.y};
}

// The upright box around four corners, which for a turned quad is larger than the quad itself.
SDL_FRect BoundsOf(const std::array<SDL_FPoint, 4>& p) {
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Strict comparisons: a box ending at x = 10 does not overlap one starting at 10.
bool Overlaps(const SDL_FRect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const SDL_FRect& a, const SDL_Rect& b) {
  return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}

// Corners run top left, top right, bottom right, bottom left. RectUv uses the same order, and
// DrawQuad pairs the two by index.
std::array<SDL_FPoint, 4> RectCorners(float x, float y, float w, float h) {
  return {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
}

std::array<SDL_FPoint, 4> RectUv(float u0, float v0, float u1, float v1) {
  return {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
}

// Alpha is kept, so a pressed button gets darker but not more transparent.
Color Shaded(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* renderer)
    : renderer_(renderer), sprites_(renderer), texts_(renderer) {}

// Walks parents before children, so the lists come out in hierarchy order. An inactive object ends
// the walk for its whole subtree.
void SceneDrawer::Collect(SceneObject* obj) {
  if (!obj->activeInHierarchy()) return;
  for (const auto& c : obj->components()) {
    if (!c->isActiveAndEnabled()) continue;
    Component* comp = c.get();
    if (auto* r = dynamic_cast<Renderer*>(comp)) {
      items_.push_back({r, r->sortingLayerValue(), r->sortingOrder});
    } else if (auto* m = dynamic_cast<SpriteMask*>(comp)) {
      maskComponents_.push_back(m);
    } else if (auto* cv = dynamic_cast<Canvas*>(comp)) {
      canvases_.push_back(cv);
    }
  }
  for (const auto& child : obj->children()) Collect(child.get());
}

void SceneDrawer::Draw(World& world) {
  // Must come before the walk, since these hooks may still change what the scene shows.
  world.PrepareDraw();
  items_.clear();
  masks_.clear();
  canvases_.clear();
  maskComponents_.clear();
  for (const auto& root : world.roots()) Collect(root.get());

  Camera* cam = Camera::main();
  // Without a main camera the frame is black and the world is skipped, but canvases are still
  // drawn.
  SDL_Color bg = cam ? ToSdl(cam->backgroundColor) : SDL_Color{0, 0, 0, 255};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderClear(renderer_);

  if (cam) DrawWorld(*cam);

  // Stable, so canvases with equal sortingOrder stay in hierarchy order.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  for (Canvas* c : canvases_) DrawCanvas(c->gameObject(), true);
}

// Masks are turned into screen rectangles before any item is drawn, because DrawMasked compares
// against them.
void SceneDrawer::DrawWorld(const Camera& cam) {
  for (SpriteMask* m : maskComponents_) {
    Rect b = m->Bounds();
    SDL_FPoint a = ToScreen(cam, {b.x, b.y}), c = ToScreen(cam, {b.x + b.w, b.y + b.h});
    // Opposite corners may swap order on the way to the screen, so min and max sort them out.
    // Rounding outwards covers partly touched pixels: 10.4 to 20.2 becomes 10 to 21, a width of
    // 11. Empty rectangles are left out.
    int x0 = static_cast<int>(std::floor(std::min(a.x, c.x)));
    int y0 = static_cast<int>(std::floor(std::min(a.y, c.y)));
    int x1 = static_cast<int>(std::ceil(std::max(a.x, c.x)));
    int y1 = static_cast<int>(std::ceil(std::max(a.y, c.y)));
    if (x1 > x0 && y1 > y0) masks_.push_back({m, {x0, y0, x1 - x0, y1 - y0}});
  }
  // Hierarchy order is the collection order; the stable sort keeps it within equal keys.
  std::stable_sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
  for (const WorldItem& item : items_) {
    if (auto* s = dynamic_cast<SpriteRenderer*>(item.renderer))
      DrawSprite(cam, *s, item);
    else if (auto* t = dynamic_cast<TextRenderer*>(item.renderer))
      DrawWorldText(cam, *t, item);
  }
}

// Runs `draw` zero, one or several times depending on the item's mask setting. `bounds` is the
// item's upright box in screen pixels; masks that do not affect the item's layer and order are
// passed over.
template <class DrawFn>
void SceneDrawer::DrawMasked(const WorldItem& item, const SDL_FRect& bounds, DrawFn&& draw) {
  switch (item.renderer->maskInteraction) {
    case SpriteMaskInteraction::None:
      draw();
      return;
    case SpriteMaskInteraction::VisibleOutsideMask:
      // Only the whole-inside case hides; a partial overlap draws in full.
      for (const Mask& m : masks_)
        if (m.mask->Affects(item.layer, item.order) && Inside(bounds, m.rect)) return;
      draw();
      return;
    case SpriteMaskInteraction::VisibleInsideMask:
      for (const Mask& m : masks_) {
        if (!m.mask->Affects(item.layer, item.order) || !Overlaps(bounds, m.rect)) continue;
        // The clip rectangle does the cutting, with one draw per overlapping mask. An item that
        // meets no mask is not drawn.
        SDL_RenderSetClipRect(renderer_, &m.rect);
        draw();
      }
      // The clip belongs to the shared renderer, so it is lifted before the next item.
      SDL_RenderSetClipRect(renderer_, nullptr);
      return;
  }
}

void SceneDrawer::DrawSprite(const Camera& cam, SpriteRenderer& r, const WorldItem& item) {
  if (!r.sprite || r.color.a <= 0) return;
  const Sprite& sprite = *r.sprite;
  // One non-zero component is enough for r.size to replace the sprite's own size; if the other is
  // 0, the next line drops the sprite.
  Vec2 size = (r.size.x != 0 || r.size.y != 0) ? r.size : sprite.WorldSize();
  if (size.x == 0 || size.y == 0) return;
  SDL_Texture* tex = sprites_.Get(sprite);
  if (!tex) return;

  // Corners in the object's space (y up; the pivot counts from the top left), then to the screen.
  // A flip mirrors about the pivot, as the renderer's bounds do.
  const float left = -sprite.pivot.x * size.x, right = left + size.x;
  const float top = sprite.pivot.y * size.y, bottom = top - size.y;
  const float fx = r.flipX ? -1.f : 1.f, fy = r.flipY ? -1.f : 1.f;
  const Transform& t = r.transform();
  auto corner = [&](float x, float y) {
    return ToScreen(cam, t.TransformPoint({x * fx, y * fy, 0}));
  };
  std::array<SDL_FPoint, 4> corners = {corner(left, top), corner(right, top), corner(right, bottom),
                                       corner(left, bottom)};
  SDL_FRect bounds = BoundsOf(corners);
  // Skips sprites wholly off the frame, judged by the upright box so that turned ones near an edge
  // are kept.
  if (bounds.x > Screen::width || bounds.y > Screen::height || bounds.x + bounds.w < 0 ||
      bounds.y + bounds.h < 0)
    return;
  auto uv = RectUv(0, 0, 1, 1);
  SDL_Color color = ToSdl(r.color);
  DrawMasked(item, bounds, [&] { DrawQuad(tex, corners, uv, color); });
}

// Text is rendered at its final pixel size rather than stretched. Its quad is then placed around
// the object's position and turned with it.
void SceneDrawer::DrawWorldText(const Camera& cam, TextRenderer& t, const WorldItem& item) {
  if (t.text.empty() || t.color.a <= 0) return;
  const Transform& tr = t.transform();
  const float upp = cam.UnitsPerPixel();
  const float scale = std::fabs(tr.lossyScale().y);
  // World height divided by units per pixel: size 2 at scale 1 with 0.0625 units per pixel gives
  // 32 pixels. Text that rounds to 0 pixels is not drawn.
  const int px = static_cast<int>(std::lround(t.fontSize * scale / upp));
  if (px < 1 || upp <= 0) return;
  const int outline =
      t.outlineColor.a > 0 ? static_cast<int>(std::lround(t.outlineWidth * scale)) : 0;
  const TextTexture* tex = texts_.Get(t.text, px, t.bold, outline, 0, t.alignment);
  if (!tex) return;

  // Pixel offsets from the anchor, turned with the object and mapped through the camera.
  const Vec2 anchor = tr.position();
  const float rad = tr.rotation() * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
  auto place = [&](float dx, float dy) {
    // Pixel offsets grow downwards and world y grows upwards, hence the minus sign.
    Vec2 d{dx * upp, -dy * upp};
    return ToScreen(cam, {anchor.x + d.x * cs - d.y * sn, anchor.y + d.x * sn + d.y * cs});
  };
  // Alignment decides which part of the text sits on the anchor: its left edge, right edge or
  // middle. Vertically it is always centred.
  float x0 = t.alignment == TextAlignment::Left    ? 0.f
             : t.alignment == TextAlignment::Right ? -static_cast<float>(tex->width)
                                                   : -tex->width / 2.f;
  float y0 = -tex->height / 2.f;
  auto quad = [&](float x, float y, float w, float h) {
    return std::array<SDL_FPoint, 4>{place(x, y), place(x + w, y), place(x + w, y + h),
                                     place(x, y + h)};
  };
  auto fill = quad(x0, y0, static_cast<float>(tex->width), static_cast<float>(tex->height));
  SDL_FRect bounds = BoundsOf(fill);
  auto uv = RectUv(0, 0, 1, 1);
  DrawMasked(item, bounds, [&] {
    if (tex->outline) {
      int ow = 0, oh = 0;
      SDL_QueryTexture(tex->outline, nullptr, nullptr, &ow, &oh);
      // The outline texture starts outlinePx further left and up than the fill and is drawn first,
      // so the fill covers its middle.
      float o = static_cast<float>(tex->outlinePx);
      Color oc = t.outlineColor;
      // The outline fades along with the text.
      oc.a *= t.color.a;
      DrawQuad(tex->outline, quad(x0 - o, y0 - o, static_cast<float>(ow), static_cast<float>(oh)),
               uv, ToSdl(oc));
    }
    DrawQuad(tex->fill, fill, uv, ToSdl(t.color));
  });
}

// Paints an object before its children, so children lie on top. `root` is true for the canvas
// being drawn, which would otherwise be skipped by the nested canvas test.
void SceneDrawer::DrawCanvas(SceneObject* obj, bool root) {
  if (!obj->activeInHierarchy()) return;
  if (!root) {
    // A nested canvas draws in its own turn.
    if (auto* c = obj->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return;
  }
  // Local to this object: its own images and texts darken, its children do not.
  float shade = 1;
  if (auto* b = obj->GetComponent<Button>(); b && b->pressed && b->isActiveAndEnabled())
    shade = kPressedShade;
  for (const auto& c : obj->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* img = dynamic_cast<UIImage*>(c.get()))
      DrawImage(*img, Shaded(img->EffectiveColor(), shade));
    else if (auto* txt = dynamic_cast<UIText*>(c.get()))
      DrawText(*txt, Shaded(txt->EffectiveColor(), shade));
  }
  for (const auto& child : obj->children()) DrawCanvas(child.get(), false);
}

void SceneDrawer::DrawImage(UIImage& img, Color tint) {
  auto* rt = img.GetComponent<RectTransform>();
  if (!rt || tint.a <= 0) return;
  Rect r = rt->ScreenRect();
  if (r.w <= 0 || r.h <= 0) return;
  SDL_Color color = ToSdl(tint);
  if (!img.sprite) {
    // Draw left blending off for the clear, so a translucent plain rectangle has to turn it on.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_FRect fr{r.x, r.y, r.w, r.h};
    if (img.type == ImageType::Filled) fr.w *= Mathf::Clamp01(img.fillAmount);
    if (fr.w > 0) SDL_RenderFillRectF(renderer_, &fr);
    return;
  }
  const Sprite& sprite = *img.sprite;
  SDL_Texture* tex = sprites_.Get(sprite);
  if (!tex) return;

  // Nine-slice drawing. A sliced image without a border goes on to the single stretched quad
  // below.
  if (img.type == ImageType::Sliced && sprite.border && sprite.width > 0 && sprite.height > 0) {
    const SpriteBorder& b = *sprite.border;
    const float sw = static_cast<float>(sprite.width), sh = static_cast<float>(sprite.height);
    // Borders keep their pixel size; a rect too small for them shrinks them in proportion.
    float kx = b.left + b.right > r.w ? r.w / (b.left + b.right) : 1.f;
    float ky = b.top + b.bottom > r.h ? r.h / (b.top + b.bottom) : 1.f;
    const float xs[4] = {r.x, r.x + b.left * kx, r.x + r.w - b.right * kx, r.x + r.w};
    const float ys[4] = {r.y, r.y + b.top * ky, r.y + r.h - b.bottom * ky, r.y + r.h};
    const float us[4] = {0, b.left / sw, 1 - b.right / sw, 1};
    const float vs[4] = {0, b.top / sh, 1 - b.bottom / sh, 1};
    vertices_.clear();
    indices_.clear();
    // A 4×4 grid of points, row by row, so the point below index n is n + 4.
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) vertices_.push_back({{xs[i], ys[j]}, color, {us[i], vs[j]}});
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        // Cells with no width or height are skipped. The first cell uses points 0, 1, 5 and 4 as
        // triangles 0-1-5 and 0-5-4.
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        int a = j * 4 + i, bb = a + 1, c = a + 5, d = a + 4;
        indices_.insert(indices_.end(), {a, bb, c, a, c, d});
      }
    if (!indices_.empty())
      SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size()));
    return;
  }

  // Shrinks the rect on one axis and centres it: a square sprite in a 200×100 rect becomes
  // 100×100, moved right by 50.
  if (img.preserveAspect && sprite.width > 0 && sprite.height > 0) {
    float aspect = static_cast<float>(sprite.width) / static_cast<float>(sprite.height);
    if (r.w / r.h > aspect) {
      float w = r.h * aspect;
      r.x += (r.w - w) / 2;
      r.w = w;
    } else {
      float h = r.w / aspect;
      r.y += (r.h - h) / 2;
      r.h = h;
    }
  }
  float fill = img.type == ImageType::Filled ? Mathf::Clamp01(img.fillAmount) : 1.f;
  if (fill <= 0) return;
  // Filling runs from the left. The texture is cut at the same fraction below, so a fill of 0.25
  // shows the left quarter unsqueezed.
  auto corners = RectCorners(r.x, r.y, r.w * fill, r.h);
  // A turned image (the prize wheel and what rides on it) turns about its own centre.
  if (const float deg = img.transform().rotation(); std::fmod(deg, 360.f) != 0) {
    const float rad = deg * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    // The centre of the full rect, not of the filled part, so the turning point stays put as the
    // fill changes.
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    for (SDL_FPoint& p : corners) {
      const float dx = p.x - cx, dy = p.y - cy;
      p = {cx + dx * cs - dy * sn, cy + dx * sn + dy * cs};
    }
  }
  DrawQuad(tex, corners, RectUv(0, 0, fill, 1), color);
}

void SceneDrawer::DrawText(UIText& text, Color tint) {
  auto* rt = text.GetComponent<RectTransform>();
  if (!rt || text.text.empty() || tint.a <= 0) return;
  Rect r = rt->ScreenRect();
  const float scale = std::fabs(text.transform().lossyScale().y);
  const int px = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale));
  if (px < 1) return;
  const int outline =
      text.outlineColor.a > 0 ? static_cast<int>(std::lround(text.outlineWidth * scale)) : 0;
  // At least 1, because 0 is what DrawWorldText passes for text that has no box width.
  const int wrap = std::max(1, static_cast<int>(r.w));
  const TextTexture* tex = texts_.Get(text.text, px, text.bold, outline, wrap, text.alignment);
  if (!tex) return;
  const float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
  float x = text.alignment == TextAlignment::Left    ? r.x
            : text.alignment == TextAlignment::Right ? r.x + r.w - w
                                                     : r.x + (r.w - w) / 2;
  // Text taller than its rect sticks out equally above and below.
  float y = r.y + (r.h - h) / 2;
  // Whole pixels keep glyphs sharp; a fractional position could smear them across neighbouring
  // pixels.
  x = std::round(x);
  y = std::round(y);
  auto uv = RectUv(0, 0, 1, 1);
  if (tex->outline) {
    int ow = 0, oh = 0;
    SDL_QueryTexture(tex->outline, nullptr, nullptr, &ow, &oh);
    float o = static_cast<float>(tex->outlinePx);
    Color oc = text.outlineColor;
    oc.a *= tint.a;
    DrawQuad(tex->outline,
             RectCorners(x - o, y - o, static_cast<float>(ow), static_cast<float>(oh)), uv,
             ToSdl(oc));
  }
  DrawQuad(tex->fill, RectCorners(x, y, w, h), uv, ToSdl(tint));
}

// Draws the quad as two triangles sharing the diagonal from corner 0 to corner 2. The colour on
// all four vertices tints the texture evenly.
void SceneDrawer::DrawQuad(SDL_Texture* tex, const std::array<SDL_FPoint, 4>& corners,
                           const std::array<SDL_FPoint, 4>& uv, SDL_Color color) {
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {corners[i], color, uv[i]};
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
}

}  // namespace cascade
