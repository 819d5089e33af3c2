#pragma once
// Session states and limit kinds of a level.
#include <cstdint>

namespace cascade {

/// The states of a game session; writing the session's state runs the entry actions of the new one.
enum class GameState : int32_t {
  Map = 0,
  PrepareGame = 1,
  RegenLevel = 2,
  Tutorial = 3,
  Pause = 4,
  Playing = 5,
  PreFailed = 6,
  GameOver = 7,
  ChangeSubLevel = 8,
  PreWinAnimations = 9,
  Win = 10,
  WaitForPopup = 11,
  WaitAfterClose = 12,
  BlockedGame = 13,  // declared, never entered
  BombFailed = 14,
};

/// What a level's `limit` counts.
enum class LIMIT : int32_t {
  MOVES = 0,  ///< moves left
  TIME = 1,   ///< seconds left
};

/// The enumeration names ("Playing", "MOVES"), as tools print them.
constexpr const char* ToString(GameState s) {
  switch (s) {
    case GameState::Map:
      return "Map";
    case GameState::PrepareGame:
      return "PrepareGame";
    case GameState::RegenLevel:
      return "RegenLevel";
    case GameState::Tutorial:
      return "Tutorial";
    case GameState::Pause:
      return "Pause";
    case GameState::Playing:
      return "Playing";
    case GameState::PreFailed:
      return "PreFailed";
    case GameState::GameOver:
      return "GameOver";
    case GameState::ChangeSubLevel:
      return "ChangeSubLevel";
    case GameState::PreWinAnimations:
      return "PreWinAnimations";
    case GameState::Win:
      return "Win";
    case GameState::WaitForPopup:
      return "WaitForPopup";
    case GameState::WaitAfterClose:
      return "WaitAfterClose";
    case GameState::BlockedGame:
      return "BlockedGame";
    case GameState::BombFailed:
      return "BombFailed";
  }
  return "";
}
constexpr const char* ToString(LIMIT l) {
  return l == LIMIT::TIME ? "TIME" : "MOVES";
}

}  // namespace cascade
