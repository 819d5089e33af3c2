/*
 * Reads and writes gems and boost units straight in the preference store, with no copy in memory.
 * The new number is always worked out from the stored one.
 */
#include "boosts/BoostStock.h"

#include "platform/Audio.h"
#include "platform/PlayerPrefs.h"

namespace cascade::BoostStock {

int32_t Gems() {
  return PlayerPrefs::GetInt(kGemsKey);
}

void SpendGems(int32_t n) {
  Audio::PlayOneShot("cash");
  PlayerPrefs::SetInt(kGemsKey, Gems() - n);
  PlayerPrefs::Save();
}

int32_t Count(BoostType type) {
  return PlayerPrefs::GetInt(ToString(type));
}

// The price has no effect here; buying 3 with 2 in stock stores 5.
void BuyBoost(BoostType type, int32_t /*price*/, int32_t count) {
  PlayerPrefs::SetInt(ToString(type), Count(type) + count);
  PlayerPrefs::Save();
}

void SpendBoost(BoostType type) {
  PlayerPrefs::SetInt(ToString(type), Count(type) - 1);
  PlayerPrefs::Save();
}

}  // namespace cascade::BoostStock
