#pragma once
// Gems granted for every won level ("Scriptable/WinReward").
#include <cstdint>

#include "platform/Record.h"

namespace cascade {

/// The win reward record.
struct WinReward {
  static constexpr const char* kResourcePath = "Scriptable/WinReward";

  int32_t winRewardAmount = 0;

  void Read(RecordReader& r);
};

}  // namespace cascade
