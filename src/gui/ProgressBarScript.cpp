/*
 * Draws the score as a bar filling towards star3, with three star icons along it. Awake builds the
 * images, InitBar places the icons for a level, and LateUpdate copies the current score and star
 * count into them each frame. The fill comes from the score, while the lighting comes from the
 * manager's own star count.
 */
#include "gui/ProgressBarScript.h"

#include <algorithm>

#include "core/LevelManager.h"
#include "gui/UIElement.h"
#include "level/LevelData.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr float kStarSize = 40;
const Color kDim{0.35f, 0.35f, 0.45f, 1};

UIImage* BarImage(SceneObject* o, const char* sprite) {
  auto* img = o->AddComponent<UIImage>();
  img->sprite = Sprites::Get(sprite);
  img->raycastTarget = false;
  return img;
}

}  // namespace

void ProgressBarScript::Awake() {
  Instance = this;
  SceneObject* root = gameObject();
  BarImage(UIElement(root, "Back", {0, 0}, {width, height}), "bar_back")->type = ImageType::Sliced;
  // Six units smaller than the back in both directions, which leaves a rim of three on each side.
  UIImage* fill = BarImage(UIElement(root, "Fill", {0, 0}, {width - 6, height - 6}), "bar_fill");
  fill->type = ImageType::Filled;
  fill->fillAmount = 0;
  fill_ = fill;
  SceneObject* stars = UIElement(root, "Stars", {0, 0}, {width, kStarSize});
  for (int i = 0; i < 3; ++i) {
    UIImage* star = BarImage(
        UIElement(stars, "Star" + std::to_string(i + 1), {0, 0}, {kStarSize, kStarSize}), "star");
    star->preserveAspect = true;
    stars_.emplace_back(star);
  }
}

void ProgressBarScript::OnDestroy() {
  // Cleared only while it still points here, so a bar that has since taken over stays reachable.
  if (Instance == this) Instance = nullptr;
}

float ProgressBarScript::Filled() const {
  const LevelData* level = LevelManager::CurrentLevel();
  // Without a level or a positive star3 there is nothing to divide by, and the bar stays empty.
  if (!level || level->star3 <= 0) return 0;
  return std::clamp(static_cast<float>(LevelManager::Score) / static_cast<float>(level->star3), 0.f,
                    1.f);
}

void ProgressBarScript::InitBar() {
  const LevelData* level = LevelManager::CurrentLevel();
  if (fill_) fill_->fillAmount = 0;
  if (!level || level->star3 <= 0) return;
  // One entry per icon built in Awake; the loop uses the same index for both.
  const int thresholds[] = {level->star1, level->star2, level->star3};
  for (size_t i = 0; i < stars_.size(); ++i) {
    const float at =
        std::clamp(static_cast<float>(thresholds[i]) / static_cast<float>(level->star3), 0.f, 1.f);
    // Subtracting the icon size keeps the end icons within the bar. With width 560, a threshold at
    // a quarter of star3 gives (0.25 - 0.5) * 520 = -130, and star3 itself sits at 260.
    stars_[i]->transform().localPosition = {(at - 0.5f) * (width - kStarSize), 0, 0};
  }
}

void ProgressBarScript::LateUpdate() {
  const LevelManager* lm = LevelManager::THIS;
  if (fill_) fill_->fillAmount = Filled();
  const int stars = lm ? lm->stars : 0;
  for (size_t i = 0; i < stars_.size(); ++i)
    stars_[i]->color = static_cast<int>(i) < stars ? Color::White() : kDim;
}

}  // namespace cascade
