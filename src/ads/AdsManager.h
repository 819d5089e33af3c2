#pragma once
// The ad hooks of the game: counted ad moments and the operations the buttons call.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdEvents.h"
#include "ads/AdManagerScriptable.h"
#include "ads/IAdProvider.h"
#include "common/GameState.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace cascade {

/// The single ad manager. The first one becomes THIS and lives for the whole run; a later one
/// removes its own object. It takes its ad moments and identifiers from the settings record
/// and hands every request to the ad provider.
///
/// Template: {"type": "AdsManager", "rewardedVideoZone": "rewardedVideo"}.
class AdsManager : public Component {
 public:
  static inline AdsManager* THIS = nullptr;
  /// Raised when a rewarded video was watched to the end.
  static inline Event<> OnRewardedShown;

  std::vector<AdEvents> adsEvents;
  bool enableInterstitial = false, enableVideo = false, enableMediation = false;
  std::string rewardedVideoZone = "rewardedVideo";
  std::string interstitialAndroid, interstitialIOS;
  std::string rewardedAndroid, rewardedIOS;
  AdManagerScriptable adsSettings;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Counts an entry of `state` for every ad moment configured for it; shows nothing.
  void CheckAdsEvents(GameState state);
  void CacheRewarded();
  void ShowAds(bool flag = false);
  void ShowVideo();
  void ShowRewardedAds();
  bool GetRewardedReady() const;

 private:
  std::unique_ptr<IAdProvider> provider_;
};

}  // namespace cascade
