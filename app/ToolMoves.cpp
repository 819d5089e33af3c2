// `cascade moves LEVEL --moves "C,R,DIR ..."`: plays moves through the input service, headless,
// and prints the board after each as one JSON line.
#include <iostream>
#include <sstream>

#include "HeadlessSession.h"
#include "Tools.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "platform/Camera.h"
#include "platform/Input.h"

namespace cascade {
namespace {

constexpr double kWaitForInputSeconds = 30;
constexpr double kWaitForTurnSeconds = 60;
constexpr double kUndoneAfterSeconds = 0.5;  // a rejected swap has gone back by then

struct Move {
  std::string text;
  int col = -1, row = -1;
  std::string dir;
  Vec2Int delta{};
  bool parsed = false;
};

bool ParseCell(const std::string& text, int& out) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out = std::stoi(text);
  return true;
}

Move ParseMove(const std::string& text) {
  Move m;
  m.text = text;
  std::istringstream in(text);
  std::string c, r;
  if (!std::getline(in, c, ',') || !std::getline(in, r, ',') || !std::getline(in, m.dir)) return m;
  if (m.dir == "up") m.delta = {0, -1};
  if (m.dir == "down") m.delta = {0, 1};
  if (m.dir == "left") m.delta = {-1, 0};
  if (m.dir == "right") m.delta = {1, 0};
  m.parsed = ParseCell(c, m.col) && ParseCell(r, m.row);
  return m;
}

nlohmann::ordered_json MoveJson(const Move& m) {
  nlohmann::ordered_json j;
  if (m.parsed) {
    j["col"] = m.col;
    j["row"] = m.row;
  } else {
    j["text"] = m.text;
  }
  j["dir"] = m.dir;
  return j;
}

void PrintError(const Move& m, const std::string& why) {
  nlohmann::ordered_json line;
  line["error"] = why;
  line["move"] = MoveJson(m);
  std::cout << line.dump() << "\n";
}

bool InputFree(const LevelManager* lm) {
  return lm && lm->gameStatus() == GameState::Playing && !lm->DragBlocked() &&
         !lm->findMatchesStarted;
}

}  // namespace

int RunMovesTool(const Options& o) {
  if (o.positional.size() != 1) {
    std::cerr
        << "cascade moves: give one level number (cascade moves LEVEL --moves \"C,R,DIR ...\")\n";
    return 2;
  }
  int level = 0;
  if (!ParseLevelNumber(o.positional[0], level)) {
    std::cerr << "cascade moves: '" << o.positional[0] << "' is not a level number\n";
    return 2;
  }
  const std::string* movesText = o.Extra("--moves");
  if (!movesText) {
    std::cerr << "cascade moves: --moves \"C,R,DIR ...\" is needed\n";
    return 2;
  }
  HeadlessSession session;
  if (!session.Init(o) || !session.StartLevel(level)) {
    std::cerr << "cascade moves: " << session.error() << "\n";
    return 1;
  }
  bool turnEnded = false;
  auto token = LevelManager::OnTurnEnd.Subscribe([&] { turnEnded = true; });

  std::istringstream words(*movesText);
  std::string word;
  const long inputFrames = static_cast<long>(kWaitForInputSeconds / HeadlessSession::kStep);
  const long turnFrames = static_cast<long>(kWaitForTurnSeconds / HeadlessSession::kStep);
  const long undoneFrames = static_cast<long>(kUndoneAfterSeconds / HeadlessSession::kStep);
  while (words >> word) {
    Move m = ParseMove(word);
    if (!m.parsed) {
      PrintError(m, "a move is C,R,DIR with whole numbers C and R");
      continue;
    }
    if (m.delta == Vec2Int{}) {
      PrintError(m, "the direction is up, down, left or right, not '" + m.dir + "'");
      continue;
    }
    LevelManager* lm = LevelManager::THIS;
    for (long i = 0; i < inputFrames && !InputFree(lm); ++i) {
      session.Step();
      lm = LevelManager::THIS;
    }
    if (!InputFree(lm)) {
      PrintError(
          m, lm && lm->gameStatus() != GameState::Playing
                 ? std::string("the level is no longer played (") + ToString(lm->gameStatus()) + ")"
                 : "the board did not come to rest");
      continue;
    }
    FieldBoard* field = lm->Field();
    Camera* cam = Camera::main();
    const int cols = field ? field->fieldData.maxCols : 0,
              rows = field ? field->fieldData.maxRows : 0;
    if (m.col >= cols || m.row >= rows) {
      PrintError(m, "the cell is outside the " + std::to_string(cols) + "x" + std::to_string(rows) +
                        " board");
      continue;
    }
    Square* from = field->GetSquare(m.col, m.row);
    Item* piece = from ? from->GetItem() : nullptr;
    if (!piece || !cam) {
      PrintError(m, "there is no piece on that cell");
      continue;
    }
    // Drag one cell's width in the direction as seen on the screen (rows grow downwards).
    Vec2 start = cam->WorldToScreenPoint(piece->transform().position());
    float cell = field->squareWidth / cam->UnitsPerPixel();
    Vec2 end = start + Vec2(static_cast<float>(m.delta.x), static_cast<float>(m.delta.y)) * cell;
    int movesBefore = lm->moveID;
    turnEnded = false;
    Input::FeedPointerDown(start);
    session.Step();
    Input::FeedPointerMove(Vec2::Lerp(start, end, 0.5f));
    session.Step();
    Input::FeedPointerMove(end);
    session.Step();
    Input::FeedPointerUp(end);
    for (long i = 0; i < turnFrames; ++i) {
      session.Step();
      lm = LevelManager::THIS;
      if (turnEnded || !lm || lm->gameStatus() != GameState::Playing) break;
      bool undone = lm->moveID == movesBefore && i >= undoneFrames && InputFree(lm);
      if (undone) break;
    }
    auto line = session.Describe();
    auto move = MoveJson(m);
    move["kept"] = LevelManager::THIS && LevelManager::THIS->moveID != movesBefore;
    line["move"] = move;
    std::cout << line.dump() << "\n";
  }
  LevelManager::OnTurnEnd.Unsubscribe(token);
  return 0;
}

}  // namespace cascade
