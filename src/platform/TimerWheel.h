#pragma once
// Points in time at which slots of a list come due, filed by the 1/64 s they fall in: adding
// one and handing it back cost a few steps each, whatever else is waiting. Times beyond the
// wheel's few seconds wait in a heap instead.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cascade::detail {

class TimerWheel {
 public:
  struct Timer {
    double until;
    uint32_t slot;
  };

  void Add(double until, uint32_t slot) {
    if (std::isnan(until)) return;  // never comes
    const double scaled = until * kPerSecond;
    if (scaled >= static_cast<double>(cursor_ + static_cast<int64_t>(kSpokes))) {
      far_.push_back({until, slot});
      std::push_heap(far_.begin(), far_.end(), Later);
      return;
    }
    // Already past: it is looked at with the next hand-over.
    const int64_t at =
        scaled < static_cast<double>(cursor_) ? cursor_ : static_cast<int64_t>(std::floor(scaled));
    Spoke(at).push_back({until, slot});
  }

  /// Hands each timer whose time `now` has reached to `take(timer)`, in no particular order;
  /// `take` returns false to keep the timer for the next hand-over.
  template <class Fn>
  void TakeDue(double now, Fn&& take) {
    const auto nowAt = static_cast<int64_t>(std::floor(now * kPerSecond));
    if (nowAt < cursor_) Rewind(nowAt);  // the clock was reset
    while (!far_.empty() && now >= far_.front().until) {
      std::pop_heap(far_.begin(), far_.end(), Later);
      const Timer t = far_.back();
      far_.pop_back();
      if (!take(t)) kept_.push_back(t);
    }
    // A spoke before `nowAt` holds only timers that are due; the one at `nowAt` may hold
    // some that are not yet.
    const int64_t last = std::min(nowAt, cursor_ + static_cast<int64_t>(kSpokes) - 1);
    for (int64_t at = cursor_; at <= last; ++at) {
      std::vector<Timer>& spoke = Spoke(at);
      size_t left = 0;
      for (size_t i = 0; i < spoke.size(); ++i) {
        const Timer t = spoke[i];
        if (now >= t.until && take(t)) continue;
        if (at == nowAt)
          spoke[left++] = t;
        else
          kept_.push_back(t);
      }
      spoke.resize(left);
    }
    cursor_ = nowAt;
    for (const Timer& t : kept_) Add(t.until, t.slot);
    kept_.clear();
  }

  /// Gives every timer the slot `map[slot]`, dropping those mapped to UINT32_MAX.
  void Renumber(const std::vector<uint32_t>& map) {
    auto renumber = [&map](std::vector<Timer>& list) {
      size_t left = 0;
      for (const Timer& t : list)
        if (map[t.slot] != UINT32_MAX) list[left++] = {t.until, map[t.slot]};
      list.resize(left);
    };
    for (std::vector<Timer>& spoke : spokes_) renumber(spoke);
    renumber(far_);
    std::make_heap(far_.begin(), far_.end(), Later);
  }

  void Clear() {
    for (std::vector<Timer>& spoke : spokes_) spoke.clear();
    far_.clear();
  }

 private:
  static constexpr double kPerSecond = 64;  // a power of two: scaling a time is exact
  static constexpr size_t kSpokes = 256;    // four seconds
  static bool Later(const Timer& a, const Timer& b) { return a.until > b.until; }
  std::vector<Timer>& Spoke(int64_t at) {
    return spokes_[static_cast<uint64_t>(at) & (kSpokes - 1)];
  }
  void Rewind(int64_t nowAt) {
    for (std::vector<Timer>& spoke : spokes_) {
      kept_.insert(kept_.end(), spoke.begin(), spoke.end());
      spoke.clear();
    }
    cursor_ = nowAt;
    for (const Timer& t : kept_) Add(t.until, t.slot);
    kept_.clear();
  }

  std::array<std::vector<Timer>, kSpokes> spokes_;
  std::vector<Timer> far_;   // a heap, soonest first
  std::vector<Timer> kept_;  // scratch
  int64_t cursor_ = 0;       // the first spoke not yet handed over in full
};

}  // namespace cascade::detail
