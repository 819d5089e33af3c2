#pragma once
// The name and description of each boost kind in the player's language.
#include <string>

#include "common/BoostType.h"

namespace cascade {

struct BoostProduct;

/// The built-in (English) name and description of a kind; empty for None.
const char* BoostBuiltInName(BoostType type);
const char* BoostBuiltInDescription(BoostType type);

/// The kind's name and description in the player's language (texts BoostName + kind and
/// BoostDescription + kind of the language files).
std::string BoostName(BoostType type);
std::string BoostDescription(BoostType type);

/// A product's texts: its own text indices when it sets them (0 is no boost text: it is the
/// life timer's), the kind's otherwise; its own built-in texts, then the kind's, where no
/// language has one.
std::string ProductName(const BoostProduct& product);
std::string ProductDescription(const BoostProduct& product);

}  // namespace cascade
