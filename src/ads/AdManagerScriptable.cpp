/*
 * Fills the ad settings from a record field by field and range-checks the one number among them.
 */
#include "ads/AdManagerScriptable.h"

namespace cascade {

namespace {
constexpr double kMaxRewardedSeconds = 60;
}

void AdManagerScriptable::Read(RecordReader& r) {
  r.Ignore("comment");
  r.Read("adsEvents", adsEvents);
  r.Read("interstitialAndroid", interstitialAndroid);
  r.Read("interstitialIOS", interstitialIOS);
  r.Read("rewardedAndroid", rewardedAndroid);
  r.Read("rewardedIOS", rewardedIOS);
  r.Read("desktopGrantRewarded", desktopGrantRewarded);
  // The check against 0 and 60 seconds runs only when Read returns true.
  if (r.Read("desktopRewardedSeconds", desktopRewardedSeconds))
    RequireRange(r, "desktopRewardedSeconds", desktopRewardedSeconds, 0, kMaxRewardedSeconds);
}

}  // namespace cascade
