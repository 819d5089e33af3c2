#pragma once
// The options of a tool session on the shipped data, seeded.
#include <cstdint>

#include "Options.h"

namespace cascade {

inline Options ShippedData(uint32_t seed = 1) {
  Options o;
  o.dataRoots = {CASCADE_TEST_DATA};
  o.seed = seed;
  return o;
}

}  // namespace cascade
