/*
 * Holds the tables that describe the command-line tools and the game's own options. ParseOptions
 * looks up the command here and checks extra options against the matching table, and UsageText
 * prints from the same rows. A new tool needs a declaration of its run function and a row in
 * Tools.
 */
#include "Tools.h"

namespace cascade {

// These stay outside the unnamed namespace because their definitions are in other source files and
// must link to them. They return the exit code: 2 for bad arguments, 1 when the work fails or
// finds problems, 0 otherwise.
int RunBoardTool(const Options& options);
int RunMovesTool(const Options& options);
int RunCheckLevelsTool(const Options& options);
int RunTimeServerTool(const Options& options);
int RunLevelTool(const Options& options);
int RunBotTool(const Options& options);

namespace {
// Shared by board and moves so that their --idle text stays the same.
constexpr const char* kIdleHelp =
    "after the board settles (after the last move) step this many game seconds with no input "
    "before printing, so hints, reshuffles and spreading show";
}  // namespace

// The table is built on the first call and lives until the program ends, which keeps pointers and
// references into it valid. In an option row, true means the next word is taken as its value, and
// false makes it a flag with an empty value name. Shared options such as --seed and --data appear
// only in the usage text, since ParseOptions handles them itself. The row order is the order in
// the help.
const std::vector<Tool>& Tools() {
  static const std::vector<Tool> tools = {
      {"board",
       "board LEVEL [--idle SECONDS] [--seed N] [--data DIR]...",
       "start LEVEL headless and print its settled board as JSON",
       {{"--idle", true, "SECONDS", kIdleHelp}},
       RunBoardTool},
      {"moves",
       "moves LEVEL --moves \"C,R,DIR ...\" [--to-end] [--idle SECONDS] [--seed N] [--save DIR] "
       "[--data DIR]...",
       "play moves (DIR: up, down, left, right; down is towards larger rows) headless and print "
       "the board after each",
       {{"--moves", true, "\"C,R,DIR ...\"", "the moves to play, in order"},
        {"--to-end", false, "",
         "then play on without input until the level is won or lost (a moves level with moves "
         "left stops at rest) and print the board once more"},
        {"--idle", true, "SECONDS", kIdleHelp}},
       RunMovesTool},
      {"check-levels",
       "check-levels [--data DIR]...",
       "load every level and target list as the game does and print one line per problem, "
       "naming the file and the field or cell (exit 1), or nothing when all are sound (exit 0)",
       {},
       RunCheckLevelsTool},
      {"level",
       "level build FILE... [--out DIR] | level show N [--data DIR]...",
       "compile level sources (the text form, docs/levels.md) into the stored level records, "
       "or print a stored level in the text form",
       {{"--out", true, "DIR",
         "the data folder the records go into (default: the first --data, "
         "else the built-in data)"}},
       RunLevelTool},
      {"bot",
       "bot LEVEL [--runs N] [--threads T] [--seed S] [--policy hint|greedy] [--json] "
       "[--data DIR]...",
       "play LEVEL headless N times and print the pass rate, moves used (over all runs), stars, "
       "score and moves per second; run i's seed comes from S and i, so T does not change the "
       "report",
       {{"--runs", true, "N", "how many games to play (default 100)"},
        {"--threads", true, "T",
         "workers playing their share of the games at once, each a process of its own "
         "(default: all cores)"},
        {"--policy", true, "NAME",
         "hint: the hint's move; greedy: the swap whose own lines clear the most (default hint)"},
        {"--json", false, "", "print only one JSON object"}},
       RunBotTool},
      {"time-server",
       "time-server [--port N]",
       "answer GET /time on 127.0.0.1 with the current date-time (UTC) until interrupted",
       {{"--port", true, "N", "the port to listen on (default 8642; 0: any free port)"}},
       RunTimeServerTool},
  };
  return tools;
}

// The name must match exactly, including case. The result points into the static table, so the
// caller must not free it, and it is null for an unknown name.
const Tool* FindTool(const std::string& name) {
  for (const auto& t : Tools())
    if (t.name == name) return &t;
  return nullptr;
}

// Consulted only when no command was given; after a tool name, these options are reported as
// unknown unless the tool lists them too.
const std::vector<ToolOption>& GameOptions() {
  static const std::vector<ToolOption> options = {
      {"--level", true, "N", "start level N at once (no map, no menus)"},
      {"--scene", true, "NAME",
       "start the named scene instead (game: the map; test: the engine's test scene); with --level "
       "N, that level at once in the scene, popups and all"},
      {"--script", true, "FILE",
       "feed timed input from FILE: lines 'T down|move|up X Y' or 'T key NAME'"},
      {"--record", true, "FILE",
       "write the input as a --script file (with the seed, level and data roots it replays with)"},
      {"--stats", false, "", "print frame-time percentiles when the game quits"},
      {"--time-server", true, "URL", "fetch the time for the life timer from URL"},
      {"--no-tutorials", false, "", "start every level without its tutorial"},
  };
  return options;
}

// An indent of -1 keeps the object on one line, and non-ASCII text stays as UTF-8 instead of being
// escaped. Invalid UTF-8, which a word echoed from the command line may contain, is replaced; the
// default handler would throw. Callers add the line break.
std::string JsonLine(const nlohmann::ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace cascade
