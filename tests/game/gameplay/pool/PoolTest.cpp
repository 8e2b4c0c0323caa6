// The generic pool: a stack that grows by 16 nodes and hands out none when empty.

#include "game/gameplay/pool/Pool.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(PoolTest, HandsOutTheLastAddedFirstAndNoneWhenEmpty) {
  std::array<int, 2> objects{};
  Pool<int> pool;
  EXPECT_EQ(pool.Get(), nullptr);
  pool.Add(&objects[0]);
  pool.Add(nullptr);  // ignored
  pool.Add(&objects[1]);
  EXPECT_EQ(pool.Get(), &objects[1]);
  EXPECT_EQ(pool.Get(), &objects[0]);
  EXPECT_EQ(pool.Get(), nullptr);
  EXPECT_EQ(pool.capacity(), 8);
}

TEST(PoolTest, GrowsBySixteenNodesAndKeepsItsObjects) {
  const struct {
    int capacity;
    int adds;
    int grown;
  } cases[] = {{8, 8, 8}, {8, 9, 24}, {-3, 1, 16}, {0, 17, 32}};
  for (const auto& c : cases) {
    std::array<int, 40> objects{};
    Pool<int> pool(c.capacity);
    for (int i = 0; i < c.adds; ++i) pool.Add(&objects[size_t(i)]);
    EXPECT_EQ(pool.capacity(), c.grown) << c.capacity << " + " << c.adds;
    for (int i = c.adds - 1; i >= 0; --i) EXPECT_EQ(pool.Get(), &objects[size_t(i)]) << i;
    EXPECT_EQ(pool.Get(), nullptr);
    // Emptied, it takes as many again without growing.
    for (int i = 0; i < c.adds; ++i) pool.Add(&objects[size_t(i)]);
    EXPECT_EQ(pool.capacity(), c.grown);
  }
}

}  // namespace
