#include "level/LevelChecker.h"

#include <charconv>
#include <map>
#include <set>

#include "level/LoadingManager.h"
#include "platform/Resources.h"

namespace cascade {

namespace {
constexpr const char* kPrefix = "Level_";

/// The level number a resource name stands for, or 0 when the game never asks for it.
int32_t LevelNumber(const std::string& name, const std::string& prefix = kPrefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  if (*first == '0') return 0;
  int32_t n = 0;
  auto [end, ec] = std::from_chars(first, last, n);
  return ec == std::errc() && end == last && n > 0 ? n : 0;
}

std::string FileOf(const std::string& resource) {
  return Resources::LoadJson(resource).file;
}
}  // namespace

std::vector<std::string> CheckStoredLevels(const BuildCheck& build) {
  std::vector<std::string> problems;
  std::set<std::string> seen;  // the catalogue's problem is met by every level; say it once
  auto report = [&](const std::string& line) {
    if (seen.insert(line).second) problems.push_back(line);
  };

  std::map<int32_t, std::string> numbered;  // level number -> resource
  for (const std::string& name : Resources::List("Levels")) {
    if (name.compare(0, std::char_traits<char>::length(kPrefix), kPrefix) != 0) continue;
    const std::string resource = "Levels/" + name;
    if (int32_t n = LevelNumber(name))
      numbered[n] = resource;
    else
      report(FileOf(resource) +
             ": the name is not Level_ and a level number without leading zeros; the game "
             "never loads it");
  }

  // Levels of the list resource count as far as no file of their own replaces them.
  int32_t listed = 0;
  if (Resources::Exists(ScriptableLevelManager::kLevelList)) {
    const JsonResource list = Resources::LoadJson(ScriptableLevelManager::kLevelList);
    if (list.ok && list.json.contains("levels") && list.json["levels"].is_array())
      listed = static_cast<int32_t>(list.json["levels"].size());
  }

  const int32_t reachable = LoadingManager::GetLastLevelNum();
  std::set<int32_t> levels;
  for (const auto& [n, resource] : numbered) {
    levels.insert(n);
    if (n > reachable + 1)
      report(FileOf(resource) + ": level " + std::to_string(n) + " comes after the missing level " +
             std::to_string(reachable + 1) + "; the map offers levels 1 to " +
             std::to_string(reachable) + " only");
  }
  for (int32_t n = 1; n <= listed; ++n) levels.insert(n);

  // A target list no level reads is a level renamed or removed without it.
  const std::string listPrefix = "TargetLevel";
  const std::string listFolder = "Levels/Targets";
  for (const std::string& name : Resources::List(listFolder)) {
    if (name.compare(0, listPrefix.size(), listPrefix) != 0) continue;
    const int32_t n = LevelNumber(name, listPrefix);
    const std::string file = FileOf(listFolder + "/" + name);
    if (n == 0)
      report(file +
             ": the name is not TargetLevel and a level number without leading zeros; "
             "no level reads it");
    else if (!levels.count(n))
      report(file + ": there is no level " + std::to_string(n) + " to read this target list");
  }

  for (int32_t n : levels) {
    LevelLoadResult loaded = LoadingManager::LoadForPlay(n);
    if (!loaded)
      report(loaded.error);
    else if (build)
      for (const std::string& line : build(loaded)) report(line);
  }
  return problems;
}

}  // namespace cascade
