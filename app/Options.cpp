/*
 * Turns the command line into an Options value and builds the help text. ParseOptions walks the
 * arguments once, left to right: a first word without leading dashes picks a tool, and that choice
 * decides which extra options are known and whether loose words are accepted. Failures come back
 * as an empty optional plus a one-line message, so a caller gets either a complete result or none.
 * The extra options in the help come from the same tables the parser checks, so a new table entry
 * shows up in both.
 */
#include "Options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Tools.h"

namespace cascade {
namespace {

// strtod stops at the first character it cannot use, so the end check turns away trailing text:
// "1.5s" stops at the s. It also accepts "inf" and "nan", which is why the result must be finite.
// On failure out may already have been overwritten.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// The digits-only test has to come first, because strtoull accepts a sign and would wrap "-1" to a
// huge value. 4294967295 passes and 4294967296 fails the range check; out is written only on
// success.
bool ParseSeed(const std::string& s, uint32_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
  if (errno != 0 || v > 0xffffffffull) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

std::string OptionLine(const ToolOption& o) {
  std::string left = o.name + (o.takesValue ? " " + o.valueName : "");
  // Pads to 22 characters but keeps at least one space before the help. "--level N" has 9
  // characters and gets 13 spaces, so its help starts at column 24 like the hand-written lines in
  // UsageText.
  left.resize(std::max<size_t>(left.size() + 1, 22), ' ');
  return "  " + left + o.help + "\n";
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  // Needs argc of at least 1, since the range starts just past the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  if (!args.empty() && args[0].rfind("--", 0) != 0) {
    o.command = args[0];
    if (!FindTool(o.command)) {
      error = "unknown command '" + o.command + "' (see --help)";
      return std::nullopt;
    }
    i = 1;
  }
  const Tool* tool = o.command.empty() ? nullptr : FindTool(o.command);
  // Takes the next word as the value and moves the loop's own index past it, so the loop does not
  // see that word again. The word is taken as it stands, even with leading dashes: "--save
  // --headless" makes "--headless" the save folder.
  auto value = [&](const std::string& name) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return std::nullopt;
    }
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data") {
      auto v = value(a);
      if (!v) return std::nullopt;
      // A folder that cannot serve as a data root would be passed over without a word.
      std::error_code ec;
      const auto status = std::filesystem::status(*v, ec);
      if (ec || !std::filesystem::exists(status)) {
        error = "--data: there is no folder '" + *v + "'";
        return std::nullopt;
      }
      if (!std::filesystem::is_directory(status)) {
        error = "--data: '" + *v + "' is a file, not a folder";
        return std::nullopt;
      }
      // Opening the folder is the real test of read permission; the status lookup above also
      // succeeds for a folder whose entries may not be listed.
      std::filesystem::directory_iterator probe(*v, ec);
      if (ec) {
        error = "--data: the folder '" + *v + "' cannot be read (" + ec.message() + ")";
        return std::nullopt;
      }
      o.dataRoots.push_back(*v);
    } else if (a == "--save") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.saveDir = *v;
    } else if (a == "--seed") {
      auto v = value(a);
      if (!v) return std::nullopt;
      uint32_t s;
      if (!ParseSeed(*v, s)) {
        error = "--seed takes a whole number from 0 to 4294967295, not '" + *v + "'";
        return std::nullopt;
      }
      o.seed = s;
    } else if (a == "--quit-after" || a == "--at") {
      auto v = value(a);
      if (!v) return std::nullopt;
      double d;
      // Zero is allowed and means the very start of the game; only negative or malformed numbers
      // are refused.
      if (!ParseNumber(*v, d) || d < 0) {
        error = a + " takes a number of seconds, not '" + *v + "'";
        return std::nullopt;
      }
      (a == "--at" ? o.at : o.quitAfter) = d;
    } else if (a == "--lang") {
      auto v = value(a);
      if (!v) return std::nullopt;
      if (tool) {
        error = "--lang is for the game; the tools print no translated text";
        return std::nullopt;
      }
      if (v->empty() ||
          v->find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-") !=
              std::string::npos) {
        error = "--lang takes a language code such as de or ru, not '" + *v + "'";
        return std::nullopt;
      }
      // Which codes have a language file is known once the data roots are.
      o.lang = *v;
    } else if (a == "--screenshot") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a.rfind("--", 0) == 0) {
      // Reached only by names that none of the branches above took, so a table entry named like a
      // shared option, say --seed, would never be looked up here.
      bool takesValue = false, isFlag = false;
      const auto& opts = tool ? tool->options : GameOptions();
      for (const auto& t : opts) {
        if (t.name == a) {
          takesValue = t.takesValue;
          isFlag = !t.takesValue;
        }
      }
      if (!takesValue && !isFlag) {
        error = "unknown option '" + a + "' (see --help)";
        return std::nullopt;
      }
      std::string v;
      if (takesValue) {
        auto got = value(a);
        if (!got) return std::nullopt;
        v = *got;
      }
      // The name is stored with its dashes, so lookups must use them too, as in Extra("--idle"). A
      // flag is stored with an empty value; HasFlag therefore tests for presence, not content.
      o.extra.emplace_back(a, v);
    } else if (tool) {
      o.positional.push_back(a);
    } else {
      error = "unexpected argument '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  // Both checks wait until the loop is done, so the two options may come in either order. The
  // default must be set before the second check: --screenshot alone gives time 0, while --at 3
  // alone is an error.
  if (!o.screenshot.empty() && !o.at) o.at = 0;
  if (o.at && o.screenshot.empty()) {
    error = "--at goes with --screenshot";
    return std::nullopt;
  }
  return o;
}

std::string UsageText() {
  std::string s =
      "Cascade - a tile-matching puzzle game\n"
      "\n"
      "usage: cascade [options]            play in a window\n"
      "       cascade COMMAND [args] [options]\n"
      "\n"
      "options:\n"
      "  --data DIR            lay a data folder over the built-in data (repeatable; earlier "
      "wins)\n"
      "  --save DIR            where preferences and logs are kept (default: the XDG data folder)\n"
      "  --seed N              seed the random source (a run replays exactly)\n"
      "  --headless            no window: fixed 60 Hz steps as fast as the machine allows\n"
      "  --quit-after SECONDS  quit after this many game seconds\n"
      "  --screenshot FILE     write the frame at --at SECONDS to a PNG (window or headless)\n"
      "  --at SECONDS          game time of the screenshot (default 0)\n"
      "  --lang CODE           play in this language (de, en, es, fr, ru, ...) for this run\n";
  for (const auto& g : GameOptions()) s += OptionLine(g);
  s += "  --help                show this text\n";
  if (!Tools().empty()) {
    s += "\ncommands:\n";
    for (const auto& t : Tools()) {
      s += "  " + t.usage + "\n      " + t.help + "\n";
      // The extra indent puts a tool's options two columns deeper than the game's.
      for (const auto& o : t.options) s += "  " + OptionLine(o);
    }
  }
  return s;
}

}  // namespace cascade
