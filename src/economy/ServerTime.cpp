/*
 * Obtains the current time once per activation and keeps it running from there. OnEnable starts
 * Fetch, which takes the server's answer or the device clock, stores it with the frame time it
 * arrived at, and a frame later raises dateReceived and the event. Now() derives the present from
 * that stored pair, so the two must be set together.
 */
#include "economy/ServerTime.h"

#include <chrono>
#include <cmath>

#include "platform/Log.h"
#include "platform/Record.h"
#include "platform/Time.h"
#include "platform/WebRequest.h"

namespace cascade {

DateTime ServerTime::Now() {
  // Whole seconds only: fetched at 12.5 and asked at 15.2, the clock has advanced by 2.
  const double since = std::max(0.0, Time::unscaledTime - fetchedAt_);
  return serverTime + static_cast<DateTime>(std::floor(since));
}

DateTime ServerTime::DeviceNow() {
  if (deviceClock) return deviceClock();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void ServerTime::Reset() {
  serverTime = 0;
  dateReceived = false;
  fetchedAt_ = 0;
  // Subscribers are dropped too, so listeners must subscribe again after a reset.
  OnDateReceived.Clear();
}

void ServerTime::Read(RecordReader& r, TemplateContext&) {
  r.Read("url", url);
  r.Read("timeout", timeout);
  r.Read("TestDate", TestDate);
}

void ServerTime::Awake() {
  THIS = this;
}

void ServerTime::OnEnable() {
  request_.reset();
  StartCoroutine(Fetch());
}

void ServerTime::OnDestroy() {
  // A newer instance may already have taken THIS, and it must stay registered.
  if (THIS == this) THIS = nullptr;
}

Routine ServerTime::Fetch() {
  const std::string address = urlOverride.empty() ? url : urlOverride;
  // No answer at all (refused, timed out, an error status) counts as an empty one: the device
  // clock keeps the game going.
  std::string body;
  if (!offline) {
    std::shared_ptr<WebRequest> request = WebRequest::Get(address, timeout, timeout);
    request_ = request;
    co_await request;
    if (request->error().empty())
      body = request->text();
    else
      Log::Trace(address, "no time from the time server (" + request->error() + ")");
  }
  DateTime t = 0;
  bool blank = true;
  for (char c : body)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') blank = false;
  // A failed request, offline mode and a whitespace-only answer all arrive here as a blank body.
  if (blank) {
    t = DeviceNow();
  } else if (!ParseDateText(body, t)) {
    Log::Warning(address, "the time server's answer is not a date-time ('" + body.substr(0, 40) +
                              "'); lives wait for the next answer");
    // Leaves serverTime and dateReceived as they were, so an earlier good answer stays in use.
    co_return;
  }
  if (!TestDate.empty() && !ParseDateText(TestDate, t))
    Log::Warning("ServerTime", "TestDate is not a date-time: '" + TestDate + "'");
  serverTime = t;
  fetchedAt_ = Time::unscaledTime;
  // Offline there is no earlier wait, so this one keeps the event out of the OnEnable call.
  co_await NextFrame{};
  dateReceived = true;
  OnDateReceived();
}

}  // namespace cascade
