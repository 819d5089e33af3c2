#include "gui/HeadsUpStrip.h"

#include "core/LevelManager.h"
#include "level/LevelData.h"
#include "platform/Camera.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "targets/TargetCounter.h"

namespace cascade {
namespace {

constexpr float kBarHeight = 150;
constexpr float kMargin = 16;
const Color kCaption{0.78f, 0.86f, 1.0f, 1};
const Color kValue{1, 1, 1, 1};
const Color kOutline{0.05f, 0.08f, 0.2f, 0.9f};

SceneObject* Child(SceneObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
  SceneObject* o = World::Current().CreateObject(name, parent);
  o->transform().localPosition = centre;
  o->AddComponent<RectTransform>()->size = size;
  return o;
}

}  // namespace

void HeadsUpStrip::Read(RecordReader& r, TemplateContext&) {
  r.Read("maxTargets", maxTargets);
}

UIText* HeadsUpStrip::Label(SceneObject* parent, const std::string& name, float x, float y, float w,
                            int size, bool bold) {
  auto* text =
      Child(parent, name, {x, y}, {w, static_cast<float>(size) * 1.4f})->AddComponent<UIText>();
  text->fontSize = size;
  text->bold = bold;
  text->outlineColor = kOutline;
  text->outlineWidth = bold ? 3 : 0;
  text->color = bold ? kValue : kCaption;
  return text;
}

void HeadsUpStrip::Awake() {
  SceneObject* root = gameObject();
  root->AddComponent<Canvas>()->sortingOrder = 5;
  const float w = static_cast<float>(Screen::width);
  SceneObject* bar =
      Child(root, "Bar", {w / 2, kMargin + kBarHeight / 2}, {w - 2 * kMargin, kBarHeight});
  bar_ = bar;
  auto* panel = bar->AddComponent<UIImage>();
  panel->sprite = Sprites::Get("panel");
  panel->type = ImageType::Sliced;
  panel->color = {0.55f, 0.62f, 0.95f, 0.95f};
  panel->raycastTarget = false;

  // Positions are relative to the bar's centre.
  const float left = -(w - 2 * kMargin) / 2;
  level_ = Label(bar, "Level", left + 90, -38, 160, 30, true);
  limitCaption_ = Label(bar, "LimitCaption", left + 90, 12, 160, 22, false);
  limit_ = Label(bar, "Limit", left + 90, 46, 160, 44, true);
  scoreCaption_ = Label(bar, "ScoreCaption", left + 260, 12, 180, 22, false);
  score_ = Label(bar, "Score", left + 260, 46, 180, 36, true);
  scoreCaption_->text = "SCORE";

  SceneObject* slots = Child(bar, "Targets", {170, 0}, {300, kBarHeight});
  for (int i = 0; i < maxTargets; ++i) {
    float x = -120 + 80.f * static_cast<float>(i);
    SceneObject* slot = Child(slots, "Target" + std::to_string(i), {x, -14}, {64, 64});
    auto* icon = slot->AddComponent<UIImage>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    UIText* count = Label(slots, "Count" + std::to_string(i), x, 44, 80, 28, true);
    targets_.push_back({icon, count});
  }
}

void HeadsUpStrip::LateUpdate() {
  LevelManager* lm = LevelManager::THIS;
  const LevelData* data = lm ? lm->levelData.get() : nullptr;
  bool playing = lm && data && lm->levelLoaded;
  if (bar_) bar_->SetActive(playing);
  if (!playing) return;
  level_->text = "LEVEL " + std::to_string(lm->currentLevel);
  bool timed = data->limitType == LIMIT::TIME;
  limitCaption_->text = timed ? "TIME" : "MOVES";
  if (timed) {
    int s = std::max(0, data->limit);
    limit_->text = std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
  } else {
    limit_->text = std::to_string(std::max(0, data->limit));
  }
  score_->text = std::to_string(LevelManager::Score);

  size_t shown = 0;
  for (const auto& counter : data->TargetCounters) {
    if (!counter || shown >= targets_.size()) break;
    TargetSlot& slot = targets_[shown++];
    std::string icon = counter->extraObject.empty() ? "star" : counter->extraObject;
    if (!slot.icon->sprite || slot.icon->sprite->name != icon)
      slot.icon->sprite = Sprites::Get(icon);
    slot.icon->gameObject()->SetActive(true);
    slot.count->gameObject()->SetActive(true);
    slot.count->text = counter->IsTargetStars() ? std::to_string(lm->stars) + "/" +
                                                      std::to_string(std::max(1, counter->count))
                                                : std::to_string(std::max(0, counter->count));
  }
  for (size_t i = shown; i < targets_.size(); ++i) {
    targets_[i].icon->gameObject()->SetActive(false);
    targets_[i].count->gameObject()->SetActive(false);
  }
}

}  // namespace cascade
