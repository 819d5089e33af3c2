#pragma once
// Stand-in for the server clock: it never answers; the economy's own work replaces it.
#include <string>

namespace cascade {

/// The time server's answer, of which there is none yet.
class ServerTime {
 public:
  static inline bool dateReceived = false;
  static inline std::string serverTime;  ///< the answer as text
};

}  // namespace cascade
