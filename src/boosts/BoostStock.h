#pragma once
// The player's boost stock and the gems that pay for it, kept in the preference store. Every
// write is saved before it returns, so nothing is shown that a crash could take back.
#include <cstdint>

#include "common/BoostType.h"

namespace cascade::BoostStock {

/// Preference key of the player's gems.
inline constexpr const char* kGemsKey = "Gems";

int32_t Gems();
/// Takes `n` gems with the cash sound; callers check the balance first.
void SpendGems(int32_t n);

/// Units of `type` the player owns (the key is the kind's name).
int32_t Count(BoostType type);
/// Stock of `type` += `count`; the caller has taken the price.
void BuyBoost(BoostType type, int32_t price, int32_t count);
/// Stock of `type` −= 1; callers spend only after checking the stock.
void SpendBoost(BoostType type);

}  // namespace cascade::BoostStock
