/*
 * Checks weighted selection, ranged random draws and shuffling against hand-worked results.
 * Selection takes its random number as an argument, so those cases need no generator. The other
 * tests seed generators and, for exact checks, run a second one with the same seed in lockstep, so
 * both must make the same draws in the same order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "game/foundation/extensions/ICollectionExtensions.h"
#include "game/foundation/extensions/RandomExtensions.h"

namespace {

struct Item {
  float weight;
};

TEST(RandomWeightedSelect, WalksTheRunningTotalThroughAllThreeForms) {
  struct Case {
    std::vector<float> weights;
    float rand01;
    int want;
  };
  // The draw scales the total, and the first running total strictly above it wins. With {2, 0, 3},
  // 0.39 gives 1.95, below 2, so index 0; 0.4 gives 2, which passes the zero weight and lands on
  // index 2; 1.0 gives 5, which nothing exceeds, so -1. A total of zero or less also expects -1.
  const Case cases[] = {
      {{2, 0, 3}, 0.39f, 0}, {{2, 0, 3}, 0.4f, 2}, {{2, 0, 3}, 0.99f, 2},
      {{2, 0, 3}, 1.0f, -1}, {{-1, 1}, 0.0f, -1},  {{}, 0.5f, -1},
      {{0, -2}, 0.5f, -1},   {{1, 1}, 0.0f, 0},    {{1, 1}, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.weights.size() << " weights at " << c.rand01);
    std::vector<Item> list;
    for (float w : c.weights) list.push_back({w});
    // The elements are all zero and play no part: this form hands the callback an index.
    std::list<int> untyped(c.weights.size());
    EXPECT_EQ(ICollectionExtensions::RandomWeightedSelect(
                  untyped, c.rand01, [&](int i) { return c.weights[size_t(i)]; }),
              c.want);
    EXPECT_EQ(ICollectionExtensions::RandomWeightedSelect(list, c.rand01,
                                                          [](const Item& i) { return i.weight; }),
              c.want);
    // An array's length is fixed at compile time, so each size needs its own branch; the empty
    // case runs through the other two forms only.
    if (c.weights.size() == 2) {
      const std::array<Item, 2> array{Item{c.weights[0]}, Item{c.weights[1]}};
      EXPECT_EQ(ICollectionExtensions::RandomWeightedSelect(array, c.rand01,
                                                            [](const Item& i) { return i.weight; }),
                c.want);
    }
    if (c.weights.size() == 3) {
      const std::array<Item, 3> array{Item{c.weights[0]}, Item{c.weights[1]}, Item{c.weights[2]}};
      EXPECT_EQ(ICollectionExtensions::RandomWeightedSelect(array, c.rand01,
                                                            [](const Item& i) { return i.weight; }),
                c.want);
    }
  }
}

TEST(RandomWeightedSelect, ReadsEachWeightOnceInOrder) {
  std::vector<int> asked;
  const std::vector<Item> list{{1}, {1}, {1}};
  // A draw of 0.1 out of 3 already falls in the first item, yet three calls are expected: the
  // total needs every weight, and the walk must not ask again.
  ICollectionExtensions::RandomWeightedSelect(list, 0.1f, [&](const Item&) {
    asked.push_back(int(asked.size()));
    return 1.0f;
  });
  EXPECT_EQ(asked.size(), 3u);
}

TEST(RandomNextExt, RangesWithWrapAround) {
  engine::Rng rng(42);
  // An empty range gives 0, not its lower bound.
  EXPECT_EQ(Random_NextExt::NextInt(rng, 5, 5), 0);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    const int up = Random_NextExt::NextInt(rng, 3, 7);
    EXPECT_TRUE(up >= 3 && up <= 6) << up;
    seen.insert(up);
    // Reversed bounds still count upwards from the first argument: the remainder by -4 is 0 to 3,
    // hence 7 to 10.
    const int down = Random_NextExt::NextInt(rng, 7, 3);
    EXPECT_TRUE(down >= 7 && down <= 10) << down;
    // The span wraps to -1, and a remainder by -1 is 0, so the lower bound comes back each time.
    EXPECT_EQ(Random_NextExt::NextInt(rng, INT_MIN, INT_MAX), INT_MIN);
    // Here the span wraps to 3, and adding 2 to INT_MAX - 1 wraps round to INT_MIN.
    const int wide = Random_NextExt::NextInt(rng, INT_MAX - 1, INT_MIN + 1);
    EXPECT_TRUE(wide == INT_MAX - 1 || wide == INT_MAX || wide == INT_MIN) << wide;
    const float f = Random_NextExt::NextFloat(rng, -2.0f, 2.0f);
    EXPECT_TRUE(f >= -2.0f && f < 2.0f) << f;
    const double d = Random_NextExt::NextDouble(rng, 10.0, 20.0);
    EXPECT_TRUE(d >= 10.0 && d < 20.0) << d;
  }
  EXPECT_EQ(seen.size(), 4u);

  // The same draws as the generator's own: min + draw mod (max - min).
  engine::Rng a(7), b(7);
  EXPECT_EQ(Random_NextExt::NextInt(a, 100, 110), 100 + b.Next() % 10);
  EXPECT_EQ(Random_NextExt::NextDouble(a, 1.0, 3.0), 2.0 * b.NextDouble() + 1.0);
}

TEST(RandomShuffle, SwapsEachDrawWithTheLastFreePosition) {
  engine::Rng rng(11), script(11);
  std::vector<std::string> list{"a", "b", "c", "d", "e"};
  std::vector<std::string> want = list;
  // Five elements take four draws, and a draw that picks the last free position still counts.
  for (int n = int(want.size()); n > 1; --n) {
    const int k = script.Next(n);
    std::swap(want[size_t(k)], want[size_t(n - 1)]);
  }
  Random_Shuffle::Shuffle(rng, list);
  EXPECT_EQ(list, want);
  // Both generators made the same number of draws.
  EXPECT_EQ(rng.Next(), script.Next());

  std::array<int, 4> array{1, 2, 3, 4};
  Random_Shuffle::Shuffle(rng, array);
  // Sorting removes the dependence on the draws and shows that no element was lost or doubled.
  std::sort(array.begin(), array.end());
  EXPECT_EQ(array, (std::array<int, 4>{1, 2, 3, 4}));

  // Zero or one element: no draw, no change.
  engine::Rng quiet(3), reference(3);
  std::vector<int> none;
  std::vector<int> one{9};
  Random_Shuffle::Shuffle(quiet, none);
  Random_Shuffle::Shuffle(quiet, one);
  EXPECT_EQ(one, std::vector<int>{9});
  EXPECT_EQ(quiet.Next(), reference.Next());
}

}  // namespace
