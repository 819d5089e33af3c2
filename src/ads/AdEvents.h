#pragma once
// One configured ad moment: a session state whose entries are counted.
#include <cstdint>

#include "ads/AdType.h"
#include "common/GameState.h"
#include "platform/Record.h"

namespace cascade {

/// Authored as {"gameEvent": "Playing", "adType": "Interstitial", "everyLevel": 3}; both
/// enumerations by name or by value. `calls` is counted in this run and never authored.
struct AdEvents {
  GameState gameEvent = GameState::Map;
  AdType adType = AdType::Interstitial;
  int32_t everyLevel = 0;  ///< authored frequency; nothing reads it
  int32_t calls = 0;

  void Read(RecordReader& r);
};

}  // namespace cascade
