/*
 * Shows the level's targets in a panel of slots. When enabled, the panel hides its slots, waits
 * for level data, then pairs slots with counters by index. A bound slot rewrites its label on each
 * update, while a slower loop switches between label, tick and cross. Slots hold their counters
 * weakly, so a label keeps its last text once the counter is gone. Collect flights ask the live
 * slots where to go.
 */
#include "targets/TargetGUI.h"

#include <algorithm>

#include "core/LevelManager.h"
#include "level/LevelData.h"
#include "platform/Camera.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "targets/TargetCounter.h"

namespace cascade {
namespace {

constexpr float kPulseEvery = 5;
constexpr float kPulseScale = 1.2f;
// This is the length of the rise and of the fall separately, so one pulse takes 0.8 seconds and a
// group of four about 3.2.
constexpr float kPulseHalf = 0.4f;
constexpr int kPulseTimes = 4;
/// The panel's spacing when the level spreads jelly (its slots carry wider labels).
constexpr float kJellySpacing = 50;
/// The continue offer's window sits this many levels above a panel inside it.
constexpr int kPreFailedDepth = 3;

int32_t StarThreshold(const LevelData& level, int32_t star) {
  return star <= 1 ? level.star1 : star == 2 ? level.star2 : level.star3;
}

}  // namespace

void TargetGUI::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadComponent(r, "image", image);
  ctx.ReadComponent(r, "text", text);
  ctx.ReadObject(r, "check", check);
  ctx.ReadObject(r, "uncheck", uncheck);
  r.Read("color", color);
}

void TargetGUI::OnEnable() {
  StartCoroutine(CheckLoop());
}

std::string TargetGUI::CountText(TargetCounter& counter, bool game) {
  const int32_t n = counter.GetCount(game);
  // A star target asks for a score: show the score of the star still missing.
  const LevelData* level = LevelManager::CurrentLevel();
  // Such a target counts stars, so the label shows the wanted star's threshold instead: a
  // Savecount of 2 shows star2 until nothing is missing, then 0.
  if (counter.IsTargetStars() && !counter.ShowsScores() && n > 0 && level)
    return std::to_string(StarThreshold(*level, counter.GetSavecount()));
  return std::to_string(std::max(0, n));
}

void TargetGUI::BindTargetGUI(const std::shared_ptr<TargetCounter>& counter) {
  subTargetContainer = counter;
  if (!counter) return;
  counter->BindGUI(this);
  if (!counter->extraObject.empty()) color = counter->color;
  // The first label asks for a recount, which also refreshes the counter's own tallies when its
  // goal comes from the board; later labels use the running amount.
  if (UIText* t = text.get()) t->text = CountText(*counter, false);
}

void TargetGUI::Update() {
  auto counter = subTargetContainer.lock();
  if (UIText* t = text.get(); t && counter) t->text = CountText(*counter, true);
}

Routine TargetGUI::CheckLoop() {
  for (;;) {
    auto counter = subTargetContainer.lock();
    // An unbound slot, or one whose counter has expired, is not done.
    const bool done = counter && counter->GetCount(true) <= 0;
    const GameState state = LevelManager::GetGameStatus();
    const bool lost = state == GameState::PreFailed || state == GameState::GameOver;
    // Done wins over lost, so a target met before the level failed keeps its tick, and the cross
    // appears only on unmet ones.
    if (check) check->SetActive(done);
    if (uncheck) uncheck->SetActive(!done && lost);
    if (text) text->gameObject()->SetActive(!done && !lost);
    co_await WaitForSeconds(kCheckPeriod);
  }
}

void TargetGUI::PulseStar(int32_t n) {
  // Rejecting values below 1 also keeps n - 1 from wrapping to a huge index when cast to size_t.
  if (!World::HasCurrent() || n < 1) return;
  SceneObject* bar = World::Current().Find("ProgressBar");
  SceneObject* stars = bar ? bar->Find("Stars") : nullptr;
  if (SceneObject* star = stars ? stars->GetChild(static_cast<size_t>(n - 1)) : nullptr)
    StartCoroutine(Pulse(star));
}

// The reference is passed by value so that it lives in the coroutine's frame. It is tested again
// after each wait because the star may be destroyed in between, which ends the routine.
Routine TargetGUI::Pulse(Ref<SceneObject> star) {
  for (;;) {
    co_await WaitForSeconds(kPulseEvery);
    for (int i = 0; i < kPulseTimes && star; ++i) {
      const float start = Time::time;
      for (float t = 0; t < 2 * kPulseHalf && star; t = Time::time - start) {
        // Rises from 0 to 1 and falls back: at 0.2 seconds k is 0.5 and the scale 1.1, at 0.4 the
        // scale is 1.2, at 0.6 it is 1.1 again.
        const float k = t < kPulseHalf ? t / kPulseHalf : 2 - t / kPulseHalf;
        const float s = 1 + (kPulseScale - 1) * k;
        star->transform().localScale = {s, s, 1};
        co_await NextFrame{};
      }
      // The last frame rarely falls exactly on the end of the pulse, so the scale is reset to
      // avoid a leftover.
      if (star) star->transform().localScale = {1, 1, 1};
    }
    if (!star) co_return;
  }
}

Vec2 TargetGUI::GetTargetGUIPosition(const std::string& spriteName) {
  if (!World::HasCurrent()) return {};
  const World* world = &World::Current();
  // The slots alone, in the world's order, not every component of the world.
  const TargetGUI* found = nullptr;
  const TargetGUI* first = nullptr;
  for (const TargetGUI* slot : LiveList<TargetGUI>::All()) {
    if (!slot->gameObject() || slot->gameObject()->world() != world) continue;
    // The fallback is chosen before the active and sprite tests, so even a hidden slot can serve
    // as the destination.
    if (!first) first = slot;
    const UIImage* img = slot->image.get();
    if (slot->gameObject()->activeInHierarchy() && img && img->sprite &&
        img->sprite->name == spriteName) {
      found = slot;
      break;
    }
  }
  if (!found) found = first;
  if (!found) return {};
  const Vec3 at = found->transform().position();
  // The slot's position is treated as screen coordinates; without a main camera it is returned
  // unconverted.
  const Camera* camera = Camera::main();
  return camera ? camera->ScreenToWorldPoint({at.x, at.y}) : Vec2{at.x, at.y};
}

// ---- Panel ----------------------------------------------------------------------------------

void TargetGUIGroup::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadComponent(r, "description", description);
  r.Read("itemSpacing", itemSpacing);
}

void TargetGUIGroup::OnEnable() {
  // Fill later shows one slot per counter, so surplus slots stay hidden.
  for (TargetGUI* slot : gameObject()->GetComponentsInChildren<TargetGUI>(true))
    slot->gameObject()->SetActive(false);
  if (description) description->gameObject()->SetActive(false);
  StartCoroutine(Fill());
}

Routine TargetGUIGroup::Fill() {
  auto ready = [] {
    const LevelManager* lm = LevelManager::THIS;
    // On the map the level-start menu shows the targets of the level chosen there.
    const bool chosen = lm && (lm->levelLoaded || lm->gameStatus() == GameState::Map);
    return chosen && lm->levelData && !lm->levelData->GetTargetSprites().empty();
  };
  co_await WaitUntil(ready);
  // The wait ends only once the manager and its level data exist, which is why neither is tested
  // here.
  const LevelData& level = *LevelManager::THIS->levelData;
  if (UIText* d = description.get()) {
    const TargetContainer* first = level.GetFirstTarget(true);
    d->text = first ? first->GetDescription() : std::string();
    d->gameObject()->SetActive(true);
  }
  SceneObject* window = gameObject();
  // The climb stops early at a root, leaving window null, and the panel then counts as being
  // outside the offer.
  for (int i = 0; i < kPreFailedDepth && window; ++i) window = window->parent();
  std::vector<std::shared_ptr<TargetCounter>> counters = level.GetTargetContainersForUI();
  // Reached targets are dropped before the pairing below, so the remaining ones fill the slots
  // from the first without gaps.
  if (window && window->name == "PreFailed")
    std::erase_if(counters, [](const auto& c) { return c->IsTotalTargetReached(); });
  // OnEnable has deactivated the slots, so the search must ask for inactive ones too.
  std::vector<TargetGUI*> slots = gameObject()->GetComponentsInChildren<TargetGUI>(true);
  for (size_t i = 0; i < slots.size() && i < counters.size(); ++i) {
    if (UIImage* img = slots[i]->image.get())
      img->sprite =
          Sprites::Get(counters[i]->extraObject.empty() ? "star" : counters[i]->extraObject);
    // Activation stays ahead of binding because binding may start the star pulse as a coroutine on
    // this slot.
    slots[i]->gameObject()->SetActive(true);
    slots[i]->BindTargetGUI(counters[i]);
  }
  // Replaces the spacing read from the template in either case.
  itemSpacing = level.IsTargetByNameExist("JellyBlock") ? kJellySpacing : 0;
}

}  // namespace cascade
