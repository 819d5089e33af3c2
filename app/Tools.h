#pragma once
// The tool subcommands (`cascade board 7`, ...): each runs the game headless and prints JSON.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Options.h"

namespace cascade {

/// An option a subcommand (or the game) accepts besides the shared ones.
struct ToolOption {
  std::string name;  ///< "--moves"
  bool takesValue = true;
  std::string valueName;
  std::string help;
};

/// A subcommand: its name, its usage line and what it runs. `run` returns the exit code.
struct Tool {
  std::string name;
  std::string usage;
  std::string help;
  std::vector<ToolOption> options;
  int (*run)(const Options& options);
};

const std::vector<Tool>& Tools();
const Tool* FindTool(const std::string& name);
/// Options the game itself takes beyond the shared ones (--level, --script, --stats).
const std::vector<ToolOption>& GameOptions();
/// One line of a tool's output; text that is not UTF-8 (a bad argument echoed back) has its bad
/// bytes replaced instead of ending the program.
std::string JsonLine(const nlohmann::ordered_json& j);

}  // namespace cascade
