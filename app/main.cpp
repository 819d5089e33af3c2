// cascade: the game in a window, or headless, and its tool subcommands.
#include <iostream>

#include "Game.h"
#include "Options.h"
#include "Tools.h"
#include "platform/Log.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = cascade::ParseOptions(argc, argv, error);
  if (!options) {
    cascade::Log::Error("", error);
    return 2;
  }
  if (options->help) {
    std::cout << cascade::UsageText();
    return 0;
  }
  if (!options->command.empty()) return cascade::FindTool(options->command)->run(*options);
  return cascade::RunGame(*options);
}
