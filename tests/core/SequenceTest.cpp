/*
 * Checks the sequence helpers on small literal vectors: the uneven random pick, which leaves out
 * the last two of five elements, the filtering of null pointers and the in-place visit that hands
 * back the same vector.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "common/Sequence.h"

namespace cascade {
namespace {

TEST(SequenceTest, NextRandomKeepsItsBias) {
  // The fixed seed repeats the same draws on every run, so the tolerance of 0.05, or 200 of 4000
  // draws, gives a steady result.
  Random::InitState(11);
  EXPECT_FALSE(NextRandom(std::vector<int>{}).has_value());
  EXPECT_EQ(NextRandom(std::vector<int>{7}), 7);
  EXPECT_EQ(NextRandom(std::vector<int>{7, 8}), 7) << "k is always 0 with two elements";
  std::map<int, int> seen;
  for (int i = 0; i < 4000; ++i) seen[*NextRandom(std::vector<int>{0, 1, 2, 3, 4})]++;
  EXPECT_EQ(seen.count(3), 0u);
  EXPECT_EQ(seen.count(4), 0u);
  // k in 0..3 maps to 0, 0, 1, 2: the first is picked about twice as often.
  EXPECT_NEAR(seen[0] / 4000.0, 0.5, 0.05);
  EXPECT_NEAR(seen[1] / 4000.0, 0.25, 0.05);
  EXPECT_NEAR(seen[2] / 4000.0, 0.25, 0.05);
}

TEST(SequenceTest, ForEachAndWhereNotNull) {
  int a = 1, b = 2;
  std::vector<int*> ptrs{&a, nullptr, &b, nullptr};
  EXPECT_EQ(WhereNotNull(ptrs), (std::vector<int*>{&a, &b}));
  std::vector<int> v{1, 2, 3};
  auto& same = ForEachY(v, [](int& x) { x *= 2; });
  EXPECT_EQ(&same, &v);
  EXPECT_EQ(v, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(NextRandomOrNull(std::vector<int*>{}), nullptr);
}

}  // namespace
}  // namespace cascade
