// The reshuffle: a board with no possible move is announced, given new pieces, cleared of
// ready-made matches while hidden, and shown again.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/FieldBoard.h"
#include "core/LevelManager.h"
#include "core/WaitWhileFall.h"
#include "items/Item.h"
#include "matching/AI.h"
#include "matching/CombineManager.h"
#include "platform/Audio.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace cascade {
namespace {

constexpr const char* kNoMatchSound = "noMatch";
constexpr float kBannerSeconds = 1;
constexpr float kRegenDelay = 0.5f;
constexpr float kPopInSeconds = 0.3f;

}  // namespace

void LevelManager::NoMatches() {
  const FieldBoard* field = Field();
  if (field && field->fieldData.noRegenLevel) return;
  StartCoroutine(NoMatchesCor());
}

Routine LevelManager::NoMatchesCor() {
  if (GameStatus != GameState::Playing) co_return;
  SetDragBlocked(true);
  Audio::PlayOneShot(kNoMatchSound);
  if (SceneObject* banner = NoMoreMatches.get()) banner->SetActive(true);
  SetGameStatus(GameState::RegenLevel);
  co_await WaitForSeconds(kBannerSeconds);
  ReGenLevel();
}

void LevelManager::ReGenLevel() {
  SetDragBlocked(true);
  StartCoroutine(RegenMatches(false));
  OnLevelLoaded();
}

Routine LevelManager::RegenMatches(bool onlyFallingArg) {
  onlyFalling = onlyFallingArg;
  if (GameStatus == GameState::RegenLevel) co_await WaitForSeconds(kRegenDelay);
  Ref<FieldBoard> field = Field();
  if (!field) co_return;
  if (AI::THIS) AI::THIS->tipItem.reset();  // the hint's pieces change colour
  field->RegenItems(false);
  // A hidden piece is inactive, which the pool reads as free: it stays on the board meanwhile.
  std::vector<std::pair<Ref<Item>, bool>> hidden;
  for (Item* piece : field->GetItems(false, nullptr, true)) {
    hidden.emplace_back(piece, piece->canBePooled);
    piece->canBePooled = false;
    piece->Hide(true);
  }
  co_await WaitForFixedUpdate{};

  // Random recolouring can keep making matches on a crowded field; past the cap the field
  // is regenerated afresh instead of recoloured again.
  int passes = 0, restarts = 0;
  for (;;) {
    co_await WaitWhileFall();
    if (!field) co_return;
    std::vector<std::vector<Item*>> groups;
    for (auto& g : CombineManager().GetCombinedItems(*field, false))
      if (!g.empty()) groups.push_back(std::move(g));
    if (AI::THIS)
      if (std::optional<Combine> square = AI::THIS->GetMarmaladeCombines())
        if (!square->items.empty()) groups.push_back(square->items);
    co_await WaitForEndOfFrame{};
    if (!field) co_return;
    if (groups.empty()) break;
    ++regenPasses;
    if (++passes > kMaxRecolourPasses) {
      // A field that no colouring clears (too few colours for its shape) keeps its matches
      // rather than holding the game in the reshuffle.
      if (++restarts > kMaxRegenRestarts) {
        Report("the reshuffle found no arrangement without matches after " +
               std::to_string(kMaxRegenRestarts) + " new sets of pieces; the board stays so");
        break;
      }
      passes = 0;
      ++regenRestarts;
      field->RegenItems(false);
      continue;
    }
    for (const auto& g : groups)
      for (Item* piece : g)
        if (piece) piece->GenColor();
  }

  SetPreBoosts();
  SetDragBlocked(false);
  onlyFalling = false;
  if (GameStatus == GameState::RegenLevel) SetGameStatus(GameState::Playing);
  co_await WaitForEndOfFrame{};
  if (!field) co_return;
  for (auto& [piece, poolable] : hidden)
    if (piece) piece->canBePooled = poolable;
  for (Item* piece : field->GetItems(false, nullptr, true)) {
    Transform& t = piece->transform();
    const Vec3 scale = t.localScale;
    t.localScale = Vec3{};
    Tweens::Scale(t, scale, kPopInSeconds);
    piece->Hide(false);
  }
}

}  // namespace cascade
