// The session's frame update: time scale, the skip of the bonus phase, developer keys and the
// pointer on the board.
#include "board/Square.h"
#include "boosts/BoostIcon.h"
#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {

// ---- Frame update ----------------------------------------------------------------------------

void LevelManager::Update() {
  // Runs first, so a status changed by a key already decides this frame's time scale and pointer
  // handling.
  HandleDeveloperKeys();
  Time::timeScale =
      GameStatus == GameState::Playing ? DebugSettings.TimeScaleItems : DebugSettings.TimeScaleUI;
  // Only raises the flag; PreWinLoop polls it between its steps and PreWinAnimationsCor lowers it
  // again.
  if (GameStatus == GameState::PreWinAnimations && Input::GetMouseButtonDown(0)) skipWin = true;
  if (GameStatus != GameState::Playing && GameStatus != GameState::Tutorial) return;
  // The interface shields the board only in play; in a tutorial a press over it still reaches the
  // pieces.
  if (GameStatus == GameState::Playing && Input::IsPointerOverUI()) return;
  HandlePointer();
}

void LevelManager::HandleDeveloperKeys() {
  if (!DebugSettings.enableHotkeys) return;
  const cascade::DebugSettings& keys = DebugSettings;
  if (Input::GetKeyDown(keys.Regen)) NoMatches();
  if (Input::GetKeyDown(keys.Win)) {
    stars = std::max(stars, 1);
    SetGameStatus(GameState::PreWinAnimations);
  }
  // CheckWinLose ends a level at 0 or below, so one more unit spent finishes it.
  if (Input::GetKeyDown(keys.Lose) && levelData) levelData->limit = 1;
  if (Input::GetKeyDown(keys.Restart)) {
    InitScript::AddLife(1);
    RestartLevel();
  }
  if (Input::GetKeyDown(keys.SubSwitch)) SetGameStatus(GameState::ChangeSubLevel);
  // Quits on the map, opens the pause menu in play and does nothing in other states.
  if (Input::GetKeyUp(keys.Back)) {
    if (GameStatus == GameState::Map) {
      Application::Quit();
    } else if (GameStatus == GameState::Playing) {
      SceneObject* canvas = World::Current().Find("CanvasGlobal");
      if (SceneObject* pause = canvas ? canvas->Find("MenuPause") : nullptr) pause->SetActive(true);
    }
  }
}

void LevelManager::HandlePointer() {
  if (Input::GetMouseButtonDown(0)) {
    const Vec2 pointer = PointerWorldPosition();
    // Held by Ref because OnStartPlay runs listeners that may destroy the piece.
    Ref<Item> item = ItemAt(pointer);
    if (!item) return;
    // Remembered even if the press is refused below, so the release always resets the piece last
    // touched.
    lastTouchedItem = item;
    if ((tutorialTime && !item->tutorialUsableItem) || dragBlocked) return;
    OnStartPlay();
    // Cleared after OnStartPlay, so its listeners still see whether this was a tutorial press.
    tutorialTime = false;
    if (!item) return;  // a listener removed it
    BoostIcon* boost = ActivatedBoost();
    const BoostType kind = boost ? boost->type : BoostType::None;
    // Multicolour pieces and ingredients cannot be hit by a tap boost: the press goes on as an
    // ordinary drag and the boost stays active.
    if ((kind == BoostType::ExplodeArea || kind == BoostType::Bomb) &&
        item->currentType != ItemsTypes::MULTICOLOR &&
        item->currentType != ItemsTypes::INGREDIENT) {
      ApplyTapBoost(item.get());
      return;
    }
    Square* square = item->square.get();
    Square* top = square ? square->GetSubSquare() : nullptr;
    if (top && top->CanGoOut()) {
      item->SetDragThis(true);
      item->mousePos = pointer;
      item->deltaPos = {};
    }
  } else if (Input::GetMouseButtonUp(0)) {
    // Uses the remembered piece, not the one under the pointer, which may have moved away during
    // the drag.
    if (Item* last = lastTouchedItem.get()) {
      last->SetDragThis(false);
      last->switchDirection = {};
    }
  } else if (Input::GetMouseButton(1)) {
    if (Item* item = ItemAt(PointerWorldPosition()); item && OnDeveloperPick) OnDeveloperPick(item);
  }
}

// Tries the controller's own camera, then the main one; with neither, the raw screen position is
// returned.
Vec2 LevelManager::PointerWorldPosition() const {
  Camera* camera = GetComponent<Camera>();
  if (!camera) camera = Camera::main();
  return camera ? camera->ScreenToWorldPoint(Input::mousePosition()) : Input::mousePosition();
}

// Colliders without an Item above them are passed over, and the first piece found wins.
Item* LevelManager::ItemAt(Vec2 world) {
  for (Collider2D* c : Physics2D::OverlapPointAll(world, LayerMask::GetMask({"Item"})))
    if (Item* item = c->gameObject()->GetComponentInParent<Item>()) return item;
  return nullptr;
}

}  // namespace cascade
