#pragma once
// The target catalogue: one container per target kind, at "Levels/TargetEditorScriptable".
#include <memory>
#include <string>
#include <vector>

#include "targets/TargetContainer.h"

namespace cascade {

/// The catalogue of target kinds shared by all levels.
struct TargetEditorScriptable {
  /// The catalogue's resource path.
  static constexpr const char* kResourcePath = "Levels/TargetEditorScriptable";

  std::vector<TargetContainer> targets;

  /// The first container named `name`, or none.
  const TargetContainer* GetTargetbyName(const std::string& name) const;

  void Read(RecordReader& r);

  /// The catalogue, or nothing with `error` naming the file and field.
  struct LoadResult {
    std::shared_ptr<const TargetEditorScriptable> catalogue;
    std::string error;
  };
  static LoadResult Load();
};

}  // namespace cascade
