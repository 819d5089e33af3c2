#pragma once
// One flag per slot of a list, packed 64 to a word, for walks that visit only the set slots.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cascade::detail {

class SlotBits {
 public:
  size_t size() const { return size_; }
  void resize(size_t n) {
    words_.resize((n + 63) / 64, 0);
    // Slots past the end read clear when the list grows again.
    if (n < size_ && n % 64 != 0) words_[n / 64] &= (uint64_t{1} << (n % 64)) - 1;
    size_ = n;
  }
  void push_back(bool on) {
    resize(size_ + 1);
    set(size_ - 1, on);
  }
  void clear() {
    words_.clear();
    size_ = 0;
  }
  /// Clears every flag, keeping the size.
  void reset() {
    for (uint64_t& w : words_) w = 0;
  }
  bool test(size_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
  void set(size_t i, bool on) {
    const uint64_t bit = uint64_t{1} << (i % 64);
    if (on)
      words_[i / 64] |= bit;
    else
      words_[i / 64] &= ~bit;
  }

  /// Calls fn(i) for each set slot below `n`, in order. A flag is read when the walk reaches
  /// it, as a walk testing every slot in turn would read it: `fn` may set or clear flags
  /// (later ones count, earlier ones do not) and may add slots (past `n`, so not visited).
  template <class Fn>
  void ForEachSet(size_t n, Fn&& fn) const {
    Walk(
        n, [this](size_t w) { return words_[w]; }, fn);
  }
  /// The same for the slots set in `a` or in `b` (of the same size).
  template <class Fn>
  static void ForEachSetInEither(const SlotBits& a, const SlotBits& b, size_t n, Fn&& fn) {
    Walk(
        n, [&a, &b](size_t w) { return a.words_[w] | b.words_[w]; }, fn);
  }

 private:
  template <class Word, class Fn>
  static void Walk(size_t n, Word&& word, Fn& fn) {
    for (size_t w = 0, base = 0; base < n; ++w, base += 64) {
      const uint64_t inRange = n - base >= 64 ? ~uint64_t{0} : (uint64_t{1} << (n - base)) - 1;
      uint64_t ahead = inRange;  // the slots of this word not passed yet
      for (;;) {
        const uint64_t bits = word(w) & ahead;
        if (bits == 0) break;
        const int b = std::countr_zero(bits);
        ahead &= b == 63 ? 0 : ~uint64_t{0} << (b + 1);
        fn(base + static_cast<size_t>(b));
      }
    }
  }

  std::vector<uint64_t> words_;
  size_t size_ = 0;
};

}  // namespace cascade::detail
