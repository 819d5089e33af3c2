/*
 * Runs the level tutorial from the first check to the touch that ends it. Level events start a
 * routine that predicts a move of the wanted kind and tries again after each move until one is
 * shown. Bonus moves are shown directly, while a plain match first goes through the move finder,
 * and WaitForCandidate picks up its answer. Showing lifts the pieces in the static list `items`
 * above the overlay; hiding puts their renderers and marks back, and a new level resets
 * everything.
 */
#include "tutorials/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "core/LevelManager.h"
#include "core/WaitForEvent.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "matching/AI.h"
#include "matching/BonusItemPrediction.h"
#include "platform/Camera.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/UI.h"

namespace cascade {
namespace {

constexpr const char* kDimName = "Dim";
/// Screen heights of the text panel's centre, below the game strip or near the bottom.
constexpr float kTextTopY = 270;
constexpr float kTextBottomY = 1050;

// The states in which a tutorial may still appear; in others the routine gives up.
bool InPlay(GameState s) {
  return s == GameState::Tutorial || s == GameState::Playing;
}

}  // namespace

void TutorialManager::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadObject(r, "tutorial", tutorial);
  ctx.ReadObject(r, "text", text);
  ctx.ReadObject(r, "canvas", canvas);
}

void TutorialManager::Awake() {
  THIS = this;
}

void TutorialManager::OnDestroy() {
  // Cleared only if it still points here, so a newer instance keeps its place. `items` is static
  // and would outlive this component, so it is emptied as well.
  if (THIS == this) THIS = nullptr;
  items.clear();
}

void TutorialManager::OnEnable() {
  if (SceneObject* o = tutorial.get()) o->SetActive(false);
  // Both events lead to Check, whose flags let only one of them start the routine. `this` is
  // passed as the owner so that OnDisable can remove the subscriptions.
  LevelManager::OnWaitForTutorial.Subscribe([this] { Check(); }, this);
  LevelManager::OnSublevelChanged.Subscribe([this] { Check(); }, this);
  LevelManager::OnStartPlay.Subscribe([this] { DisableTutorial(); }, this);
  LevelManager::OnEnterGame.Subscribe([this] { ResetForLevel(); }, this);
}

void TutorialManager::OnDisable() {
  LevelManager::OnWaitForTutorial.UnsubscribeOwner(this);
  LevelManager::OnSublevelChanged.UnsubscribeOwner(this);
  LevelManager::OnStartPlay.UnsubscribeOwner(this);
  LevelManager::OnEnterGame.UnsubscribeOwner(this);
}

void TutorialManager::LateUpdate() {
  if (!Showing()) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  // The dark layer covers the view wherever the camera is.
  const Vec3 c = cam->transform().position();
  if (SceneObject* dim = tutorial->Find(kDimName)) dim->transform().SetPosition({c.x, c.y, 0});
  PlaceText(c.y);
}

void TutorialManager::PlaceText(float cameraY) {
  SceneObject* label = text.get();
  SceneObject* panel = label ? label->parent() : nullptr;
  if (!panel) return;
  // Out of the way of the lifted pieces: at the top when they lie low, else at the bottom.
  const std::vector<Vec3> at = GetItemsPositions();
  // The highest piece is rounded up before the comparison: at y 2.3 it counts as 3, so with the
  // camera at 2.8 the pieces are not low and the text goes to the bottom.
  const bool low = !at.empty() && static_cast<float>(FindMaxY(at)) < cameraY;
  const float y = low ? kTextTopY : kTextBottomY;
  panel->transform().localPosition = {static_cast<float>(Screen::width) / 2, y, 0};
}

void TutorialManager::ResetForLevel() {
  // Both routines stop before the flags are cleared, or one left from the last level could still
  // show its tutorial in the new one.
  if (routine_) StopCoroutine(routine_);
  if (waiter_) StopCoroutine(waiter_);
  routine_ = waiter_ = {};
  Hide();
  items.clear();
  checkStarted = showed = false;
}

void TutorialManager::Check() {
  if (checkStarted || showed) return;
  routine_ = StartCoroutine(TutorialRoutine(Ref<TutorialManager>(this)));
}

std::optional<TutorialEntry> TutorialManager::CurrentTutorial() {
  const LevelData* level = LevelManager::CurrentLevel();
  if (!level) return std::nullopt;
  return TutorialCatalog::Find(level->selectedTutorial);
}

std::optional<ItemsTypes> TutorialManager::IsTutorialRequirePregeneration() {
  std::optional<TutorialEntry> entry = CurrentTutorial();
  if (!entry) return std::nullopt;
  return entry->kind;
}

Routine TutorialManager::TutorialRoutine(Ref<TutorialManager> self) {
  // Set before the first wait, so that a second event meanwhile does not start another routine.
  self->checkStarted = true;
  const std::optional<TutorialEntry> entry =
      showTutorials ? CurrentTutorial() : std::optional<TutorialEntry>();
  LevelManager* lm = LevelManager::THIS;
  if (!entry || !lm) {
    // With nothing to show, play has to be started from here.
    if (lm) lm->SetGameStatus(GameState::Playing);
    co_return;
  }
  self->SetExplanation(TutorialCatalog::Text(*entry));
  for (;;) {
    lm = LevelManager::THIS;
    // Checked again after each wait, since the manager or the level manager may have gone in the
    // meantime.
    if (!self || !lm) co_return;
    if (lm->gameStatus() == GameState::ChangeSubLevel) co_await WaitForSubLevelChange();
    if (!self || !LevelManager::THIS) co_return;
    lm = LevelManager::THIS;
    if (!InPlay(lm->gameStatus())) co_return;  // the level ended without a chance to show it
    self->FillTutorial(entry->kind);
    if (!items.empty()) {
      const bool changing = lm->gameStatus() == GameState::ChangeSubLevel;
      if (!changing) {
        if (lm->gameStatus() != GameState::Tutorial) lm->SetGameStatus(GameState::Tutorial);
        if (!self) co_return;
        self->CheckNewTarget(entry->kind);
      }
    }
    // No predicted move, or none shown yet: the board is looked at again after the next move.
    co_await WaitForNextMove();
    if (!self || self->showed) co_return;
  }
}

void TutorialManager::FillTutorial(ItemsTypes kind) {
  items.clear();
  // A piece may be predicted more than once; it is kept once, in the order first met.
  for (Item* piece : BonusItemPrediction::IsItemPredicted(kind))
    if (piece && std::find(items.begin(), items.end(), piece) == items.end())
      items.emplace_back(piece);
}

void TutorialManager::CheckNewTarget(ItemsTypes kind) {
  if (kind == ItemsTypes::NONE && !showed) {
    AI* ai = AI::THIS;
    if (!ai) return;
    // In `Tutorial` the move finder looks only at the tutorial's pieces: the predicted match.
    for (const Ref<Item>& piece : items) {
      // Pieces already marked are skipped, so `marked_` holds only marks set here and Hide clears
      // no others.
      if (!piece || piece->tutorialItem) continue;
      piece->tutorialItem = true;
      marked_.push_back(piece);
    }
    // Emptied before the search starts, because WaitForCandidate takes a non-empty list as the
    // answer.
    ai->currentPreCombine.clear();
    ai->StartCoroutine(AI::CheckPossibleCombines());
    if (waiter_) StopCoroutine(waiter_);
    waiter_ = StartCoroutine(WaitForCandidate(Ref<TutorialManager>(this)));
    return;
  }
  // Plain matches have returned above, so the bound concerns bonus kinds only: with 3 entries,
  // level 2 shows its tutorial and level 3 does not.
  if ((!tutorials.empty() && LevelManager::THIS &&
       LevelManager::THIS->currentLevel >= static_cast<int32_t>(tutorials.size())) ||
      showed)
    return;
  ShowItems();
}

Routine TutorialManager::WaitForCandidate(Ref<TutorialManager> self) {
  // The wait also ends when the finder or level manager is gone or the state leaves `Tutorial`, so
  // it cannot hang; the check after it tells these cases from a real find.
  auto found = [] {
    const LevelManager* lm = LevelManager::THIS;
    return !AI::THIS || !AI::THIS->currentPreCombine.empty() || !lm ||
           lm->gameStatus() != GameState::Tutorial;
  };
  co_await WaitUntil(found);
  if (!self || !AI::THIS || LevelManager::GetGameStatus() != GameState::Tutorial) co_return;
  // The finder's move replaces the predicted pieces, so only the pieces of that move are lifted.
  items.clear();
  for (const Ref<Item>& piece : AI::THIS->currentPreCombine)
    if (piece) items.push_back(piece);
  if (!items.empty()) self->ShowItems();
}

void TutorialManager::ShowItems() {
  std::vector<Vec3> at = GetItemsPositions();
  if (!at.empty()) {
    const Vec3 from = at.front();
    // Orders the pieces by distance from the first live one, whose position is copied before
    // sorting moves it. Pieces that are gone sort last.
    std::stable_sort(items.begin(), items.end(), [from](const Ref<Item>& a, const Ref<Item>& b) {
      if (!a || !b) return static_cast<bool>(a);
      return SortByDistance(from, a->transform().position(), b->transform().position());
    });
  }
  if (!showed) ShowStarsTutorial();
}

void TutorialManager::ShowStarsTutorial() {
  if (SceneObject* o = tutorial.get()) o->SetActive(true);
  ChangeLayerNum(kLiftedLayerNum);
  showed = true;
  // Places the dark layer and the text at once instead of at the next update. The overlay must
  // already be active, as LateUpdate does nothing otherwise.
  LateUpdate();
}

void TutorialManager::ChangeLayerNum(int num) {
  if (num < 1) {
    // Restores from the saved records rather than from `items`, which may have changed since the
    // lift.
    for (Lifted& l : lifted_)
      if (SpriteRenderer* r = l.renderer.get()) {
        r->sortingLayerName = l.layer;
        r->sortingOrder = l.order;
      }
    lifted_.clear();
    return;
  }
  for (const Ref<Item>& piece : items) {
    if (!piece) continue;
    for (SpriteRenderer* r : piece->GetSpriteRenderers()) {
      if (!r) continue;
      // Only the first lift saves the layer and order; saving again would overwrite the originals
      // with the lifted values.
      const bool known = std::any_of(lifted_.begin(), lifted_.end(),
                                     [r](const Lifted& l) { return l.renderer.get() == r; });
      if (!known) lifted_.push_back({Ref<SpriteRenderer>(r), r->sortingLayerName, r->sortingOrder});
      r->sortingLayerName = "UI";
      // With the usual 4 the pieces get order 8.
      r->sortingOrder = num + 4;
    }
  }
}

std::vector<Vec3> TutorialManager::GetItemsPositions() const {
  std::vector<Vec3> at;
  for (const Ref<Item>& piece : items)
    if (piece) at.push_back(piece->transform().position());
  return at;
}

bool TutorialManager::SortByDistance(Vec3 from, Vec3 a, Vec3 b) {
  const auto d = [from](Vec3 p) {
    // Squared distance orders the same way as distance and needs no root; z is ignored.
    const float dx = p.x - from.x, dy = p.y - from.y;
    return dx * dx + dy * dy;
  };
  return d(a) < d(b);
}

int32_t TutorialManager::FindMaxY(const std::vector<Vec3>& positions) {
  if (positions.empty()) return 0;
  float top = positions.front().y;
  for (const Vec3& p : positions) top = std::max(top, p.y);
  // Rounds towards the top: 2.3 gives 3 and -1.5 gives -1.
  return static_cast<int32_t>(std::ceil(top));
}

bool TutorialManager::Showing() const {
  const SceneObject* o = tutorial.get();
  return o && o->activeSelf();
}

void TutorialManager::Hide() {
  ChangeLayerNum(0);
  if (SceneObject* o = tutorial.get()) o->SetActive(false);
  for (const Ref<Item>& piece : marked_)
    if (piece) piece->tutorialItem = false;
  marked_.clear();
}

void TutorialManager::DisableTutorial() {
  LevelManager* lm = LevelManager::THIS;
  // Every first touch of a move fires the event; only the one that ends a tutorial counts.
  if (!lm || (lm->gameStatus() != GameState::Tutorial && !Showing())) return;
  if (showed) Hide();
  // A search still waiting must not show the tutorial once play has begun.
  if (waiter_) StopCoroutine(waiter_);
  waiter_ = {};
  lm->SetGameStatus(GameState::Playing);
}

void TutorialManager::SetExplanation(const std::string& line) {
  // Kept apart from the label, so Explanation() works even when there is no label to write to.
  explanation_ = line;
  if (SceneObject* label = text.get())
    if (UIText* t = label->GetComponent<UIText>()) t->text = line;
}

}  // namespace cascade
