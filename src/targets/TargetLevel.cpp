#include "targets/TargetLevel.h"

#include "common/ItemsTypes.h"
#include "platform/Resources.h"

namespace cascade {

const TargetContainer* TargetType::GetTarget(const TargetEditorScriptable& catalogue) const {
  if (type < 0 || static_cast<size_t>(type) >= catalogue.targets.size()) return nullptr;
  return &catalogue.targets[static_cast<size_t>(type)];
}

void TargetType::Read(RecordReader& r) {
  r.Read("type", type);
}

void Count::Read(RecordReader& r) {
  r.Read("count", count);
  if (count < 0) r.FailAt("count", "expected a count of 0 or more");
}

void BoolScoreShow::Read(RecordReader& r) {
  r.Read("ShowTheScore", ShowTheScore);
}

void TargetObject::Read(RecordReader& r) {
  r.Read("targetType", targetType);
  r.Read("sprites", sprites);
  r.Read("CountDrawer", CountDrawer);
  r.Read("NotFinishUntilMoveOut", NotFinishUntilMoveOut);
  r.Read("ShowTheScoreForStar", ShowTheScoreForStar);
}

void TargetLevel::Read(RecordReader& r) {
  r.Read("targets", targets);
}

TargetLevel::LoadResult TargetLevel::Load(int32_t level, const TargetEditorScriptable& catalogue) {
  LoadResult out;
  JsonResource res = Resources::LoadJson(kResourcePrefix + std::to_string(level));
  if (!res.ok) {
    out.error = res.error;
    return out;
  }
  try {
    auto list = std::make_shared<TargetLevel>();
    RecordReader::ReadRecord(res.json, *list, res.file);
    for (size_t i = 0; i < list->targets.size(); ++i) {
      const TargetObject& entry = list->targets[i];
      const std::string at = "targets[" + std::to_string(i) + "]";
      const TargetContainer* container = entry.targetType.GetTarget(catalogue);
      if (!container) {
        throw DataError(res.file, at + ".targetType.type",
                        "no catalogue entry " + std::to_string(entry.targetType.type) +
                            " (the catalogue has " + std::to_string(catalogue.targets.size()) +
                            ")");
      }
      // Refills tell the ingredient kind by the target's icon; any other icon is never made
      // and the target can never be reached.
      if (container->collectAction != CollectingTypes::ReachBottom) continue;
      for (size_t k = 0; k < entry.sprites.size(); ++k) {
        const std::string& icon = entry.sprites[k].icon;
        if (icon == kIngredientIcons[0] || icon == kIngredientIcons[1]) continue;
        throw DataError(res.file, at + ".sprites[" + std::to_string(k) + "].icon",
                        "\"" + icon + "\" names no ingredient; expected \"" + kIngredientIcons[0] +
                            "\" or \"" + kIngredientIcons[1] + "\"");
      }
    }
    out.list = std::move(list);
  } catch (const DataError& e) {
    out.error = e.what();
  }
  return out;
}

}  // namespace cascade
