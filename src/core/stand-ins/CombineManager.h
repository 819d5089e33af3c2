#pragma once
// Stand-in for the match detector; the match detection's own work replaces it.

namespace cascade {

/// The match detector of the session; it has no searches yet.
class CombineManager {};

}  // namespace cascade
