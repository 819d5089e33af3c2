#include "level/ScriptableLevelManager.h"

#include "level/LevelContainer.h"
#include "platform/Resources.h"

namespace cascade {

namespace {
/// Reads a whole JSON resource into a record; false with `error` set when it is missing or bad.
template <class T>
bool ReadResource(const std::string& path, T& out, std::string& file, std::string& error) {
  JsonResource res = Resources::LoadJson(path);
  file = res.file;
  if (!res.ok) {
    error = res.error;
    return false;
  }
  try {
    RecordReader::ReadRecord(res.json, out, res.file);
  } catch (const DataError& e) {
    error = e.what();
    return false;
  }
  return true;
}
}  // namespace

LevelLoadResult ScriptableLevelManager::LoadLevel(int32_t level) {
  if (OnStartLevel) OnStartLevel(level);
  LevelLoadResult out;
  const std::string containerPath = kLevelPrefix + std::to_string(level);
  if (level < 1) {
    out.error = containerPath + ": level numbers start at 1";
    return out;
  }

  std::string file, field;
  auto stored = std::make_shared<LevelData>();
  if (Resources::Exists(containerPath)) {
    // A broken level file is reported, never silently replaced by the list's entry.
    auto container = std::make_unique<LevelContainer>();
    if (!ReadResource(containerPath, *container, file, out.error)) return out;
    *stored = container->levelData;
    field = "levelData";
  } else if (Resources::Exists(kLevelList)) {
    LevelScriptable list;
    if (!ReadResource(kLevelList, list, file, out.error)) return out;
    if (static_cast<size_t>(level) > list.levels.size()) {
      out.error = file + ": levels: holds " + std::to_string(list.levels.size()) +
                  " levels, none numbered " + std::to_string(level);
      return out;
    }
    *stored = list.levels[static_cast<size_t>(level) - 1];
    field = "levels[" + std::to_string(level - 1) + "]";
  } else {
    out.error = containerPath + ".json: not found in any data root";
    return out;
  }

  std::string catalogueError;
  if (!stored->LoadTargetObject(&catalogueError)) {
    out.error = catalogueError;
    return out;
  }
  if (!stored->GetTargetByNameEditor(stored->target->name)) {
    out.error = DataError(file, field + ".target.name",
                          "\"" + stored->target->name + "\" is not in the target catalogue")
                    .what();
    return out;
  }
  out.level = stored->DeepCopy(level);
  return out;
}

}  // namespace cascade
