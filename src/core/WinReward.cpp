/*
 * Reads the gem amount from its record and reports a negative one as a failure.
 */
#include "core/WinReward.h"

namespace cascade {

void WinReward::Read(RecordReader& r) {
  r.Ignore("comment");
  if (r.Read("winRewardAmount", winRewardAmount) && winRewardAmount < 0)
    r.FailAt("winRewardAmount", "expected 0 or more gems");
}

}  // namespace cascade
