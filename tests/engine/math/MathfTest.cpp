/*
 * Checks the scalar maths helpers with hand-computed values, mostly at the edges: halves, negative
 * input, empty ranges, numbers beyond int and wrapped angles. The functions are called without
 * shared state, except that SmoothDamp keeps its velocity in a variable owned by the caller.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The value just below 0.5 guards
// against rounding by adding 0.5 and flooring: that sum rounds up to 1 in float.
TEST(MathfTest, RoundGoesToEvenAtHalves) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},       {3.5f, 4},
                        {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},     {2.4f, 2},
                        {2.6f, 3},  {-2.6f, -3}, {0.49999997f, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
    EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
  }
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::CeilToInt(1.2f), 2);
  // Out of the int range saturates; NaN gives 0.
  EXPECT_EQ(Mathf::FloorToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathfTest, ClampLerpAndSign) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
  EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
  // Equal ends would divide by zero, so the result is fixed at 0.
  EXPECT_EQ(Mathf::InverseLerp(10.0f, 10.0f, 30.0f), 0.0f);
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
  EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
  EXPECT_EQ(Mathf::Max({3.0f, -1.0f, 2.0f}), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 3.0f), 10.0f);
}

TEST(MathfTest, RepeatPingPongAndAngles) {
  EXPECT_FLOAT_EQ(Mathf::Repeat(5.5f, 2), 1.5f);
  // The result stays in the range from 0 up to the length even for negative input, where fmod
  // would give -0.5.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 2), 1.5f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2), 1.5f);
  // The wave has a period of twice the length: 2.5 is on the way back, 4 - 2.5 = 1.5, and 5 is 1
  // into the next period.
  EXPECT_FLOAT_EQ(Mathf::PingPong(2.5f, 2), 1.5f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2), 1.0f);
  // The shorter way round is taken: 350 - 10 = 340 becomes -20. Exactly half a turn comes out as
  // +180, as 540 shows.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180.0f);
  // The result is not wrapped back below 360: 350 + 20 * 0.5 = 360.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(10, 0, 3), 7.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 2, 3), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
  // Once the step covers the remaining 20 degrees the target itself is returned, 10 and not 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10.0f);
}

TEST(MathfTest, ApproximatelyAndConstants) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-45f));
  // The tolerance grows with the operands: this gap is about 1.2e-4, larger than the one refused
  // at 1.0 above.
  EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));
  EXPECT_GT(Mathf::Epsilon, 0.0f);
  EXPECT_DOUBLE_EQ(static_cast<double>(Mathf::Epsilon), 1.401298464324817e-45);
  EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);  // nothing smaller
  EXPECT_FLOAT_EQ(180.0f * Mathf::Deg2Rad, Mathf::PI);
  EXPECT_FLOAT_EQ(Mathf::PI * Mathf::Rad2Deg, 180.0f);
}

// Powers of two map to themselves; zero and negative input give 0. Past 1 << 30 the next power
// would not fit in an int, so that gives 0 too.
TEST(MathfTest, PowersOfTwo) {
  struct Case {
    int in;
    bool isPower;
    int next;
  };
  const Case cases[] = {{0, false, 0},
                        {1, true, 1},
                        {3, false, 4},
                        {64, true, 64},
                        {65, false, 128},
                        {-8, false, 0},
                        {1 << 30, true, 1 << 30},
                        {(1 << 30) + 1, false, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPower) << c.in;
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
  }
}

TEST(MathfTest, SmoothDampArrivesWithoutOvershoot) {
  float value = 0.0f, velocity = 0.0f, previous = 0.0f;
  for (int i = 0; i < 300; ++i) {
    // Velocity is updated by each call and must be passed on unchanged to the next. The 300 frames
    // of 1/60 add up to 5 seconds.
    value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    ASSERT_LE(value, 10.0f);
    ASSERT_GE(value, previous);
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);
  // Capped at 1 unit per second: one second covers about one unit.
  value = 0.0f;
  // Velocity left from the first run would carry over into this one.
  velocity = 0.0f;
  for (int i = 0; i < 60; ++i) {
    value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 1.0f, 1.0f / 60.0f);
  }
  EXPECT_LT(value, 1.05f);
  EXPECT_GT(value, 0.5f);
}

}  // namespace
}  // namespace engine
