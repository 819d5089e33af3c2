#pragma once
// The text form of a level: a header of rules and targets and one grid per field, compiled into
// the stored level record and target list, and printed back from them. docs/levels.md is the
// designers' description of the form.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "targets/TargetEditorScriptable.h"

namespace cascade {

/// One compiled level: its number and the two stored records ("Levels/Level_N" and
/// "Levels/Targets/TargetLevelN").
struct LevelTextRecords {
  int32_t level = 0;
  nlohmann::ordered_json record;   ///< {"levelData": {...}}
  nlohmann::ordered_json targets;  ///< {"targets": [...]}
};

struct LevelTextBuild {
  std::optional<LevelTextRecords> records;
  std::string error;  ///< "FILE:LINE:COLUMN: message" when `records` is empty
};

/// Compiles the text `text` read from `file`; target kinds are looked up in `catalogue`. The
/// records are checked as the game reads them; a problem names the line and column it comes from.
LevelTextBuild BuildLevelText(const std::string& text, const std::string& file,
                              const TargetEditorScriptable& catalogue);

struct LevelTextShow {
  std::string text;
  std::string error;  ///< "FILE: FIELD: message" for data the text form cannot hold
};

/// Prints the stored records of `level` in the text form. Data the form cannot express (editor
/// values, marmalade target cells, ...) is an error rather than dropped.
LevelTextShow ShowLevelText(int32_t level, const nlohmann::json& record,
                            const std::string& recordFile, const nlohmann::json& targets,
                            const std::string& targetsFile,
                            const TargetEditorScriptable& catalogue);

/// The stored layout of a level record: indented JSON with each grid row on one line.
std::string DumpLevelRecord(const nlohmann::ordered_json& record);

}  // namespace cascade
