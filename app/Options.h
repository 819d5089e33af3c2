#pragma once
// Command-line options of the `cascade` executable and its tool subcommands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cascade {

/// Options shared by the game and the tools.
struct Options {
  std::vector<std::string> dataRoots;   ///< --data DIR, repeatable, earlier wins
  std::string saveDir;                  ///< --save DIR
  std::optional<uint32_t> seed;         ///< --seed N
  bool headless = false;                ///< --headless
  std::optional<double> quitAfter;      ///< --quit-after SECONDS (game seconds)
  std::string screenshot;               ///< --screenshot FILE.png
  std::optional<double> at;             ///< --at SECONDS
  std::string lang;                     ///< --lang CODE: the game's language for this run
  bool help = false;                    ///< --help
  std::string command;                  ///< a tool subcommand ("board", ...), empty for the game
  std::vector<std::string> positional;  ///< the subcommand's own arguments
  std::vector<std::pair<std::string, std::string>> extra;  ///< subcommand options (--moves ...)

  /// The value of an extra option (the last one given), or nothing.
  const std::string* Extra(const std::string& name) const {
    const std::string* found = nullptr;
    for (const auto& [k, v] : extra)
      if (k == name) found = &v;
    return found;
  }
  bool HasFlag(const std::string& name) const { return Extra(name) != nullptr; }
};

/// Parses argv. On a bad option or value returns nothing and sets `error` to one line.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

/// The --help text.
std::string UsageText();

}  // namespace cascade
