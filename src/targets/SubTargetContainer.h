#pragma once
// Sub-target entry of a level's target logic object.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "targets/TargetContainer.h"

namespace cascade {

class TargetGUI;

/// One sub-target of the level's target logic object: a template, an amount and its icon.
class SubTargetContainer {
 public:
  std::string targetTemplate;  ///< object template by resource path
  int32_t count = 0;
  int32_t preCount = 0;
  std::string extraObject;                ///< icon sprite
  std::vector<std::string> extraObjects;  ///< sprites that count
  int32_t color = 0;
  TargetGUI* TargetGui = nullptr;  ///< heads-up display slot, bound in play
  std::optional<TargetContainer> targetLevel;
  CollectingTypes collectingAction = CollectingTypes::Destroy;

  SubTargetContainer() = default;
  SubTargetContainer(std::string templ, int32_t count_, std::string extraObject_);

  /// `count` and `preCount` become max(`count` + d, 0).
  void changeCount(int32_t d);
  int32_t GetCount() const { return count; }
  /// A new entry from template, `count` and `extraObject` only.
  SubTargetContainer DeepCopy() const;
  int32_t GetSavecount() const { return Savecount; }

  void Read(RecordReader& r);

 private:
  int32_t Savecount = 0;
};

}  // namespace cascade
