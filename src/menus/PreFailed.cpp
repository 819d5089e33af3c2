/*
 * Runs the continue offer: one of two banners is switched on, and the player's answer is completed
 * after the popup's clip ends. SetFailed and SetBombFailed choose the banner, and the limit
 * banner's active flag is the only record of the variant, so one of them has to run before
 * Continue. Both answers go through AnimAction. Declining with spent bombs on the board sets them
 * off first, and the level ends when a chosen one has finished exploding.
 */
#include "menus/PreFailed.h"

#include <algorithm>

#include "common/Sequence.h"
#include "core/LevelManager.h"
#include "items/itemTimeBomb.h"
#include "level/LevelData.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizeText.h"
#include "localization/TextIndex.h"
#include "menus/AnimationEventManager.h"
#include "platform/Animator.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

void SetState(GameState state) {
  if (LevelManager* lm = LevelManager::THIS) lm->SetGameStatus(state);
}

// An index past the end gives null, so a template may list fewer banners.
SceneObject* Banner(const std::vector<Ref<SceneObject>>& objects, size_t i) {
  return i < objects.size() ? objects[i].get() : nullptr;
}

/// The title says what ran out, now and each time the label is shown again.
void SetTitle(SceneObject* title, int32_t index, const char* builtIn) {
  if (!title) return;
  if (auto* localize = title->GetComponent<LocalizeText>()) localize->instanceID = index;
  if (auto* text = title->GetComponent<UIText>())
    text->text = LocalizationManager::GetText(index, builtIn);
}

}  // namespace

void PreFailed::Read(RecordReader& r, TemplateContext& ctx) {
  ReadSpriteField(r, "spriteTime", spriteTime);
  ctx.ReadObject(r, "title", title);
  std::vector<std::string> paths;
  if (!r.Read("objects", paths)) return;
  objects.assign(paths.size(), {});
  for (size_t i = 0; i < paths.size(); ++i) {
    // The slots are sized before this loop, so each deferred callback can fill its own index
    // whatever the order. The path and file name are captured by value because the locals they
    // come from may be gone when it runs.
    const std::string path = paths[i], file = r.file();
    ctx.Later([this, i, path, file](SceneObject* root) {
      SceneObject* o = TemplateContext::Resolve(root, path);
      if (!o)
        throw DataError(file, "objects[" + std::to_string(i) + "]",
                        "no object at \"" + path + "\"");
      objects[i] = o;
    });
  }
}

void PreFailed::SetFailed() {
  const LevelData* level = LevelManager::CurrentLevel();
  const bool timed = level && level->limitType == LIMIT::TIME;
  SetTitle(title.get(), timed ? TextIndex::OutOfTimeTitle : TextIndex::OutOfMovesTitle,
           timed ? "Out of time!" : "Out of moves!");
  SceneObject* limit = Banner(objects, 0);
  if (limit) {
    limit->SetActive(true);
    if (level && level->limitType == LIMIT::TIME && spriteTime) {
      SceneObject* icon = limit->Find("Icon");
      if (UIImage* image = (icon ? icon : limit)->GetComponent<UIImage>()) {
        image->sprite = spriteTime;
        image->preserveAspect = true;
      }
    }
  }
  if (SceneObject* bomb = Banner(objects, 1)) bomb->SetActive(false);
}

void PreFailed::SetBombFailed() {
  SetTitle(title.get(), TextIndex::BombWentOffTitle, "A bomb went off!");
  if (SceneObject* bomb = Banner(objects, 1)) bomb->SetActive(true);
  if (SceneObject* limit = Banner(objects, 0)) limit->SetActive(false);
}

bool PreFailed::IsFail() const {
  const SceneObject* limit = Banner(objects, 0);
  // Uses activeSelf, so the answer holds even while the popup around the banner is hidden.
  return limit && limit->activeSelf();
}

void PreFailed::Continue() {
  if (IsFail())
    ContinueFailed();
  else
    ContinueBomb();
  // The allowance was granted above without waiting, so it is in place before the state returns to
  // Playing.
  AnimAction([] { SetState(GameState::Playing); });
}

void PreFailed::ContinueFailed() {
  LevelManager* lm = LevelManager::THIS;
  LevelData* level = LevelManager::CurrentLevel();
  if (!lm || !level) return;
  // With 0 moves left and ExtraFailedMoves at 5, the limit becomes 5. A limit type other than
  // MOVES gets the extra seconds.
  level->limit += level->limitType == LIMIT::MOVES ? lm->ExtraFailedMoves : lm->ExtraFailedSecs;
}

void PreFailed::ContinueBomb() {
  if (!World::HasCurrent()) return;
  for (itemTimeBomb* bomb : World::Current().FindObjectsOfType<itemTimeBomb>()) {
    // Bombs that still had time gain turns too: a timer of 0 becomes 5 and one of 3 becomes 8.
    bomb->timer += kExtraBombTurns;
    bomb->UpdateTimer();
  }
}

void PreFailed::Close() {
  std::vector<Ref<itemTimeBomb>> spent;
  // A timer of 0 counts as spent, while one of 1 does not.
  if (World::HasCurrent())
    for (itemTimeBomb* bomb : World::Current().FindObjectsOfType<itemTimeBomb>())
      if (bomb->timer < 1) spent.emplace_back(bomb);
  if (spent.empty()) {
    AnimAction([] { SetState(GameState::GameOver); });
    return;
  }
  // Only one bomb's finish callback is wrapped, so the level is ended by one explosion and not
  // once per bomb. Its earlier callback is kept and called first. The wrapping has to precede the
  // AnimAction below, which starts the explosions.
  if (itemTimeBomb* chosen = NextRandomOrNull(spent).get()) {
    std::function<void()> before = chosen->OnExlodeAnimationFinished;
    chosen->OnExlodeAnimationFinished = [before] {
      if (before) before();
      SetState(GameState::GameOver);
    };
  }
  // The list is captured as references and each is checked again, since a bomb may be gone once
  // the delay is over.
  AnimAction([spent] {
    bool first = true;
    for (const Ref<itemTimeBomb>& bomb : spent) {
      if (itemTimeBomb* b = bomb.get()) b->ExlodeAnimation(!first);
      first = false;
    }
  });
}

void PreFailed::AnimAction(std::function<void()> call) {
  // With a clip of 2 seconds and 1.5 played, the call waits 0.5; past the end the wait is clamped
  // to 0, and without an animator it is 0 too. Speed is set to 1 so that a stopped clip plays on
  // during the wait.
  float rest = 0;
  if (auto* animator = GetComponent<Animator>()) {
    animator->speed = 1;
    rest = std::max(0.f, animator->ClipLength(AnimationEventManager::kFailedAnimation) -
                             animator->currentTime());
  }
  Tweens::DelayedCall(rest, std::move(call));
}

}  // namespace cascade
