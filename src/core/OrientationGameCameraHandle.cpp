/*
 * Measures what the field draws in world units and turns it into a camera size and a look offset
 * for the part of the screen between the panels. GetCameraSize and GetCenterOffset each measure
 * the field anew through DrawnBounds, so neither needs the other to be called first. Without a
 * field or squares they fall back to minCameraSize and centerOffset.
 */
#include "core/OrientationGameCameraHandle.h"

#include <algorithm>

#include "board/FieldBoard.h"
#include "board/FieldDecorations.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "platform/Camera.h"
#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"

namespace cascade {
namespace {

// The first rectangle replaces r rather than joining it, so r's starting value never stretches the
// union.
void Grow(Rect& r, bool& any, const Rect& o) {
  if (o.w <= 0 && o.h <= 0) return;
  if (!any) {
    r = o;
    any = true;
    return;
  }
  const float x0 = std::min(r.x, o.x), y0 = std::min(r.y, o.y);
  const float x1 = std::max(r.x + r.w, o.x + o.w), y1 = std::max(r.y + r.h, o.y + o.h);
  r = {x0, y0, x1 - x0, y1 - y0};
}

void GrowByRenderers(Rect& r, bool& any, const SceneObject* o) {
  if (!o || !o->activeInHierarchy()) return;
  for (const SpriteRenderer* s : o->GetComponentsInChildren<SpriteRenderer>())
    if (s->enabled()) Grow(r, any, s->Bounds());
}

}  // namespace

Rect OrientationGameCameraHandle::DrawnBounds(const FieldBoard& field) {
  Rect r;
  bool any = false;
  const float w = field.squareWidth, h = field.squareHeight;
  for (const Ref<Square>& ref : field.squaresArray) {
    const Square* s = ref.get();
    if (!s || s->IsNone()) continue;
    const Vec3 p = s->transform().position();
    Grow(r, any, {p.x - w / 2, p.y - h / 2, w, h});
    GrowByRenderers(r, any, s->SpawnerObject.get());
  }
  // Decorations alone do not make a field: without squares the result stays empty, which the
  // callers test by its width.
  if (!any) return {};
  if (const SceneObject* owner = field.gameObject())
    for (const auto& child : owner->children())
      if (child->name == kFieldDecorationsName) GrowByRenderers(r, any, child.get());
  return r;
}

float OrientationGameCameraHandle::FreeHeight() const {
  const float screen = static_cast<float>(Screen::height);
  // The floor of a quarter screen keeps FitSize from dividing by zero or a negative height when
  // the panels cover nearly everything: a height of 1000 with insets 500 and 400 gives 250, not
  // 100.
  return std::max(screen - topInset - bottomInset, screen * 0.25f);
}

float OrientationGameCameraHandle::FreeCentreDrop() const {
  const float screen = static_cast<float>(Screen::height);
  if (screen - topInset - bottomInset < screen * 0.25f) return 0;  // panels too tall: centre
  // With height 1000 and insets 200 and 100 the free part is 700 high, so its centre lies 200 +
  // 350 - 500 = 50 pixels below the screen's.
  return topInset + FreeHeight() / 2 - screen / 2;
}

float OrientationGameCameraHandle::FitSize(const Rect& bounds, float margin) const {
  if (Screen::height <= 0 || Screen::width <= 0) return minCameraSize;
  const float screen = static_cast<float>(Screen::height);
  const float w = bounds.w + 2 * margin, h = bounds.h + 2 * margin;
  // Half the visible height such that h spans the free height and w the screen's width.
  const float byHeight = h / 2 * screen / FreeHeight();
  // The size is a half height, so the width is converted by the aspect ratio: on a 500 by 1000
  // screen a width of 9 needs 4.5 * 2 = 9.
  const float byWidth = w / 2 * screen / static_cast<float>(Screen::width);
  return std::max({minCameraSize, byHeight, byWidth});
}

float OrientationGameCameraHandle::GetCameraSize() const {
  LevelManager* lm = LevelManager::THIS;
  FieldBoard* field = lm ? lm->Field() : nullptr;
  if (!field) return minCameraSize;
  const Rect bounds = DrawnBounds(*field);
  if (bounds.w <= 0) return minCameraSize;
  return FitSize(bounds, marginCells * field->squareWidth);
}

Vec2 OrientationGameCameraHandle::GetCenterOffset() const {
  LevelManager* lm = LevelManager::THIS;
  FieldBoard* field = lm ? lm->Field() : nullptr;
  if (!field || Screen::height <= 0) return centerOffset;
  const Rect bounds = DrawnBounds(*field);
  if (bounds.w <= 0) return centerOffset;
  // The free part's centre lies below the screen's, so the camera looks above the field's.
  const float unitsPerPixel = GetCameraSize() * 2 / static_cast<float>(Screen::height);
  // At size 7 and height 1000 a pixel is 0.014 units, so a drop of 50 pixels raises the look point
  // by 0.7.
  const Vec2 look = bounds.Center() + Vec2{0, FreeCentreDrop() * unitsPerPixel};
  return look - field->GetPosition() + centerOffset;
}

void OrientationGameCameraHandle::Read(RecordReader& r, TemplateContext&) {
  r.Read("offsetFieldPosition", offsetFieldPosition);
  r.Read("centerOffset", centerOffset);
  if (r.Read("marginCells", marginCells) && marginCells < 0)
    r.FailAt("marginCells", "expected 0 or more");
  // The negated test also rejects NaN, which a plain "<= 0" would let through.
  if (r.Read("minCameraSize", minCameraSize) && !(minCameraSize > 0))
    r.FailAt("minCameraSize", "must be greater than 0");
  if (r.Read("topInset", topInset) && topInset < 0) r.FailAt("topInset", "expected 0 or more");
  if (r.Read("bottomInset", bottomInset) && bottomInset < 0)
    r.FailAt("bottomInset", "expected 0 or more");
}

}  // namespace cascade
