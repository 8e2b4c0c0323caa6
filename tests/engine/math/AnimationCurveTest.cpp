/*
 * Evaluates animation curves at chosen times and compares the results with values worked out by
 * hand. A curve is a list of keys sorted by time, with cubic Hermite interpolation between
 * neighbours and a separate wrap mode for times before the first key and after the last. The
 * editing tests rely on returned indices, because adding or moving a key can shift the position of
 * others.
 */
#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

constexpr float kInf = Mathf::Infinity;

struct Sample {
  float time, value;
};

// The time is printed on a mismatch because one call checks many samples that share a source line.
void ExpectSamples(const AnimationCurve& curve, const std::vector<Sample>& samples) {
  for (const Sample& s : samples) {
    EXPECT_NEAR(curve.Evaluate(s.time), s.value, 1e-5f) << "at t = " << s.time;
  }
}

// Key braces read time, value, in tangent, out tangent. In the first curve t = 0.5 is s = 0.25 of
// the interval: the value part is 3s^2 - 2s^3 = 0.15625, the tangent part (s^3 - 2s^2 + s) * 2 * 2
// = 0.5625, together 0.71875.
TEST(AnimationCurveTest, HermiteUsesTangentsScaledByTheInterval) {
  // Leaves (0, 0) with slope 2, arrives at (2, 1) with slope 0 (interval 2).
  ExpectSamples(AnimationCurve{{0, 0, 0, 2}, {2, 1, 0, 0}}, {
                                                                {0.0f, 0.0f},
                                                                {0.5f, 0.71875f},
                                                                {1.0f, 1.0f},
                                                                {2.0f, 1.0f},
                                                            });
  // The same with slope 1 arriving: h11(0.5) * 2 * 1 = -0.25 at the midpoint.
  ExpectSamples(AnimationCurve{{0, 0, 0, 2}, {2, 1, 1, 0}}, {{1.0f, 0.75f}});
  ExpectSamples(AnimationCurve::Linear(0, 0, 2, 4), {{0.5f, 1.0f}, {1.5f, 3.0f}});
  // Flat tangents at both ends leave only 3s^2 - 2s^3, which is 0.15625 at a quarter of the way,
  // times 10.
  ExpectSamples(AnimationCurve::EaseInOut(0, 0, 1, 10), {{0.5f, 5.0f}, {0.25f, 1.5625f}});
  ExpectSamples(AnimationCurve::Constant(0, 1, 3), {{0.3f, 3.0f}, {-5.0f, 3.0f}});
}

// An infinite tangent on either side of an interval makes it a step. It needs its own branch, as
// infinity in the Hermite sum would give infinity or NaN. The jump falls exactly on the right key:
// 0.999 still gives 1 and 1.0 gives 5.
TEST(AnimationCurveTest, InfiniteTangentHoldsTheLeftValue) {
  // Left key's out tangent infinite.
  ExpectSamples(AnimationCurve{{0, 1, 0, kInf}, {1, 5}, {2, 5}}, {
                                                                     {0.0f, 1.0f},
                                                                     {0.5f, 1.0f},
                                                                     {0.999f, 1.0f},
                                                                     {1.0f, 5.0f},
                                                                     {1.5f, 5.0f},
                                                                 });
  // Right key's in tangent infinite (either sign).
  ExpectSamples(AnimationCurve{{0, 1}, {1, 5, -kInf, 0}}, {{0.5f, 1.0f}, {1.0f, 5.0f}});
}

// Four modes act alike here: outside the keys the nearest end value holds, however far away the
// time is.
TEST(AnimationCurveTest, ClampingModesHoldTheEndValues) {
  for (WrapMode mode :
       {WrapMode::Default, WrapMode::Once, WrapMode::Clamp, WrapMode::ClampForever}) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 4);
    curve.preWrapMode = mode;
    curve.postWrapMode = mode;
    ExpectSamples(curve, {{-1.0f, 0.0f}, {-100.0f, 0.0f}, {10.0f, 4.0f}, {2.0f, 4.0f}});
  }
}

TEST(AnimationCurveTest, LoopAndPingPongRepeatTheKeyRange) {
  AnimationCurve loop = AnimationCurve::Linear(1, 0, 3, 4);  // value = 2 * (t - 1)
  loop.preWrapMode = WrapMode::Loop;
  loop.postWrapMode = WrapMode::Loop;
  // The range is 2 long and starts at 1, so 6.5 maps to 1 + (5.5 mod 2) = 2.5 and gives 3. The
  // remainder must be non-negative for times before the start: 0.5 maps to 2.5 as well. A time of
  // 5 lands on the start of a cycle and gives 0, not the end value 4.
  ExpectSamples(loop, {{4.0f, 2.0f}, {6.5f, 3.0f}, {0.5f, 3.0f}, {-2.0f, 2.0f}, {5.0f, 0.0f}});

  AnimationCurve pingPong = AnimationCurve::Linear(1, 0, 3, 4);
  pingPong.preWrapMode = WrapMode::PingPong;
  pingPong.postWrapMode = WrapMode::PingPong;
  ExpectSamples(pingPong, {{4.0f, 2.0f},     // mirrored: like t = 2
                           {3.5f, 3.0f},     // like t = 2.5
                           {5.5f, 1.0f},     // second cycle forwards: like t = 1.5
                           {0.5f, 1.0f},     // before the start: like t = 1.5
                           {-1.0f, 4.0f}});  // like t = 3

  // Modes apply per side.
  AnimationCurve mixed = AnimationCurve::Linear(0, 0, 2, 4);
  mixed.postWrapMode = WrapMode::Loop;
  // The untouched pre mode still clamps, so -1 gives 0, while 3 wraps to 1 and gives 2.
  ExpectSamples(mixed, {{-1.0f, 0.0f}, {3.0f, 2.0f}});
}

TEST(AnimationCurveTest, OneKeyIsFlatAndNoKeysIsZero) {
  ExpectSamples(AnimationCurve{{2, 7}}, {{-10.0f, 7.0f}, {2.0f, 7.0f}, {99.0f, 7.0f}});
  // With one key the range has zero length, so looping has nothing to wrap by and must still give
  // the key's value.
  AnimationCurve looped{{2, 7}};
  looped.postWrapMode = WrapMode::Loop;
  ExpectSamples(looped, {{5.0f, 7.0f}});
  ExpectSamples(AnimationCurve{}, {{0.0f, 0.0f}, {3.0f, 0.0f}});
}

TEST(AnimationCurveTest, KeysStaySortedThroughEdits) {
  // Out of order in the constructor: sorted, stable for equal times.
  const AnimationCurve sorted{{2, 1}, {0, 2}, {2, 3}};
  ASSERT_EQ(sorted.Length(), 3);
  EXPECT_EQ(sorted[0].value, 2.0f);
  EXPECT_EQ(sorted[1].value, 1.0f);
  EXPECT_EQ(sorted[2].value, 3.0f);

  AnimationCurve curve{{0, 0}, {2, 2}};
  EXPECT_EQ(curve.AddKey(1, 5), 1);
  EXPECT_EQ(curve.AddKey(-1, 0), 0);
  EXPECT_EQ(curve.AddKey(1, 7), -1);  // time taken
  ASSERT_EQ(curve.Length(), 4);
  // The refused AddKey at time 1 left the existing value 5 in place; the index is 2 because the
  // key at -1 went in front.
  EXPECT_EQ(curve[2].value, 5.0f);

  // The result is the key's index after sorting, so an index held from before the move may now
  // name another key.
  EXPECT_EQ(curve.MoveKey(0, {3, 9}), 3);  // t = -1 moves past the end
  EXPECT_EQ(curve[0].time, 0.0f);
  EXPECT_EQ(curve[3].value, 9.0f);
  EXPECT_EQ(curve.MoveKey(0, {2, 1}), -1);  // time taken by another key
  EXPECT_EQ(curve.MoveKey(0, {0, 4}), 0);   // its own time is fine
  EXPECT_EQ(curve[0].value, 4.0f);
  EXPECT_EQ(curve.MoveKey(9, {5, 5}), -1);

  curve.RemoveKey(1);
  // Indices outside the list are ignored, so only the key at time 1 goes.
  curve.RemoveKey(-1);
  curve.RemoveKey(10);
  ASSERT_EQ(curve.Length(), 3);
  EXPECT_EQ(curve[1].time, 2.0f);
}

// Weight -1 takes the incoming slope, 1 the outgoing one, and values between blend linearly by (1
// + weight) / 2. For 0.5 that is 2 * 0.25 + 0.5 * 0.75 = 0.875. Both tangents of the key get the
// same result.
TEST(AnimationCurveTest, SmoothTangentsBlendsNeighbourSlopes) {
  // Slope in to key 1 is 2, slope out is 0.5.
  struct Case {
    int index;
    float weight, tangent;
  };
  const Case cases[] = {
      {1, 0.0f, 1.25f},  {1, 1.0f, 0.5f},    {1, -1.0f, 2.0f},
      {1, 0.5f, 0.875f}, {1, -0.5f, 1.625f}, {1, 5.0f, 0.5f},  // weight clamped to 1
      {0, 0.0f, 2.0f},   {2, -1.0f, 0.5f},                     // end keys take their one neighbour
  };
  for (const Case& c : cases) {
    AnimationCurve curve{{0, 0}, {1, 2}, {3, 3}};
    curve.SmoothTangents(c.index, c.weight);
    EXPECT_FLOAT_EQ(curve[c.index].inTangent, c.tangent) << c.index << " " << c.weight;
    EXPECT_FLOAT_EQ(curve[c.index].outTangent, c.tangent) << c.index << " " << c.weight;
  }
  // Without neighbours there is no slope to take, so the tangent set to 1 is replaced by 0.
  AnimationCurve lone{{0, 4, 1, 1}};
  lone.SmoothTangents(0, 0.0f);
  EXPECT_EQ(lone[0].outTangent, 0.0f);
}

// Clamp and Once share the value 1 and cannot be told apart afterwards, so both print as Once,
// while parsing accepts either name. The value 3 belongs to no mode.
TEST(AnimationCurveTest, WrapModeValuesAndNames) {
  struct Case {
    WrapMode mode;
    int value;
    const char* name;
  };
  const Case cases[] = {
      {WrapMode::Default, 0, "Default"},   {WrapMode::Once, 1, "Once"},
      {WrapMode::Clamp, 1, "Once"},        {WrapMode::Loop, 2, "Loop"},
      {WrapMode::PingPong, 4, "PingPong"}, {WrapMode::ClampForever, 8, "ClampForever"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.mode), c.value);
    EXPECT_EQ(WrapModeName(c.mode), c.name);
    EXPECT_EQ(ParseWrapMode(c.name), c.mode);
  }
  EXPECT_EQ(ParseWrapMode("Clamp"), WrapMode::Once);
  EXPECT_EQ(ParseWrapMode("Bounce"), std::nullopt);
  EXPECT_EQ(WrapModeName(static_cast<WrapMode>(3)), "Unknown");
}

}  // namespace
}  // namespace engine
