#pragma once
// Scripted input: a file of timed pointer and key events fed through the input service, so a
// run with --screenshot makes a reproducible picture of any moment of play.
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"

namespace cascade {

/// One line of a script: `T down X Y`, `T move X Y`, `T up X Y` or `T key NAME`, with T in game
/// seconds and X, Y in logical pixels. Blank lines and lines starting with '#' are skipped.
struct ScriptEvent {
  enum class Kind { Down, Move, Up, Key } kind = Kind::Down;
  double time = 0;
  Vec2 position{};
  KeyCode key = KeyCode::None;
};

/// The events of a script in time order, fed as game time passes.
class InputScript {
 public:
  /// Reads a script file; false with `error` naming the file and line.
  bool Load(const std::string& file, std::string& error);
  /// Parses script text; `name` is used in errors.
  bool Parse(const std::string& text, const std::string& name, std::string& error);
  /// Feeds every event due at `time` (game seconds) that was not fed yet.
  void FeedUntil(double time);
  bool Finished() const { return next_ >= events_.size(); }
  const std::vector<ScriptEvent>& events() const { return events_; }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};

}  // namespace cascade
