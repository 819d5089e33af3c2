#pragma once
// What the game asks of an ad network. No network is linked; the desktop build answers with a
// stand-in that logs every request.
#include <functional>

#include "ads/AdType.h"

namespace cascade {

class IAdProvider {
 public:
  virtual ~IAdProvider() = default;
  virtual void ShowInterstitial(AdType network) = 0;
  virtual void ShowVideo() = 0;
  /// Starts loading a rewarded video unless one is ready or loading.
  virtual void CacheRewarded() = 0;
  virtual bool RewardedReady() const = 0;
  /// Shows the ready rewarded video; `shown` runs once it was watched. Nothing happens (and
  /// `shown` never runs) when none is ready.
  virtual void ShowRewarded(std::function<void()> shown) = 0;
};

}  // namespace cascade
