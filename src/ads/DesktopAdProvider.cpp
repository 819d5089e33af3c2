/*
 * Answers ad requests with log lines and timed waits. A rewarded video goes from loading to ready
 * to playing: CacheRewarded starts Load, Load sets ready_, ShowRewarded uses it up and starts
 * Play, and Play runs the callback and caches again. Both waits are coroutines of the host, so
 * nothing starts once the host reference is empty.
 */
#include "ads/DesktopAdProvider.h"

#include <string>

#include "platform/Component.h"
#include "platform/Log.h"

namespace cascade {

namespace {
constexpr const char* kSource = "ads";
}

DesktopAdProvider::DesktopAdProvider(Component& host, bool grantRewarded, float seconds)
    : host_(&host), grant_(grantRewarded), seconds_(seconds) {}

void DesktopAdProvider::ShowInterstitial(AdType network) {
  Log::Trace(kSource, std::string("interstitial requested (") + ToString(network) + ")");
}

void DesktopAdProvider::ShowVideo() {
  Log::Trace(kSource, "video requested");
}

void DesktopAdProvider::CacheRewarded() {
  if (!grant_) {
    Log::Trace(kSource, "rewarded video requested; desktop grants are off, none will be ready");
    return;
  }
  if (ready_ || loading_.IsRunning()) return;
  Component* host = host_.get();
  if (!host) return;
  Log::Trace(kSource, "rewarded video requested");
  // A host that is inactive cannot wait; the next request tries again.
  loading_ = host->StartCoroutine(Load(this, seconds_));
}

void DesktopAdProvider::ShowRewarded(std::function<void()> shown) {
  // The next video may finish loading while one still plays, so ready_ alone is not enough; the
  // playing_ test keeps two from overlapping.
  if (!ready_ || playing_.IsRunning()) {
    Log::Trace(kSource, "rewarded video asked for, none is ready");
    return;
  }
  Component* host = host_.get();
  if (!host) return;
  Log::Trace(kSource, "rewarded video shown");
  ready_ = false;
  playing_ = host->StartCoroutine(Play(this, seconds_, std::move(shown)));
}

Routine DesktopAdProvider::Load(DesktopAdProvider* self, float seconds) {
  co_await WaitForSeconds(seconds);
  self->ready_ = true;
  Log::Trace(kSource, "rewarded video ready");
}

Routine DesktopAdProvider::Play(DesktopAdProvider* self, float seconds,
                                std::function<void()> shown) {
  co_await WaitForSeconds(seconds);
  Log::Trace(kSource, "rewarded video watched");
  if (shown) shown();
  // With 1.5 seconds per wait, the next video is ready about 3 seconds after this one was shown,
  // unless another call cached it sooner.
  self->CacheRewarded();
}

}  // namespace cascade
