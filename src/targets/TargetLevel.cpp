/*
 * Loads the target list of one level and accepts it only if the level can really meet it. Load
 * parses the whole JSON record first, through the nested Read methods, and then checks each target
 * against the catalogue, the piece colours and the ingredient icons. A failed check throws a
 * DataError naming the file and field; Load catches it and returns its text, so a list is handed
 * out only after all checks have passed.
 */
#include "targets/TargetLevel.h"

#include <algorithm>

#include "common/ItemsTypes.h"
#include "platform/Resources.h"

namespace cascade {
namespace {

/// The pictures of the plain pieces by colour, as the piece template lists them.
const std::vector<std::string>& PieceColourIcons() {
  // Built on the first call and kept for the rest of the run. A name's position in the list serves
  // as its colour number, so the template's order matters. If the template cannot be read the list
  // is empty and no icon counts as a piece colour.
  static const std::vector<std::string> icons = [] {
    std::vector<std::string> out;
    const JsonResource item = Resources::LoadJson("Prefabs/Items/Item");
    if (!item.ok || !item.json.contains("components")) return out;
    for (const auto& c : item.json["components"]) {
      if (c.value("type", "") != "IColorableComponent" || !c.contains("Sprites")) continue;
      for (const auto& set : c["Sprites"])
        if (set.value("level", -1) == 0 && set.contains("Sprites"))
          for (const auto& name : set["Sprites"])
            if (name.is_string()) out.push_back(name.get<std::string>());
    }
    return out;
  }();
  return icons;
}

}  // namespace

const TargetContainer* TargetType::GetTarget(const TargetEditorScriptable& catalogue) const {
  // Valid indices run from 0 to size - 1: with 6 entries, 5 is found and 6 gives null. The result
  // points into the catalogue's own vector, so it must not outlive it.
  if (type < 0 || static_cast<size_t>(type) >= catalogue.targets.size()) return nullptr;
  return &catalogue.targets[static_cast<size_t>(type)];
}

void TargetType::Read(RecordReader& r) {
  r.Read("type", type);
}

void Count::Read(RecordReader& r) {
  r.Read("count", count);
  // Zero is accepted; only a negative amount is refused.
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

TargetLevel::LoadResult TargetLevel::Load(int32_t level, const TargetEditorScriptable& catalogue,
                                          int32_t colours) {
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
      // A piece colour at or above the level's count is never made: the target could never be met.
      const std::vector<std::string>& pieces = PieceColourIcons();
      for (size_t k = 0; k < entry.sprites.size(); ++k) {
        const std::string& icon = entry.sprites[k].icon;
        // An icon that is no plain piece gives the end iterator, which is why the test below also
        // checks for it. With 4 colours, the icon at position 3 passes and the one at position 4
        // is refused.
        auto it = std::find(pieces.begin(), pieces.end(), icon);
        const auto colour = static_cast<int32_t>(it - pieces.begin());
        if (it != pieces.end() && colour >= colours)
          throw DataError(res.file, at + ".sprites[" + std::to_string(k) + "].icon",
                          "\"" + icon + "\" is piece colour " + std::to_string(colour) +
                              ", but the level has only " + std::to_string(colours) +
                              " colours (0 to " + std::to_string(colours - 1) + ")");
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
    // Handing over only here keeps a refused list from reaching the caller.
    out.list = std::move(list);
  } catch (const DataError& e) {
    out.error = e.what();
  }
  return out;
}

}  // namespace cascade
