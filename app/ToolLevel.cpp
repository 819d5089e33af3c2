// `cascade level build FILE...` compiles level sources into the stored records;
// `cascade level show N` prints a stored level in the text form.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "HeadlessSession.h"
#include "Tools.h"
#include "level/LevelText.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace cascade {

namespace {

// An error from creating the folders is not reported by itself; opening the file then fails and
// the final check catches it. The stream is closed before that check because buffered text may
// reach the disk only then, and a full disk would show up no earlier.
bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    error = path.string() + ": cannot be written";
    return false;
  }
  return true;
}

// The first positional word is "build" itself, so the sources start at index 1 and at least two
// words are needed.
int Build(const Options& o, const TargetEditorScriptable& catalogue) {
  if (o.positional.size() < 2) {
    Log::Error("level", "give the source files (cascade level build FILE...)");
    return 2;
  }
  // The target folder is --out if given, else the first --data folder, else the built-in data.
  std::filesystem::path outRoot =
      o.dataRoots.empty() ? BuiltInDataRoot() : std::filesystem::path(o.dataRoots[0]);
  if (const std::string* dir = o.Extra("--out")) outRoot = *dir;
  // Every source is checked before anything is written, so a bad one leaves the data whole.
  std::vector<LevelTextRecords> built;
  // Failures are counted instead of ending the loop, so one run reports every bad source.
  int failed = 0;
  for (size_t i = 1; i < o.positional.size(); ++i) {
    const std::string& file = o.positional[i];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << file << ": cannot be read\n";
      ++failed;
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    LevelTextBuild b = BuildLevelText(text.str(), file, catalogue);
    if (!b.records) {
      std::cerr << b.error << "\n";
      ++failed;
      continue;
    }
    // Two sources for level 7 would both write Level_7.json, and the later one would replace the
    // earlier. The duplicate still joins the list, but the failure count stops the build before
    // any file is written.
    for (const auto& other : built) {
      if (other.level == b.records->level) {
        std::cerr << file << ": level " << other.level << " is built by another source too\n";
        ++failed;
      }
    }
    built.push_back(std::move(*b.records));
  }
  if (failed) return 1;
  // Writing stops at the first failure, and files already written stay. Level 7 becomes
  // Levels/Level_7.json and Levels/Targets/TargetLevel7.json, the names that Show loads without
  // their extension, so both places must change together.
  for (const auto& r : built) {
    const std::string n = std::to_string(r.level);
    std::string error;
    if (!WriteFile(outRoot / "Levels" / ("Level_" + n + ".json"), DumpLevelRecord(r.record),
                   error) ||
        !WriteFile(outRoot / "Levels" / "Targets" / ("TargetLevel" + n + ".json"),
                   r.targets.dump(2) + "\n", error)) {
      std::cerr << error << "\n";
      return 1;
    }
  }
  std::cout << "built " << built.size() << " level" << (built.size() == 1 ? "" : "s") << " into "
            << (outRoot / "Levels").string() << "\n";
  return 0;
}

int Show(const Options& o, const TargetEditorScriptable& catalogue) {
  int level = 0;
  if (o.positional.size() != 2 || !ParseLevelNumber(o.positional[1], level)) {
    Log::Error("level", "give one level number (cascade level show N)");
    return 2;
  }
  const std::string n = std::to_string(level);
  JsonResource record = Resources::LoadJson("Levels/Level_" + n);
  JsonResource targets = Resources::LoadJson("Levels/Targets/TargetLevel" + n);
  // Both files are required. When both fail to load, only the record's error is printed.
  if (!record.ok || !targets.ok) {
    std::cerr << (record.ok ? targets.error : record.error) << "\n";
    return 1;
  }
  LevelTextShow s =
      ShowLevelText(level, record.json, record.file, targets.json, targets.file, catalogue);
  // The text is printed even when an error comes with it: text goes to standard output, the error
  // to standard error, and the exit code is then 1.
  std::cout << s.text;
  if (!s.error.empty()) {
    std::cerr << s.error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int RunLevelTool(const Options& o) {
  const std::string what = o.positional.empty() ? "" : o.positional[0];
  if (what != "build" && what != "show") {
    Log::Error("level", "expected 'level build FILE...' or 'level show N'");
    return 2;
  }
  std::vector<std::filesystem::path> roots(o.dataRoots.begin(), o.dataRoots.end());
  // The built-in folder goes last so that the --data folders take precedence over it.
  roots.push_back(BuiltInDataRoot());
  Resources::SetRoots(roots);
  TargetEditorScriptable::LoadResult catalogue = TargetEditorScriptable::Load();
  if (!catalogue.catalogue) {
    std::cerr << catalogue.error << "\n";
    return 1;
  }
  return what == "build" ? Build(o, *catalogue.catalogue) : Show(o, *catalogue.catalogue);
}

}  // namespace cascade
