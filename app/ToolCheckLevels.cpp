// `cascade check-levels`: every level and target list of the data roots, checked as the game
// loads them and with their fields built as the game builds them; one line per problem.
#include <iostream>

#include "GameComponents.h"
#include "Tools.h"
#include "board/FieldBoard.h"
#include "level/LevelChecker.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "services/ObjectPooler.h"

namespace cascade {

namespace {
constexpr const char* kFieldTemplate = "Prefabs/Board/Field";

/// Builds every field of `level` in `world` as a level start does; the lines of what fails.
std::vector<std::string> BuildFields(World& world, const LevelLoadResult& level) {
  std::vector<std::string> out;
  // Pieces come from the pool as in the game scene; it makes them as they are asked for.
  world.CreateObject("ObjectPooler")->AddComponent<ObjectPooler>();
  for (size_t k = 0; k < level.level->fields.size(); ++k) {
    SceneObject* obj = Instantiate(kFieldTemplate);
    FieldBoard* field = obj ? obj->GetComponent<FieldBoard>() : nullptr;
    if (!field) {
      out.push_back(obj ? std::string(kFieldTemplate) + ": the template has no FieldBoard"
                        : Templates::LastError());
      break;
    }
    field->fieldData = level.level->fields[k];
    field->levelFile = level.file;
    field->levelField = level.field;
    field->fieldIndex = static_cast<int32_t>(k);
    if (std::string e = field->CreateField(); !e.empty()) out.push_back(e);
  }
  world.DestroyAll();
  return out;
}
}  // namespace

int RunCheckLevelsTool(const Options& o) {
  if (!o.positional.empty()) {
    Log::Error("check-levels", "takes no level number; it checks every level (see --help)");
    return 2;
  }
  std::vector<std::filesystem::path> roots(o.dataRoots.begin(), o.dataRoots.end());
  roots.push_back(BuiltInDataRoot());
  Resources::SetRoots(roots);
  RegisterGameComponents();
  World world;
  const std::vector<std::string> problems =
      CheckStoredLevels([&world](const LevelLoadResult& l) { return BuildFields(world, l); });
  for (const std::string& line : problems) std::cout << line << "\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace cascade
