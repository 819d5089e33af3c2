// The turn pipeline: after a move, and whenever pieces or effects change the board, the board is
// brought back to rest pass by pass before the turn ends.
#include <algorithm>
#include <vector>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "common/Sequence.h"
#include "core/LevelManager.h"
#include "core/WaitWhileCollect.h"
#include "core/WaitWhileDestroyPipeline.h"
#include "core/WaitWhileDestroying.h"
#include "core/WaitWhileFall.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "matching/AI.h"
#include "matching/Combine.h"
#include "matching/CombineManager.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "targets/TargetCounter.h"

namespace cascade {
namespace {

constexpr double kFindMatchDelaySeconds = 0.2;
/// Matches in one turn from which a praise banner is shown.
constexpr int32_t kPraiseCombo = 3;

/// The session's running turn. `findMatchesStarted` alone cannot tell: a routine stopped with
/// the controller's object leaves the flag set, and the next request must start a new turn
/// rather than wait for one that no longer runs.
struct RunningTurn {
  const LevelManager* owner = nullptr;
  Coroutine routine;
  bool launching = false;  ///< inside StartCoroutine: the routine runs up to its first wait
};

RunningTurn& Turn() {
  static RunningTurn turn;
  return turn;
}

bool CollectRunning(const std::vector<Ref<SceneObject>>& flights) {
  // A flight whose object is gone no longer counts, also when it was not taken off the list.
  return std::any_of(flights.begin(), flights.end(),
                     [](const Ref<SceneObject>& f) { return static_cast<bool>(f); });
}

/// A piece on the field that landed and has not yet looked for its own matches.
bool LandingChecksPending(const FieldBoard* field) {
  if (!field) return false;
  for (const Ref<Square>& sq : field->squaresArray) {
    const Item* item = sq ? sq->GetItem() : nullptr;
    if (item && item->landingCheckPending && !item->destroying &&
        item->gameObject()->activeInHierarchy())
      return true;
  }
  return false;
}

}  // namespace

void LevelManager::FindMatches() {
  RunningTurn& turn = Turn();
  const bool running =
      findMatchesStarted && turn.owner == this && (turn.launching || turn.routine.IsRunning());
  if (running) {
    checkMatchesAgain = true;
    return;
  }
  turn.owner = this;
  turn.launching = true;
  turn.routine = StartCoroutine(FallingDown());
  turn.launching = false;
}

Routine LevelManager::FindMatchDelay() {
  co_await WaitForSeconds(kFindMatchDelaySeconds);
  if (THIS) THIS->FindMatches();
}

void LevelManager::CheckBigBlocksCleared() {
  if (FieldBoard* field = Field())
    for (Square* sq : field->GetSquares(false)) sq->CheckBigBlockCleared();
}

Routine LevelManager::FallingDown() {
  findMatchesStarted = true;
  thrivingBlockDestroyed = false;
  combo = 0;
  if (AI::THIS) AI::THIS->allowShowTip = false;  // no hint while the board moves
  // Pieces' animators have no recorded playback to stop here: their clips keep playing.
  destLoopIterations = 0;

  for (;;) {
    checkMatchesAgain = false;
    ++destLoopIterations;
    std::vector<Item*> marked;
    if (const FieldBoard* field = Field())
      for (Item* item : field->GetItems(false, nullptr, true))
        if (item->destroyNext) marked.push_back(item);
    if (!marked.empty()) co_await WaitWhileDestroyPipeline(marked, Delays{});

    co_await WaitWhileDestroying();
    co_await WaitWhile([this] { return StopFall(); });
    co_await WaitWhileFall(false);
    // A landed piece checks its own matches a moment later; what it finds belongs to this turn.
    co_await WaitWhile([this] { return LandingChecksPending(Field()); });
    co_await WaitWhileCollect();

    const FieldBoard* field = Field();
    std::vector<Combine> combines;
    if (field) combines = CombineManager().GetCombines(*field, ItemsTypes::NONE);
    const bool matched = std::any_of(combines.begin(), combines.end(),
                                     [](const Combine& c) { return !c.items.empty(); });
    const bool unsettled = matched || (field && field->DestroyingItemsExist()) ||
                           (field && !field->GetEmptySquares().empty()) || checkMatchesAgain;
    if (!unsettled) break;

    // The first pass leaves marking to the pieces that moved: they mark their own matches.
    if (destLoopIterations >= 2) {
      for (const Combine& c : combines) {
        if (c.items.empty()) continue;
        const bool protectedMatch = std::any_of(c.items.begin(), c.items.end(), [](const Item* i) {
          return i && i->dontDestroyForThisCombine;
        });
        if (protectedMatch) continue;
        if (Item* chosen = NextRandomOrNull(c.items)) chosen->SetNextType(c.nextType);
        for (Item* item : c.items)
          if (item) item->destroyNext = true;
        // Matches the turn itself takes are part of the cascade as much as the moved pieces'.
        ++combo;
      }
    }
    if (!CollectRunning(animateItems) && levelData)
      for (const auto& counter : levelData->TargetCounters)
        if (counter) counter->GetCount(false);
    CheckBigBlocksCleared();
  }

  // At rest.
  if (combo >= kPraiseCombo && GameStatus == GameState::Playing) {
    if (!gratzWords.empty()) {
      const int pick = Random::Range(0, static_cast<int>(gratzWords.size()));
      if (SceneObject* banner = gratzWords[static_cast<size_t>(pick)].get())
        banner->SetActive(true);
    }
    combo = 0;
    OnCombo();
  }
  SetDragBlocked(false);
  findMatchesStarted = false;
  checkMatchesAgain = false;
  // A pause during the cascade only holds the turn's end back; it comes when play resumes.
  if (GameStatus == GameState::Pause)
    co_await WaitWhile([this] { return GameStatus == GameState::Pause; });
  if (GameStatus != GameState::Playing) co_return;

  StartCoroutine(AI::CheckPossibleCombines());
  if (GameStatus != GameState::Playing) co_return;
  // Input is already free; only the turn's end waits for the pieces still flying to a target.
  if (CollectRunning(animateItems))
    co_await WaitUntil([this] { return !CollectRunning(animateItems); });
  OnTurnEnd();
  if (THIS) THIS->CheckWinLose();
}

}  // namespace cascade
