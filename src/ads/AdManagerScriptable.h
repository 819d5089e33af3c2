#pragma once
// The ad settings designers edit ("Scriptable/AdManagerScriptable").
#include <string>
#include <vector>

#include "ads/AdEvents.h"
#include "platform/Record.h"

namespace cascade {

/// Which state entries are ad moments, the ad unit identifiers, and how the desktop build
/// stands in for a network that is not linked.
struct AdManagerScriptable {
  static constexpr const char* kResourcePath = "Scriptable/AdManagerScriptable";
#ifdef __EMSCRIPTEN__
  static constexpr bool kDesktopBuild = false;
#else
  static constexpr bool kDesktopBuild = true;
#endif

  std::vector<AdEvents> adsEvents;
  std::string interstitialAndroid, interstitialIOS;
  std::string rewardedAndroid, rewardedIOS;
  /// Whether the stand-in network grants rewarded videos (off: none is ever ready).
  bool desktopGrantRewarded = kDesktopBuild;
  /// Game seconds the stand-in takes to load a rewarded video and again to "play" it.
  float desktopRewardedSeconds = 1.5f;

  void Read(RecordReader& r);
};

}  // namespace cascade
