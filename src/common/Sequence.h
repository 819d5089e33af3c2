#pragma once
// Sequence helpers the game's rules name: NextRandom, ForEachY, WhereNotNull.
#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "platform/Random.h"

namespace cascade {

/// Picks one element the way the rules ask: a fresh generator seeded from the clock (from the
/// game's seed when one is set) draws k in 0 .. n-2 (0 when n is 1) and the element at
/// max(k - 1, 0) is returned. The first element is twice as likely as the others and the last two
/// are never picked when n >= 3 — that bias is part of the game. Empty yields nothing.
template <class Seq>
auto NextRandom(const Seq& seq) -> std::optional<typename Seq::value_type> {
  const auto n = static_cast<long>(std::size(seq));
  if (n == 0) return std::nullopt;
  std::mt19937 gen(Random::ClockSeed());
  long k = 0;
  if (n > 1) k = std::uniform_int_distribution<long>(0, n - 2)(gen);
  auto it = std::begin(seq);
  std::advance(it, std::max(k - 1, 0L));
  return *it;
}

/// NextRandom for sequences of pointers or handles: the empty value when there is none.
template <class Seq>
auto NextRandomOrNull(const Seq& seq) -> typename Seq::value_type {
  auto v = NextRandom(seq);
  return v ? *v : typename Seq::value_type{};
}

/// Applies `action` to every element and hands the same sequence back.
template <class Seq, class Action>
Seq& ForEachY(Seq& seq, Action action) {
  for (auto& e : seq) action(e);
  return seq;
}

/// The elements that are present (non-null pointers, live handles).
template <class Seq>
Seq WhereNotNull(const Seq& seq) {
  Seq out;
  for (const auto& e : seq)
    if (e) out.push_back(e);
  return out;
}

}  // namespace cascade
