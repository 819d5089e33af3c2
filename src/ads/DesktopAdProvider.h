#pragma once
// The stand-in network of the desktop build.
#include <functional>

#include "ads/IAdProvider.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class Component;

/// Logs every request. With `grantRewarded`, a rewarded video is ready `seconds` of game time
/// after it was asked for, and showing it grants the reward after as long again; then the
/// next one loads. Without, nothing is ever ready. The waits are routines of `host`.
class DesktopAdProvider : public IAdProvider {
 public:
  DesktopAdProvider(Component& host, bool grantRewarded, float seconds);

  void ShowInterstitial(AdType network) override;
  void ShowVideo() override;
  void CacheRewarded() override;
  bool RewardedReady() const override { return ready_; }
  void ShowRewarded(std::function<void()> shown) override;

 private:
  static Routine Load(DesktopAdProvider* self, float seconds);
  static Routine Play(DesktopAdProvider* self, float seconds, std::function<void()> shown);

  Ref<Component> host_;
  bool grant_;
  float seconds_;
  bool ready_ = false;
  // Empty once the wait ended, or stopped with its host.
  Coroutine loading_, playing_;
};

}  // namespace cascade
