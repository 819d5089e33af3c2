/*
 * Keeps one ad manager reachable through THIS and passes ad requests on to a provider. Awake
 * claims the instance, copies the loaded settings into the manager's own fields and builds the
 * provider; Start then keeps the object through scene loads and asks for the first rewarded video.
 * A watched video comes back as the static OnRewardedShown event.
 */
#include "ads/AdsManager.h"

#include "ads/DesktopAdProvider.h"
#include "ads/KeepAcrossScenes.h"
#include "core/LoadSettings.h"
#include "platform/Log.h"
#include "platform/Record.h"
#include "platform/World.h"

namespace cascade {

void AdsManager::Read(RecordReader& r, TemplateContext&) {
  r.Read("rewardedVideoZone", rewardedVideoZone);
}

void AdsManager::Awake() {
  // A duplicate returns before it loads settings or builds a provider, so its request methods do
  // nothing.
  if (THIS && THIS != this) {
    Destroy(gameObject());
    SetEnabled(false);
    return;
  }
  THIS = this;
  std::string error;
  // A failed load is only logged; setup goes on with whatever adsSettings holds.
  if (!LoadSettings(AdManagerScriptable::kResourcePath, adsSettings, error))
    Log::Warning("ads", error);
  adsEvents = adsSettings.adsEvents;
  interstitialAndroid = adsSettings.interstitialAndroid;
  interstitialIOS = adsSettings.interstitialIOS;
  rewardedAndroid = adsSettings.rewardedAndroid;
  rewardedIOS = adsSettings.rewardedIOS;
  // No network is linked.
  enableInterstitial = enableVideo = enableMediation = false;
  provider_ = std::make_unique<DesktopAdProvider>(*this, adsSettings.desktopGrantRewarded,
                                                  adsSettings.desktopRewardedSeconds);
}

void AdsManager::Start() {
  if (THIS != this) return;
  KeepAcrossScenes(gameObject());
  CacheRewarded();  // the first video loads while the player finds a button for it
}

void AdsManager::OnDestroy() {
  // Only the owner clears the pointer, so a duplicate's removal leaves the live manager
  // registered.
  if (THIS == this) THIS = nullptr;
}

void AdsManager::CheckAdsEvents(GameState state) {
  for (AdEvents& e : adsEvents)
    if (e.gameEvent == state) ++e.calls;
}

void AdsManager::CacheRewarded() {
  if (provider_) provider_->CacheRewarded();
}

void AdsManager::ShowAds(bool) {
  if (provider_) provider_->ShowInterstitial(AdType::Interstitial);
}

void AdsManager::ShowVideo() {
  if (provider_) provider_->ShowVideo();
}

void AdsManager::ShowRewardedAds() {
  if (provider_) provider_->ShowRewarded([] { OnRewardedShown(); });
}

bool AdsManager::GetRewardedReady() const {
  return provider_ && provider_->RewardedReady();
}

}  // namespace cascade
