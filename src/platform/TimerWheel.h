#pragma once
// Points in time at which slots of a list come due, filed by the 1/64 s they fall in: adding
// one and handing it back cost a few steps each, whatever else is waiting. Times beyond the
// wheel's few seconds wait in a heap instead. The timers live in one pool of nodes, so once
// it has grown to what the game keeps waiting, nothing here allocates.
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

  TimerWheel() { heads_.fill(kNone); }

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
    uint32_t& head = heads_[Spoke(at)];
    uint32_t node;
    if (free_ != kNone) {
      node = free_;
      free_ = nodes_[node].next;
    } else {
      node = static_cast<uint32_t>(nodes_.size());
      nodes_.emplace_back();
    }
    nodes_[node] = {{until, slot}, head};
    head = node;
  }

  /// Hands each timer whose time `now` has reached to `take(timer)`, in no particular order;
  /// `take` returns false to keep the timer for the next hand-over. `take` adds no timers.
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
      for (uint32_t* link = &heads_[Spoke(at)]; *link != kNone;) {
        const uint32_t node = *link;
        const Timer t = nodes_[node].timer;
        if (!(now >= t.until && take(t))) {
          if (at == nowAt) {
            link = &nodes_[node].next;
            continue;
          }
          kept_.push_back(t);
        }
        *link = nodes_[node].next;
        nodes_[node].next = free_;
        free_ = node;
      }
    }
    cursor_ = nowAt;
    for (const Timer& t : kept_) Add(t.until, t.slot);
    kept_.clear();
  }

  /// Gives every timer the slot `map[slot]`, dropping those mapped to UINT32_MAX.
  void Renumber(const std::vector<uint32_t>& map) {
    for (uint32_t& head : heads_)
      for (uint32_t* link = &head; *link != kNone;) {
        Node& n = nodes_[*link];
        if (map[n.timer.slot] != UINT32_MAX) {
          n.timer.slot = map[n.timer.slot];
          link = &n.next;
          continue;
        }
        const uint32_t node = *link;
        *link = n.next;
        n.next = free_;
        free_ = node;
      }
    size_t left = 0;
    for (const Timer& t : far_)
      if (map[t.slot] != UINT32_MAX) far_[left++] = {t.until, map[t.slot]};
    far_.resize(left);
    std::make_heap(far_.begin(), far_.end(), Later);
  }

  void Clear() {
    heads_.fill(kNone);
    nodes_.clear();
    free_ = kNone;
    far_.clear();
  }

 private:
  static constexpr double kPerSecond = 64;  // a power of two: scaling a time is exact
  static constexpr size_t kSpokes = 256;    // four seconds
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Node {
    Timer timer;
    uint32_t next;  // the next node of its spoke, or of the free list
  };
  static bool Later(const Timer& a, const Timer& b) { return a.until > b.until; }
  static size_t Spoke(int64_t at) { return static_cast<uint64_t>(at) & (kSpokes - 1); }
  void Rewind(int64_t nowAt) {
    for (uint32_t& head : heads_)
      for (; head != kNone; head = nodes_[head].next) kept_.push_back(nodes_[head].timer);
    nodes_.clear();
    free_ = kNone;
    cursor_ = nowAt;
    for (const Timer& t : kept_) Add(t.until, t.slot);
    kept_.clear();
  }

  std::array<uint32_t, kSpokes> heads_;  // first node of each spoke
  std::vector<Node> nodes_;
  uint32_t free_ = kNone;    // first free node
  std::vector<Timer> far_;   // a heap, soonest first
  std::vector<Timer> kept_;  // scratch
  int64_t cursor_ = 0;       // the first spoke not yet handed over in full
};

}  // namespace cascade::detail
