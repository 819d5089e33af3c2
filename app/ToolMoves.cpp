// `cascade moves LEVEL --moves "C,R,DIR ..."`: plays moves through the input service, headless,
// and prints the board after each as one JSON line.
#include <iostream>
#include <sstream>
#include <vector>

#include "HeadlessSession.h"
#include "Tools.h"
#include "platform/Log.h"

namespace cascade {
namespace {

// The cell stays at -1 until it is read. parsed covers only the shape and the two numbers; a bad
// direction shows as a zero delta and is tested separately, so each mistake gets its own message.
struct Move {
  std::string text;
  int col = -1, row = -1;
  std::string dir;
  Vec2Int delta{};
  bool parsed = false;
};

// At most four digits, so the largest value is 9999 and stoi can neither overflow nor throw. Signs
// fail the digit test.
bool ParseCell(const std::string& text, int& out) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out = std::stoi(text);
  return true;
}

// Splits at the first two commas and leaves the rest to the direction: "3,4,up" gives column 3,
// row 4, "up". "3,4" and "3,4," lack a third part and come back with parsed false.
Move ParseMove(const std::string& text) {
  Move m;
  m.text = text;
  std::istringstream in(text);
  std::string c, r;
  if (!std::getline(in, c, ',') || !std::getline(in, r, ',') || !std::getline(in, m.dir)) return m;
  m.delta = DirectionDelta(m.dir);
  m.parsed = ParseCell(c, m.col) && ParseCell(r, m.row);
  return m;
}

// Without a valid cell the original word is echoed, so that the -1 placeholders are not printed as
// a position.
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
  std::cout << JsonLine(line) << "\n";
}

}  // namespace

int RunMovesTool(const Options& o) {
  if (o.positional.size() != 1) {
    Log::Error("moves", "give one level number (cascade moves LEVEL --moves \"C,R,DIR ...\")");
    return 2;
  }
  int level = 0;
  if (!ParseLevelNumber(o.positional[0], level)) {
    Log::Error("moves", std::string("'") + o.positional[0] + "' is not a level number");
    return 2;
  }
  const std::string* movesText = o.Extra("--moves");
  if (!movesText) {
    Log::Error("moves", "--moves \"C,R,DIR ...\" is needed");
    return 2;
  }
  double idle = 0;
  if (std::string why; !IdleSeconds(o, idle, why)) {
    Log::Error("moves", why);
    return 2;
  }
  const bool toEnd = o.HasFlag("--to-end");
  HeadlessSession session;
  if (!session.Init(o) || !session.StartLevel(level)) {
    Log::Error("moves", session.error());
    return 1;
  }
  std::vector<std::string> moveWords;
  {
    // Moves are separated by whitespace, so a single move cannot contain a space: "3,4,up
    // 2,2,left" is two moves.
    std::istringstream words(*movesText);
    for (std::string word; words >> word;) moveWords.push_back(word);
  }
  // The idle time follows the last move; with --to-end, the end of play.
  for (size_t i = 0; i < moveWords.size(); ++i) {
    const bool last = i + 1 == moveWords.size();
    Move m = ParseMove(moveWords[i]);
    // A bad move is reported as a JSON line on standard output and skipped; the moves after it are
    // still played, and it does not change the exit code.
    if (!m.parsed) {
      PrintError(m, "a move is C,R,DIR with whole numbers C and R");
      continue;
    }
    if (m.delta == Vec2Int{}) {
      PrintError(m, "the direction is up, down, left or right, not '" + m.dir + "'");
      continue;
    }
    bool kept = false;
    // A non-empty answer means the move was not carried out as asked. A move with kept false but
    // no error still gets its normal board line.
    if (std::string why = session.PlayMove(m.col, m.row, m.delta, kept); !why.empty()) {
      PrintError(m, why);
      continue;
    }
    // Idling comes before Describe so that the printed board includes what happened in that time.
    if (last && !toEnd) session.Idle(idle);
    auto line = session.Describe();
    auto move = MoveJson(m);
    move["kept"] = kept;
    line["move"] = move;
    std::cout << JsonLine(line) << "\n";
  }
  if (toEnd) {
    if (std::string why = session.PlayToEnd(); !why.empty()) {
      Log::Error("moves", why);
      return 1;
    }
    session.Idle(idle);
    std::cout << JsonLine(session.Describe()) << "\n";
  }
  return 0;
}

}  // namespace cascade
