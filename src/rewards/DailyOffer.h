#pragma once
// Opens the daily reward popup by itself on the first map visit of a new server day.
#include <cstdint>

#include "platform/Component.h"

namespace cascade {

/// On an object that lives with the map (the map strip). Template: {"type": "DailyOffer"}.
/// Waits for the server clock, for the `Map` state and for no other popup to be open; then, once
/// per server day, shows "Daily" when a card is due.
class DailyOffer : public Component {
 public:
  void Update() override;
  /// The server day last looked at (a new one is looked at again).
  int64_t checkedDay() const { return checkedDay_; }

 private:
  int64_t checkedDay_ = INT64_MIN;
};

}  // namespace cascade
