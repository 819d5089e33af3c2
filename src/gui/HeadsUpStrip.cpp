#include "gui/HeadsUpStrip.h"

#include "core/LevelManager.h"
#include "gui/ProgressBarScript.h"
#include "gui/ScreenCounter.h"
#include "gui/UIElement.h"
#include "level/LevelData.h"
#include "platform/Camera.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "targets/TargetCounter.h"
#include "targets/TargetGUI.h"

namespace cascade {
namespace {

constexpr float kBarHeight = 150;
constexpr float kMargin = 16;
const Color kCaption{0.78f, 0.86f, 1.0f, 1};
const Color kValue{1, 1, 1, 1};
const Color kOutline{0.05f, 0.08f, 0.2f, 0.9f};

}  // namespace

void HeadsUpStrip::Read(RecordReader& r, TemplateContext&) {
  r.Read("maxTargets", maxTargets);
}

UIText* HeadsUpStrip::Label(SceneObject* parent, const std::string& name, float x, float y, float w,
                            int size, bool bold) {
  auto* text =
      UIElement(parent, name, {x, y}, {w, static_cast<float>(size) * 1.4f})->AddComponent<UIText>();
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
      UIElement(root, "Bar", {w / 2, kMargin + kBarHeight / 2}, {w - 2 * kMargin, kBarHeight});
  bar_ = bar;
  auto* panel = bar->AddComponent<UIImage>();
  panel->sprite = Sprites::Get("panel");
  panel->type = ImageType::Sliced;
  panel->color = {0.55f, 0.62f, 0.95f, 0.95f};
  panel->raycastTarget = false;

  // Positions are relative to the bar's centre. The numbers are screen counters named after
  // what they show.
  const float left = -(w - 2 * kMargin) / 2;
  Label(bar, "LevelCaption", left + 60, -38, 100, 26, false)->text = "LEVEL";
  Label(bar, "Level", left + 150, -38, 100, 30, true)->gameObject()->AddComponent<ScreenCounter>();
  limitCaption_ = Label(bar, "LimitCaption", left + 90, 12, 160, 22, false);
  Label(bar, "Limit", left + 90, 46, 160, 44, true)->gameObject()->AddComponent<ScreenCounter>();
  Label(bar, "ScoreCaption", left + 260, 12, 180, 22, false)->text = "SCORE";
  Label(bar, "Score", left + 260, 46, 180, 36, true)->gameObject()->AddComponent<ScreenCounter>();

  SceneObject* slots = UIElement(bar, "Targets", {170, 0}, {300, kBarHeight});
  // What the targets ask, in words, on a ribbon just below the strip.
  UIText* description = Label(bar, "TargetDescription", 0, kBarHeight / 2 + 26, w - 80, 26, true);
  description->color = kCaption;
  for (int i = 0; i < maxTargets; ++i) {
    float x = -120 + 80.f * static_cast<float>(i);
    SceneObject* slot = UIElement(slots, "Target" + std::to_string(i), {x, -14}, {64, 64});
    auto* gui = slot->AddComponent<TargetGUI>();
    auto* icon = slot->AddComponent<UIImage>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    gui->image = icon;
    gui->text = Label(slot, "Count", 0, 58, 96, 28, true);
    for (const char* mark : {"Check", "Uncheck"}) {
      SceneObject* o = UIElement(slot, mark, {22, 22}, {34, 34});
      auto* img = o->AddComponent<UIImage>();
      img->sprite = Sprites::Get(mark == std::string("Check") ? "tick" : "cross");
      img->raycastTarget = false;
      o->SetActive(false);
      (mark == std::string("Check") ? gui->check : gui->uncheck) = o;
    }
  }
  slots->AddComponent<TargetGUIGroup>()->description = description;
  // The score bar, under the ribbon.
  SceneObject* progress = UIElement(bar, "ProgressBar", {0, kBarHeight / 2 + 74}, {w - 160, 40});
  progress->AddComponent<ProgressBarScript>()->width = w - 160;
  completeWord_ = Banner("CompleteWord", "Complete!", {1, 0.85f, 0.3f, 1});
  failedWord_ = Banner("FailedWord", "Out of moves", {1, 0.45f, 0.4f, 1});
}

SceneObject* HeadsUpStrip::Banner(const std::string& name, const std::string& text,
                                  const Color& color) {
  const float w = static_cast<float>(Screen::width);
  SceneObject* o =
      UIElement(gameObject(), name, {w / 2, static_cast<float>(Screen::height) * 0.42f}, {w, 140});
  UIText* label = Label(o, "Text", 0, 0, w, 96, true);
  label->text = text;
  label->color = color;
  label->outlineWidth = 6;
  o->SetActive(false);
  return o;
}

void HeadsUpStrip::Start() {
  // The session's banners and the trails' start point are this screen's, unless authored.
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  if (!lm->CompleteWord) lm->CompleteWord = completeWord_;
  if (!lm->FailedWord) lm->FailedWord = failedWord_;
  if (!lm->movesTransform && bar_) lm->movesTransform = bar_->Find("Limit");
}

void HeadsUpStrip::LateUpdate() {
  LevelManager* lm = LevelManager::THIS;
  const LevelData* data = lm ? lm->levelData.get() : nullptr;
  bool playing = lm && data && lm->levelLoaded;
  if (bar_ && bar_->activeSelf() != playing) bar_->SetActive(playing);
  if (!playing) {
    // Banners belong to the level they were shown in.
    for (SceneObject* b : {completeWord_.get(), failedWord_.get()})
      if (b && b->activeSelf()) b->SetActive(false);
    return;
  }
  const bool timed = data->limitType == LIMIT::TIME;
  limitCaption_->text = timed ? "TIME" : "MOVES";
  if (SceneObject* failed = failedWord_.get())
    if (UIText* t = failed->GetComponentInChildren<UIText>(true))
      t->text = timed ? "Out of time" : "Out of moves";
}

}  // namespace cascade
