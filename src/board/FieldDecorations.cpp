#include "board/FieldDecorations.h"

#include <cmath>
#include <numbers>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/World.h"

namespace cascade {

namespace {

constexpr const char* kLayer = "Square";
// The floor draws at order 0; teleport rings sit on it and arrows above both.
constexpr int kTeleportOrder = 1;
constexpr int kArrowOrder = 2;
// The arrow's centre lies this many cells upstream of its cell's centre; its size in cells.
constexpr float kArrowDistance = 0.7f;
constexpr float kArrowWidth = 0.5f, kArrowLength = 0.42f;

SpriteRenderer* AddSprite(World& world, SceneObject* holder, const char* name, const char* sprite,
                          Vec3 position, Vec2 size, int order) {
  SceneObject* o = world.CreateObject(name, holder);
  o->transform().localPosition = position;
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = Sprites::Get(sprite);
  r->size = size;
  r->sortingLayerName = kLayer;
  r->sortingOrder = order;
  return r;
}

}  // namespace

void AddFieldDecorations(FieldBoard& field) {
  SceneObject* owner = field.gameObject();
  if (!owner || !owner->world()) return;
  World& world = *owner->world();
  // Renamed before it goes so a later lookup by name finds only the fresh holder.
  for (const auto& child : owner->children())
    if (child->name == kFieldDecorationsName) {
      child->SetActive(false);
      child->name += " (old)";
      Destroy(child.get());
      break;
    }
  SceneObject* holder = world.CreateObject(kFieldDecorationsName, owner);
  const float w = field.squareWidth, h = field.squareHeight;
  for (const Ref<Square>& ref : field.squaresArray) {
    const Square* s = ref.get();
    if (!s || s->IsNone()) continue;
    const Vec3 p = s->transform().localPosition;
    if (s->isEnterPoint) {
      const Vec2 d = s->direction;
      // Upstream of the cell, i.e. outside the edge pieces come in through.
      const Vec3 at(p.x - d.x * w * kArrowDistance, p.y - d.y * h * kArrowDistance, p.z);
      SpriteRenderer* arrow = AddSprite(world, holder, "EntryArrow", "entry_arrow", at,
                                        {w * kArrowWidth, h * kArrowLength}, kArrowOrder);
      // The sprite points down; turn it onto the flow.
      arrow->transform().localRotation =
          std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float> + 90.0f;
    }
    if (s->teleportDestination)
      AddSprite(world, holder, "TeleportIn", "teleport_in", p, {w * 0.9f, h * 0.9f},
                kTeleportOrder);
    if (s->teleportOrigin)
      AddSprite(world, holder, "TeleportOut", "teleport_out", p, {w * 0.9f, h * 0.9f},
                kTeleportOrder);
  }
}

float EntryArrowReach(const FieldBoard& field, Vec2 direction) {
  const float along =
      std::abs(direction.x) * field.squareWidth + std::abs(direction.y) * field.squareHeight;
  // Turned onto the flow, the arrow's length lies along it.
  return along * kArrowDistance + field.squareHeight * kArrowLength / 2;
}

}  // namespace cascade
