#include "level/ScriptableLevelManager.h"

#include <optional>

#include "ads/AnalyticsHelper.h"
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

/// How many colours the simple piece has pictures for in `level`: the sprite set of that level,
/// else the first. None when the template or its colour component cannot be read; building
/// the pool reports that.
std::optional<size_t> PieceSpriteCount(int32_t level) {
  JsonResource res = Resources::LoadJson(ScriptableLevelManager::kPieceTemplate);
  if (!res.ok || !res.json.contains("components") || !res.json["components"].is_array())
    return std::nullopt;
  // Read by hand and leniently: a template with wrong types is the template reader's to report.
  auto is = [](const nlohmann::json& o, const char* key, const nlohmann::json& value) {
    return o.is_object() && o.contains(key) && o[key] == value;
  };
  for (const auto& component : res.json["components"]) {
    if (!is(component, "type", "IColorableComponent")) continue;
    const auto sets = component.find("Sprites");
    if (sets == component.end() || !sets->is_array() || sets->empty()) return std::nullopt;
    const nlohmann::json* chosen = &sets->front();
    for (const auto& set : *sets)
      if (level != 0 && is(set, "level", level)) chosen = &set;
    if (!chosen->is_object()) return std::nullopt;
    const auto sprites = chosen->find("Sprites");
    if (sprites == chosen->end() || !sprites->is_array()) return std::nullopt;
    return sprites->size();
  }
  return std::nullopt;
}
}  // namespace

LevelLoadResult ScriptableLevelManager::LoadLevel(int32_t level) {
  AnalyticsHelper::startLevel(level);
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
  // Colours past the piece's pictures would all be drawn with the first one.
  const std::optional<size_t> sprites = PieceSpriteCount(level);
  if (sprites && static_cast<size_t>(stored->colorLimit) > *sprites) {
    out.error = DataError(file, field + ".colorLimit",
                          std::to_string(stored->colorLimit) + " colours, but the piece (" +
                              kPieceTemplate + ") has pictures for " + std::to_string(*sprites))
                    .what();
    return out;
  }
  out.level = stored->DeepCopy(level);
  out.file = file;
  out.field = field;
  return out;
}

}  // namespace cascade
