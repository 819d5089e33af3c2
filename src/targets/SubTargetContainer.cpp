/*
 * Builds, reads and adjusts a sub-target's amounts, with Savecount holding the amount it was
 * created or loaded with.
 */
#include "targets/SubTargetContainer.h"

#include <algorithm>

#include "level/ReadHelpers.h"

namespace cascade {

SubTargetContainer::SubTargetContainer(std::string templ, int32_t count_, std::string extraObject_)
    : targetTemplate(std::move(templ)),
      count(count_),
      preCount(count_),
      extraObject(std::move(extraObject_)),
      Savecount(count_) {}

void SubTargetContainer::changeCount(int32_t d) {
  // A count of 3 changed by -5 stops at 0; Savecount is untouched.
  count = std::max(count + d, 0);
  preCount = count;
}

SubTargetContainer SubTargetContainer::DeepCopy() const {
  // The copy's Savecount becomes the current count, not this entry's saved one.
  return SubTargetContainer(targetTemplate, count, extraObject);
}

void SubTargetContainer::Read(RecordReader& r) {
  r.Read("targetTemplate", targetTemplate);
  r.Read("count", count);
  if (count < 0) r.FailAt("count", "expected a count of 0 or more");
  // Set before the optional field is read, so preCount follows count unless the record overrides
  // it.
  preCount = count;
  r.Read("preCount", preCount);
  Savecount = count;
  r.Read("extraObject", extraObject);
  r.Read("extraObjects", extraObjects);
  r.Read("color", color);
  r.Read("targetLevel", targetLevel);
  ReadEnum(r, "collectingAction", collectingAction, static_cast<int32_t>(CollectingTypes::Clear));
}

}  // namespace cascade
