/*
 * Checks that a shuffle bag deals its elements in rounds without repeats, using the caller's own
 * storage, and that the order follows from the seed.
 */
#include "game/foundation/base/ShuffleBag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/foundation/utils/ShuffleBag.h"

namespace {

TEST(ShuffleBag, EveryRoundHandsOutEachElementOnce) {
  for (int seed : {1, 2, 3, 99}) {
    SCOPED_TRACE(seed);
    std::vector<char> items{'A', 'B', 'C'};
    DVBase::ShuffleBag<char> bag(items, engine::Rng(seed));
    for (int round = 0; round < 4; ++round) {
      std::string drawn;
      for (int i = 0; i < 3; ++i) drawn += bag.Next();
      std::sort(drawn.begin(), drawn.end());
      EXPECT_EQ(drawn, "ABC") << "round " << round;
    }
    // Reordered in place, never copied: still the same three.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<char>{'A', 'B', 'C'}));
  }
}

TEST(ShuffleBag, DrawsSwapWithTheCursor) {
  std::vector<int> items{10, 20, 30, 40};
  // A second generator with the same seed foretells each draw. The upper bound is exclusive:
  // cursor 3 draws from 0 to 3. The element taken swaps with the one at the cursor, so taken ones
  // gather at the end.
  engine::Rng script(5);
  ShuffleBag<int> bag(items, engine::Rng(5));
  std::vector<int> want = items;
  for (int cursor = 3; cursor >= 1; --cursor) {
    const int k = script.Next(0, cursor + 1);
    const int taken = want[size_t(k)];
    std::swap(want[size_t(k)], want[size_t(cursor)]);
    EXPECT_EQ(bag.Next(), taken);
    EXPECT_EQ(items, want);
  }
  // The round ends with the element left at position 0, without a draw.
  EXPECT_EQ(bag.Next(), want[0]);
}

TEST(ShuffleBag, OneElementAndNone) {
  std::vector<std::string> one{"only"};
  ShuffleBag<std::string> bag(one);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bag.Next(), "only");
  std::vector<int> none;
  // An empty bag is refused when built, since Next would have nothing to return.
  EXPECT_THROW(DVBase::ShuffleBag<int>{std::span<int>(none)}, std::invalid_argument);
}

}  // namespace
