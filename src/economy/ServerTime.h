#pragma once
// The clock the life timer trusts: fetched from the time endpoint so that moving the device
// clock does not bring lives back sooner.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "economy/DateText.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace cascade {

class WebRequest;

/// Fetches the time when created and on every activation. `serverTime` is the moment of the last
/// answer; `Now()` advances it by the real time that has passed since, so time already counted
/// in this run is not counted again at the next launch.
class ServerTime : public Component {
 public:
  static inline ServerTime* THIS = nullptr;
  static inline DateTime serverTime = 0;
  static inline bool dateReceived = false;
  static inline Event<> OnDateReceived;
  /// Development override: a non-empty date here replaces every answer.
  std::string TestDate;
  /// The time endpoint; `urlOverride` (the command line's --time-server) wins when set.
  std::string url = "http://127.0.0.1:8642/time";
  static inline std::string urlOverride;
  /// Set by tools that play many games headless: no request goes out, and the device clock
  /// stands in at once, as when the server does not answer.
  static inline bool offline = false;
  /// Seconds to wait for a connection and for each read; then the device clock stands in.
  double timeout = 5;
  /// The device clock; tests put a fixed one here. Empty: the system clock.
  static inline std::function<DateTime()> deviceClock;

  /// The fetched time plus the real seconds since it was fetched.
  static DateTime Now();
  static std::string NowText() { return FormatDateText(Now()); }
  static DateTime DeviceNow();
  /// Forgets the fetched time (a new run of the program).
  static void Reset();

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  Routine Fetch();
  static inline double fetchedAt_ = 0;  ///< Time::unscaledTime of the answer
  std::shared_ptr<WebRequest> request_;
};

}  // namespace cascade
