/*
 * Turns a text script into pointer and key events for a game run, and writes such scripts from
 * live input. Parsing reads settings from comment lines and events from the others, sorts the
 * events by time and resets the read position, after which FeedUntil hands them to the input
 * service as time advances. The recorder does the reverse: it looks at the input a frame has just
 * applied and writes lines in the same format. The two sides have to agree on time rounding and on
 * the key names, or a replay drifts from its recording.
 */
#include "InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace cascade {
namespace {
// Lets an event whose time equals the frame's time still count as due when the sums behind the two
// differ by rounding.
constexpr double kTimeEpsilon = 1e-9;

/// Reads `seed N`, `level N` or `data DIR` of a comment line into `out`; false when the key is
/// one of these and its value is unusable. Any other comment is fine.
bool ReadSetting(const std::string& comment, ScriptSettings& out) {
  std::istringstream words(comment);
  std::string key, value;
  if (!(words >> key)) return true;
  // Takes the whole rest of the line, so a data directory may contain spaces. Trailing spaces and
  // the carriage return of a Windows line ending are cut.
  std::getline(words >> std::ws, value);
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
  if (key == "no-tutorials") {
    out.noTutorials = true;
    return true;
  }
  if (key == "data") {
    if (value.empty()) return false;
    out.dataRoots.push_back(value);
    return true;
  }
  if (key != "seed" && key != "level") return true;
  // A comment that merely begins with one of these words is held to the rule too: "# seed the
  // board" fails the parse. The digit test also stops a minus sign, which strtoull would accept
  // and wrap around.
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const unsigned long long v = std::strtoull(value.c_str(), nullptr, 10);
  // The limit is the largest 32-bit value, so the cast of the seed loses nothing.
  if (errno != 0 || v > 0xffffffffull) return false;
  if (key == "seed") {
    out.seed = static_cast<uint32_t>(v);
  } else {
    if (v < 1 || v > 1000000) return false;
    out.level = static_cast<int>(v);
  }
  return true;
}
}  // namespace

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
  // Everything from an earlier script is dropped first, so one object can be parsed again and
  // replayed from the start. After a failed parse, the events read before the bad line remain.
  events_.clear();
  settings_ = {};
  next_ = 0;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    auto start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) continue;
    auto fail = [&](const std::string& why) {
      error = name + ": line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (line[start] == '#') {
      if (!ReadSetting(line.substr(start + 1), settings_))
        return fail("'" + line.substr(start) + "' is not a seed or level this script can use");
      continue;
    }
    std::istringstream words(line);
    ScriptEvent e;
    std::string verb, extra;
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
    // Extraction skips white space, so trailing blanks or a carriage return pass and only a real
    // extra word is refused.
    if (words >> extra) return fail("unexpected '" + extra + "'");
    events_.push_back(e);
  }
  // Lines may stand in any order in the file. The sort is stable because events with equal times,
  // such as a down and an up, must keep their file order.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return true;
}

// next_ only moves forward, so each event is fed once, and a late call feeds all overdue events in
// order. `time` must not run backwards between calls.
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

bool InputRecorder::Open(const std::string& file, const ScriptSettings& settings,
                         std::string& error) {
  // An existing file of that name is emptied.
  out_.open(file, std::ios::out | std::ios::trunc);
  if (!out_) {
    error = file + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  out_ << "# cascade input, replayed with --script (seed, level and data below are used when "
          "the command line gives none)\n";
  if (settings.seed) out_ << "# seed " << *settings.seed << "\n";
  if (settings.level > 0) out_ << "# level " << settings.level << "\n";
  for (const auto& d : settings.dataRoots) out_ << "# data " << d << "\n";
  if (settings.noTutorials) out_ << "# no-tutorials\n";
  out_.flush();
  return true;
}

void InputRecorder::Line(double time, const std::string& what) {
  // Rounded down to the microsecond: the replay feeds it before the frame that started at
  // `time`, not one frame later.
  char stamp[32];
  // A frame starting at 1/60 is 0.01666666..., which plain rounding would print as 0.016667. That
  // lies later than the frame by more than kTimeEpsilon, so the event would wait for the next
  // frame; the floor gives 0.016666.
  std::snprintf(stamp, sizeof stamp, "%.6f", std::floor(time * 1e6) / 1e6);
  out_ << stamp << ' ' << what << '\n';
  // Kept on disk line by line: a recording of a crash is the point of a bug report.
  out_.flush();
}

// Must be called after the frame has applied its input and before the next one does, since it
// reads the edges of the current frame only.
void InputRecorder::Capture(double frameTime) {
  if (!out_.is_open()) return;
  auto at = [](Vec2 p) {
    char text[64];
    // Nine significant digits are enough to read back exactly the same float.
    std::snprintf(text, sizeof text, " %.9g %.9g", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return std::string(text);
  };
  // The script's `key` feeds a press and a release together; presses are what play reads.
  for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k)
    if (Input::GetKeyDown(static_cast<KeyCode>(k)))
      Line(frameTime, std::string("key ") + KeyCodeName(static_cast<KeyCode>(k)));
  // At most one pointer line is written per frame. A down or up carries the position itself, so
  // movement in that frame needs no move line of its own.
  const Vec2 p = Input::mousePosition();
  if (Input::GetMouseButtonDown())
    Line(frameTime, "down" + at(p));
  else if (Input::GetMouseButtonUp())
    Line(frameTime, "up" + at(p));
  else if (Input::PointerEventThisFrame())
    Line(frameTime, "move" + at(p));
}

}  // namespace cascade
