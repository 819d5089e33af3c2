#pragma once
// The map from a piece to the matched line or group it belongs to.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cascade {

class Combine;
class Item;

/// Piece -> combine, for the match detector. An open-addressing table keyed by the piece's
/// address: a field scan puts every piece in it twice, so it keeps its storage across `Clear`
/// and allocates only while it grows past the largest field seen.
class PieceCombineMap {
 public:
  /// The combine stored for `piece`, or null.
  Combine* Get(const Item* piece) const {
    if (!piece || slots_.empty()) return nullptr;
    for (size_t i = Home(piece);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.key == piece) return s.value;
      if (!s.key) return nullptr;
    }
  }

  /// Stores `value` for `piece` (replacing an earlier entry). A null piece is ignored.
  void Set(const Item* piece, Combine* value) {
    if (!piece) return;
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Home(piece);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.key == piece) {
        s.value = value;
        return;
      }
      if (!s.key) {
        s.key = piece;
        s.value = value;
        ++count_;
        return;
      }
    }
  }

  bool Contains(const Item* piece) const { return Get(piece) != nullptr; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  /// Forgets every entry and keeps the storage.
  void Clear() {
    if (count_ == 0) return;
    for (Slot& s : slots_) s = Slot{};
    count_ = 0;
  }

 private:
  struct Slot {
    const Item* key = nullptr;
    Combine* value = nullptr;
  };
  static constexpr size_t kInitialSlots = 256;  // a 9 x 9 field stays below half of this

  size_t Home(const Item* piece) const {
    // Fibonacci hashing of the address; the low bits of an address carry little.
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(piece));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? kInitialSlots : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (const Slot& s : old)
      if (s.key) Set(s.key, s.value);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

}  // namespace cascade
