/*
 * Loads a stored level in two stages and counts the numbered level resources. LoadForPlay goes
 * through LoadlLevel, then loads and initialises targets on a deep copy of its result. Failures it
 * detects itself return a null level with the error text.
 */
#include "level/LoadingManager.h"

#include <charconv>
#include <set>

#include "platform/Resources.h"

namespace cascade {

LevelLoadResult LoadingManager::LoadlLevel(int32_t currentLevel) {
  LevelLoadResult out = ScriptableLevelManager::LoadLevel(currentLevel);
  if (!out) return out;
  out.level->CheckLayers();
  std::string error;
  if (!out.level->LoadTargetObject(&error)) return {nullptr, error, "", ""};
  return out;
}

LevelLoadResult LoadingManager::LoadForPlay(int32_t currentLevel, bool isPlaying) {
  // Saved before the steps below can change it, because both failure exits put it back.
  LevelData* const previous = LevelData::THIS;
  LevelData placeholder(isPlaying, currentLevel);
  LevelLoadResult stored = LoadlLevel(currentLevel);
  if (!stored) {
    LevelData::THIS = previous;
    return stored;
  }
  std::shared_ptr<LevelData> play = stored.level->DeepCopyForPlay(currentLevel);
  std::string error;
  if (!play->LoadTargetObject(&error) || !play->InitTargetObjects(true, &error)) {
    LevelData::THIS = previous;
    return {nullptr, error, "", ""};
  }
  return {play, "", stored.file, stored.field};
}

int32_t LoadingManager::GetLastLevelNum() {
  const std::string prefix = "Level_";
  std::set<int32_t> numbers;
  for (const std::string& name : Resources::List("Levels")) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    if (*first == '0') continue;  // numbers are written without leading zeros
    int32_t n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    // The whole rest of the name must be digits, so Level_12b is ignored, as is a number too large
    // for int32_t.
    if (ec == std::errc() && end == last && n > 0) numbers.insert(n);
  }
  // Only a gap-free run counts: the map offers every number up to this one.
  int32_t count = 0;
  while (numbers.count(count + 1)) ++count;
  // With levels 1, 2 and 4 stored this is 2; without Level_1 it is 0.
  return count;
}

}  // namespace cascade
