/*
 * Builds a hidden result panel once, then fills and shows it when the session reports a win or a
 * loss. Awake creates the title, three star images and two text lines, and the Show methods write
 * into those same objects, so Awake must have run first. OnEnable ties the handlers to the
 * session's static events and OnDisable unties them. Score, stars and level data are read from
 * LevelManager at the moment of showing, so later changes do not reach a visible banner.
 */
#include "gui/LevelEndBanner.h"

#include <algorithm>
#include "core/LevelManager.h"
#include "gui/UIElement.h"

#include "level/LevelData.h"
#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "platform/Camera.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "targets/TargetCounter.h"

namespace cascade {
namespace {

// Positions inside the panel are relative to its centre, and negative y is towards the top: the
// title sits at -190 and the text lines at 100 and 175.
constexpr float kPanelWidth = 600, kPanelHeight = 520;
constexpr float kStarSize = 140, kStarGap = 160;
const Color kTitleWin{1, 0.86f, 0.3f, 1};
const Color kTitleLoss{1, 0.5f, 0.45f, 1};
const Color kOutline{0.16f, 0.07f, 0.2f, 1};

UIText* Text(SceneObject* parent, const std::string& name, float y, int size) {
  auto* t =
      UIElement(parent, name, {0, y}, {kPanelWidth - 40, size * 1.5f})->AddComponent<UIText>();
  t->fontSize = size;
  t->outlineColor = kOutline;
  t->outlineWidth = 4;
  return t;
}

std::string ScoreLine() {
  return LocalizationManager::GetText(TextIndex::ScoreCaption, "Score") + " " +
         std::to_string(LevelManager::Score);
}

}  // namespace

// The panel is built first and deactivated last, so the handlers only have to fill in what exists
// and switch it on.
void LevelEndBanner::Awake() {
  SceneObject* root = gameObject();
  // Sorting order 20 goes only to a canvas added here; one already on the object keeps its own
  // order.
  if (!root->GetComponent<Canvas>()) root->AddComponent<Canvas>()->sortingOrder = 20;
  // Converting before the division keeps the half pixel of an odd size: a width of 1081 gives
  // 540.5.
  const Vec2 centre{static_cast<float>(Screen::width) / 2, static_cast<float>(Screen::height) / 2};
  SceneObject* panel = UIElement(root, "Panel", centre, {kPanelWidth, kPanelHeight});
  auto* back = panel->AddComponent<UIImage>();
  back->sprite = Sprites::Get("panel");
  back->type = ImageType::Sliced;
  back->color = {0.42f, 0.3f, 0.62f, 0.96f};
  panel_ = panel;
  title_ = Text(panel, "Title", -190, 56);
  for (int i = 0; i < 3; ++i) {
    // Indexes 0, 1 and 2 land at x = -160, 0 and 160.
    const float x = kStarGap * static_cast<float>(i - 1);
    const float y = i == 1 ? -60.f : -40.f;  // the middle star stands a little higher
    auto* img = UIElement(panel, "Star" + std::to_string(i + 1), {x, y}, {kStarSize, kStarSize})
                    ->AddComponent<UIImage>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    stars_.emplace_back(img);
  }
  line1_ = Text(panel, "Line1", 100, 34);
  line2_ = Text(panel, "Line2", 175, 30);
  panel->SetActive(false);
}

void LevelEndBanner::OnEnable() {
  // Passing this as the owner is what lets OnDisable remove the handlers; without that the events
  // would keep lambdas holding a dead pointer.
  LevelManager::OnWin.Subscribe([this] { ShowWin(); }, this);
  LevelManager::OnLose.Subscribe([this] { ShowLoss(); }, this);
  LevelManager::OnEnterGame.Subscribe([this] { Hide(); }, this);
  LevelManager::OnMapState.Subscribe([this] { Hide(); }, this);
}

void LevelEndBanner::OnDisable() {
  for (auto* e : {&LevelManager::OnWin, &LevelManager::OnLose, &LevelManager::OnEnterGame,
                  &LevelManager::OnMapState})
    e->UnsubscribeOwner(this);
}

void LevelEndBanner::ShowWin() {
  LevelManager* lm = LevelManager::THIS;
  if (lm && lm->CompleteWord) lm->CompleteWord->SetActive(false);  // the banner says it now
  // A win shows at least one star, even with lm->stars at 0 or without a manager.
  const int earned = lm ? std::max(lm->stars, 1) : 1;
  title_->text = LocalizationManager::GetText(TextIndex::LevelComplete, "Level complete!");
  title_->color = kTitleWin;
  for (size_t i = 0; i < stars_.size(); ++i) {
    // ShowLoss switches star objects off, so a win has to switch them all on again.
    stars_[i]->gameObject()->SetActive(true);
    stars_[i]->sprite = Sprites::Get(static_cast<int>(i) < earned ? "star" : "star_empty");
  }
  line1_->text = ScoreLine();
  line2_->text = lm && lm->levelData
                     ? LocalizationManager::GetText(TextIndex::LevelCaption, "Level") + " " +
                           std::to_string(lm->currentLevel)
                     : "";
  panel_->SetActive(true);
}

void LevelEndBanner::ShowLoss() {
  LevelManager* lm = LevelManager::THIS;
  if (lm && lm->FailedWord) lm->FailedWord->SetActive(false);
  const LevelData* level = lm ? lm->levelData.get() : nullptr;
  title_->text = LocalizationManager::GetText(TextIndex::LevelFailed, "Level failed");
  title_->color = kTitleLoss;
  // The missed target's picture stands where the stars of a win would.
  const TargetCounter* missed = nullptr;
  // Takes the first unreached target in list order. Counters without a targetLevel are passed
  // over, because its description is read below.
  if (level)
    for (const auto& counter : level->TargetCounters)
      if (counter && counter->targetLevel && !counter->IsTotalTargetReached()) {
        missed = counter.get();
        break;
      }
  for (size_t i = 0; i < stars_.size(); ++i) {
    // Only the middle slot can show the picture; with no missed target, or one without a picture
    // name, all three slots are hidden.
    const bool middle = i == 1 && missed && !missed->extraObject.empty();
    stars_[i]->gameObject()->SetActive(middle);
    if (middle) stars_[i]->sprite = Sprites::Get(missed->extraObject);
  }
  const std::string what = missed ? missed->targetLevel->GetFailedDescription() : "";
  const bool timed = level && level->limitType == LIMIT::TIME;
  // The target's own description comes first. If it is empty the kind of limit decides, and
  // without level data the moves text is used.
  line1_->text = !what.empty() ? what
                 : timed
                     ? LocalizationManager::GetText(TextIndex::OutOfTimeBanner, "Out of time")
                     : LocalizationManager::GetText(TextIndex::OutOfMovesBanner, "Out of moves");
  line2_->text = ScoreLine();
  panel_->SetActive(true);
}

void LevelEndBanner::Hide() {
  if (panel_) panel_->SetActive(false);
}

bool LevelEndBanner::Shown() const {
  return panel_ && panel_->activeSelf();
}

std::vector<std::string> LevelEndBanner::Texts() const {
  return {title_->text, line1_->text, line2_->text};
}

// Earned stars are recognised by the sprite name "star", so "star_empty" does not count; the name
// must stay in step with ShowWin.
int LevelEndBanner::StarsShown() const {
  int n = 0;
  for (const Ref<UIImage>& s : stars_)
    if (s->gameObject()->activeSelf() && s->sprite && s->sprite->name == "star") ++n;
  return n;
}

}  // namespace cascade
