#pragma once
// The ad networks an ad moment can name.
#include <cstdint>

namespace cascade {

/// The network of one ad moment: two interstitial networks, a video network and a mediation
/// network. The values are stored in the ad settings.
enum class AdType : int32_t { Interstitial = 0, Video = 1, InterstitialSecond = 2, Mediation = 3 };

constexpr const char* ToString(AdType t) {
  switch (t) {
    case AdType::Interstitial:
      return "Interstitial";
    case AdType::Video:
      return "Video";
    case AdType::InterstitialSecond:
      return "InterstitialSecond";
    case AdType::Mediation:
      return "Mediation";
  }
  return "";
}

}  // namespace cascade
