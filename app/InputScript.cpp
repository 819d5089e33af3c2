#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace cascade {
namespace {
constexpr double kTimeEpsilon = 1e-9;
}

bool InputScript::Load(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file, error);
}

bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
  events_.clear();
  next_ = 0;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    auto start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream words(line);
    ScriptEvent e;
    std::string verb, extra;
    auto fail = [&](const std::string& why) {
      error = name + ": line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (!(words >> e.time) || !std::isfinite(e.time) || e.time < 0)
      return fail("expected a time in seconds first");
    if (!(words >> verb)) return fail("expected down, move, up or key after the time");
    if (verb == "key") {
      std::string keyName;
      if (!(words >> keyName)) return fail("expected a key name");
      e.kind = ScriptEvent::Kind::Key;
      e.key = KeyCodeFromName(keyName);
      if (e.key == KeyCode::None) return fail("unknown key '" + keyName + "'");
    } else if (verb == "down" || verb == "move" || verb == "up") {
      e.kind = verb == "down"   ? ScriptEvent::Kind::Down
               : verb == "move" ? ScriptEvent::Kind::Move
                                : ScriptEvent::Kind::Up;
      if (!(words >> e.position.x >> e.position.y)) return fail("expected X and Y in pixels");
    } else {
      return fail("unknown event '" + verb + "' (down, move, up or key)");
    }
    if (words >> extra) return fail("unexpected '" + extra + "'");
    events_.push_back(e);
  }
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return true;
}

void InputScript::FeedUntil(double time) {
  while (next_ < events_.size() && events_[next_].time <= time + kTimeEpsilon) {
    const ScriptEvent& e = events_[next_++];
    switch (e.kind) {
      case ScriptEvent::Kind::Down:
        Input::FeedPointerDown(e.position);
        break;
      case ScriptEvent::Kind::Move:
        Input::FeedPointerMove(e.position);
        break;
      case ScriptEvent::Kind::Up:
        Input::FeedPointerUp(e.position);
        break;
      case ScriptEvent::Kind::Key:
        Input::FeedKeyDown(e.key);
        Input::FeedKeyUp(e.key);
        break;
    }
  }
}

}  // namespace cascade
