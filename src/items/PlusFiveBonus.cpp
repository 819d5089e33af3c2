/*
 * Releases a time marker from its piece: detaches it, hides its picture, triggers its animation
 * and extends the level's limit if play is still on.
 */
#include "items/PlusFiveBonus.h"

#include "core/LevelManager.h"
#include "level/LevelData.h"
#include "platform/Animator.h"
#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {

void PlusFiveBonus::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadObject(r, "sprite", sprite);
  ctx.ReadComponent(r, "animation", animation);
}

void PlusFiveBonus::Destroy() {
  SceneObject* marker = gameObject();
  if (!marker) return;
  // Detached first, so the marker no longer goes when its former parent is destroyed and can last
  // for kLingerSeconds.
  marker->SetParent(nullptr);
  SceneObject* picture = sprite ? sprite.get() : marker;
  for (Renderer* r : picture->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(false);
  if (Animator* a = animation.get()) a->SetTrigger("play");
  cascade::Destroy(marker, kLingerSeconds);
  // A piece destroyed after the level has left play (the bonus phase, a lost level) adds
  // nothing.
  if (LevelManager::GetGameStatus() != GameState::Playing) return;
  if (LevelData* level = LevelManager::CurrentLevel()) level->limit += kBonusSeconds;
}

}  // namespace cascade
