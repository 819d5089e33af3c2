#pragma once
// Scripted input: a file of timed pointer and key events fed through the input service, so a
// run with --screenshot makes a reproducible picture of any moment of play.
#include <cstdint>
#include <fstream>
#include <optional>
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

/// What a recording was made with, from its comment lines `# seed N`, `# level N`,
/// `# data DIR` (one per data root, in order) and `# no-tutorials`; other comments are skipped.
struct ScriptSettings {
  std::optional<uint32_t> seed;
  int level = 0;
  bool noTutorials = false;  ///< the levels started without their tutorials
  std::vector<std::string> dataRoots;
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
  const ScriptSettings& settings() const { return settings_; }

 private:
  std::vector<ScriptEvent> events_;
  ScriptSettings settings_;
  size_t next_ = 0;
};

/// Writes the input a session applies as a script: after each frame, the pointer and key
/// edges that frame applied, at the game time the frame started. Replayed with the same start,
/// each event is fed before the same frame, so the game sees the same input on the same frame.
class InputRecorder {
 public:
  /// Creates `file`; false with `error` naming it when it cannot be written.
  bool Open(const std::string& file, const ScriptSettings& settings, std::string& error);
  /// Records what the frame that started at `frameTime` applied.
  void Capture(double frameTime);
  bool IsOpen() const { return out_.is_open(); }

 private:
  void Line(double time, const std::string& what);
  std::ofstream out_;
};

}  // namespace cascade
