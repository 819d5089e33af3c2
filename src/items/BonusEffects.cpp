/*
 * Runs two self-removing effects from Start: one fades and stretches sprites, the other nudges
 * nearby pieces outwards and back. Both hand the motion to tweens and schedule their own
 * destruction, so nothing has to be updated per frame. Values from Read, and the item of a blast,
 * must be set before Start.
 */
#include "items/BonusEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "items/Item.h"
#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace cascade {

void LineFlash::Read(RecordReader& r, TemplateContext&) {
  r.Read("seconds", seconds);
  r.Read("endScaleX", endScaleX);
  r.Read("endScaleY", endScaleY);
}

void LineFlash::Start() {
  for (SpriteRenderer* sr : gameObject()->GetComponentsInChildren<SpriteRenderer>(true)) {
    Tweens::Fade(*sr, 0.f, seconds).SetEase(Ease::InQuad);
    Transform& t = sr->gameObject()->transform();
    const Vec3 s = t.localScale;
    Tweens::Scale(t, {s.x * endScaleX, s.y * endScaleY, s.z}, seconds);
  }
  // The delay equals the tween time, so the object goes as the fade ends.
  cascade::Destroy(gameObject(), seconds);
}

void ExplosionAround::Read(RecordReader& r, TemplateContext&) {
  r.Read("rings", rings);
  r.Read("push", push);
  r.Read("seconds", seconds);
  r.Read("lifetime", lifetime);
}

void ExplosionAround::Start() {
  // Scheduled before the early return, so the object is removed even when there is no board to
  // push on.
  cascade::Destroy(gameObject(), lifetime);
  const Item* centre = item.get();
  const Square* sq = centre ? centre->square.get() : nullptr;
  const FieldBoard* field = sq ? sq->field.get() : nullptr;
  if (!field) return;
  for (Item* piece : field->GetItems()) {
    const Square* at = piece->square.get();
    if (piece == centre || !at || !piece->itemAnimTransform) continue;
    // The larger of the two offsets, so rings are square: two columns and one row away is ring 2.
    const int ring = std::max(std::abs(at->col - sq->col), std::abs(at->row - sq->row));
    if (ring < 1 || ring > rings) continue;
    const Vec3 d = piece->transform().position() - centre->transform().position();
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0) continue;
    Transform& visual = *piece->itemAnimTransform;
    const Vec3 rest = visual.localPosition;
    // Dividing by len makes the push independent of distance within a ring: with push 0.3, ring 2
    // moves 0.15 units.
    const float k = push / static_cast<float>(ring) / len;
    // Pushed in the visual's own space: its parent's scale shrinks world distances.
    const Vec3 scale = piece->transform().localScale;
    const Vec3 out{rest.x + d.x * k / std::max(scale.x, 0.01f),
                   rest.y + d.y * k / std::max(scale.y, 0.01f), rest.z};
    // Two loops, the second reversed, bring the visual back to rest after twice the given seconds.
    Tweens::MoveLocal(visual, out, seconds).SetLoops(2, true).SetEase(Ease::OutQuad);
  }
}

}  // namespace cascade
