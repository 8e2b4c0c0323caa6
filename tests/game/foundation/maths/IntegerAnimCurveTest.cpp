/*
 * Checks an integer keyframe curve, its conversion to and from the engine's float curve, and the
 * small Motion easing profiles. The curve tests share a fixture with two keys, (0, 10) and (10,
 * 20), and add, remove or convert keys from there. Evaluation relies on the keys being sorted by
 * time with one key per time, so several tests check that order after changes. The fixture also
 * captures log lines, which shows when a lookup reports an error and when it stays silent.
 */
#include "game/foundation/maths/IntegerAnimCurve.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>

#include "game/foundation/maths/Motion.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::LogType;
using engine::WrapMode;

// Each test gets a fresh curve. Time 5 lies between the keys and gives 10, since the earlier key's
// value holds until the next key is reached.
class IntegerAnimCurveTest : public engine::testing::EngineTest {
 protected:
  IntegerAnimCurveTest() {
    curve.AddKey(0, 10);
    curve.AddKey(10, 20);
  }
  IntegerAnimCurve curve;
};

TEST_F(IntegerAnimCurveTest, EvaluatesAsASteppedCurveHeldAtTheEnds) {
  const std::pair<int, int> cases[] = {{-5, 10}, {0, 10}, {5, 10}, {10, 20}, {99, 20}};
  for (auto [time, value] : cases) EXPECT_EQ(curve.Evaluate(time), value) << time;
  // ClampForever and Once also hold the end values, and neither logs anything.
  curve.preWrapMode = WrapMode::ClampForever;
  curve.postWrapMode = WrapMode::Once;
  EXPECT_EQ(curve.Evaluate(-5), 10);
  EXPECT_EQ(curve.Evaluate(99), 20);
  EXPECT_TRUE(lines.empty());
}

TEST_F(IntegerAnimCurveTest, UnsupportedWrapModesLogAndGiveZero) {
  curve.postWrapMode = WrapMode::Loop;
  // The wrap mode is looked at only when the time falls outside the keys, so an unsupported
  // postWrapMode does no harm at time 5.
  EXPECT_EQ(curve.Evaluate(5), 10);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(curve.Evaluate(99), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, LogType::Error);
  EXPECT_EQ(lines[0].text, "Unsupported postWrapMode: Loop");

  curve.preWrapMode = WrapMode::PingPong;
  EXPECT_EQ(curve.Evaluate(-1), 0);
  EXPECT_EQ(lines.back().text, "Unsupported preWrapMode: PingPong");
  // A value without a name prints its number.
  curve.preWrapMode = static_cast<WrapMode>(3);
  EXPECT_EQ(curve.Evaluate(-1), 0);
  EXPECT_EQ(lines.back().text, "Unsupported preWrapMode: 3");
  EXPECT_EQ(curve.keyCount(), 2);
}

// The check for no keys comes before the wrap modes, so even Loop logs nothing here. The extreme
// times confirm that no key is read.
TEST_F(IntegerAnimCurveTest, EmptyCurveGivesZeroQuietly) {
  IntegerAnimCurve empty;
  empty.postWrapMode = WrapMode::Loop;
  for (int t : {INT_MIN, -1, 0, 1, INT_MAX}) EXPECT_EQ(empty.Evaluate(t), 0);
  EXPECT_TRUE(lines.empty());
}

// AddKey returns the index where the key ends up, and a second key at the same time replaces the
// value in place. After -3 and 50 are added, the times are -3, 0, 5, 10, 50.
TEST_F(IntegerAnimCurveTest, KeysStayOrderedWithOnePerTime) {
  const int first = curve.AddKey(5, 1);
  EXPECT_EQ(curve.AddKey(5, 2), first);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(curve.keyCount(), 3);
  EXPECT_EQ(curve.GetKeyValue(1), 2);
  EXPECT_EQ(curve.AddKey(-3, 7), 0);
  EXPECT_EQ(curve.AddKey(IntegerKeyframe(50, 8)), 4);
  for (int i = 1; i < curve.keyCount(); ++i)
    EXPECT_LT(curve.GetKeyTime(i - 1), curve.GetKeyTime(i));

  // No key sits at time 6, so nothing is removed. Once the key at 5 is gone, time 7 falls back to
  // the key at 0 and its value 10.
  curve.RemoveKeyAtTime(6);
  EXPECT_EQ(curve.keyCount(), 5);
  curve.RemoveKeyAtTime(5);
  EXPECT_EQ(curve.keyCount(), 4);
  EXPECT_EQ(curve.Evaluate(7), 10);

  // The curve keeps its own copy of a key.
  IntegerKeyframe key(20, 1);
  const int at = curve.AddKey(key);
  key.time = -100;
  EXPECT_EQ(curve.GetKeyTime(at), 20);

  // The index equal to the count is already out of range, and so is a negative one.
  EXPECT_THROW(curve.GetKeyValue(curve.keyCount()), std::out_of_range);
  EXPECT_THROW(curve.GetKeyTime(-1), std::out_of_range);

  // Writing to keys directly bypasses the ordering done by AddKey, so SortKeys must run before the
  // curve is used. Compare looks at the time alone: {2, 5} and {2, 0} count as equal.
  curve.keys = {{9, 1}, {2, 2}, {5, 3}};
  curve.SortKeys();
  EXPECT_EQ(curve.GetKeyTime(0), 2);
  EXPECT_EQ(curve.GetKeyTime(2), 9);
  EXPECT_EQ(curve.Compare({1, 0}, {2, 0}), -1);
  EXPECT_EQ(curve.Compare({2, 5}, {2, 0}), 0);
  EXPECT_EQ(curve.Compare({3, 0}, {2, 0}), 1);
  curve.ClearKeys();
  EXPECT_EQ(curve.keyCount(), 0);
}

// The array may be unsorted and may repeat a time. Here (3, 4) replaces (3, 1), leaving (1, 2) and
// (3, 4).
TEST_F(IntegerAnimCurveTest, ArrayConstructorKeepsTheLastKeyOfATime) {
  const IntegerKeyframe keys[] = {{3, 1}, {1, 2}, {3, 4}};
  const IntegerAnimCurve built(keys);
  ASSERT_EQ(built.keyCount(), 2);
  EXPECT_EQ(built.GetKeyTime(0), 1);
  EXPECT_EQ(built.GetKeyValue(1), 4);
}

TEST_F(IntegerAnimCurveTest, ConvertsToAndFromTheFloatCurve) {
  IntegerAnimCurve fixed;
  fixed.AddKey(4096, 8192);
  fixed.preWrapMode = WrapMode::ClampForever;
  fixed.postWrapMode = WrapMode::Loop;
  // Passing true divides times and values by 4096, so (4096, 8192) becomes (1.0, 2.0); false keeps
  // the numbers as they are. The infinite in-tangent and flat out-tangent carry the stepped shape
  // over.
  const engine::AnimationCurve f = fixed.ToAnimationCurve(true);
  ASSERT_EQ(f.Length(), 1);
  EXPECT_EQ(f[0].time, 1.0f);
  EXPECT_EQ(f[0].value, 2.0f);
  EXPECT_TRUE(std::isinf(f[0].inTangent) && f[0].inTangent > 0);
  EXPECT_EQ(f[0].outTangent, 0.0f);
  EXPECT_EQ(f.preWrapMode, WrapMode::ClampForever);
  EXPECT_EQ(f.postWrapMode, WrapMode::Loop);

  // The trip back does not scale by 4096.
  const IntegerAnimCurve back(f);
  ASSERT_EQ(back.keyCount(), 1);
  EXPECT_EQ(back.GetKeyTime(0), 1);
  EXPECT_EQ(back.GetKeyValue(0), 2);
  EXPECT_EQ(back.postWrapMode, WrapMode::Loop);

  const engine::AnimationCurve plain = curve.ToAnimationCurve(false);
  EXPECT_EQ(plain[1].time, 10.0f);
  EXPECT_EQ(plain[1].value, 20.0f);
}

// Every value is rounded up: -1.2 gives -1, 1.2 gives 2, and the float just above 2 gives 3.
// Values beyond the int range stop at its limits and NaN becomes 0. The fixture's two keys are
// replaced, and the key given last comes first because its time is the lowest.
TEST_F(IntegerAnimCurveTest, TheTripBackRoundsUpAndSaturates) {
  engine::AnimationCurve f({{-1.2f, 1.2f}, {2.0000002f, -0.5f}, {1e20f, NAN}, {-1e20f, 1e20f}});
  curve.FromAnimationCurve(f);
  ASSERT_EQ(curve.keyCount(), 4);
  EXPECT_EQ(curve.GetKeyTime(0), INT_MIN);
  EXPECT_EQ(curve.GetKeyValue(0), INT_MAX);
  EXPECT_EQ(curve.GetKeyTime(1), -1);
  EXPECT_EQ(curve.GetKeyValue(1), 2);
  EXPECT_EQ(curve.GetKeyTime(2), 3);
  EXPECT_EQ(curve.GetKeyValue(2), 0);
  EXPECT_EQ(curve.GetKeyTime(3), INT_MAX);
  EXPECT_EQ(curve.GetKeyValue(3), 0);
}

TEST(Motion, Profiles) {
  const Motion linear;
  const MotionQuadratic quad0(0);
  const MotionCubic cubic0(0);
  const MotionCubic cubic1(1);
  const MotionQuadratic quad2(2);
  // The profile is held by reference so that the derived class's own Get and GetVelocity are
  // called; a copy of the base type would lose them.
  struct Case {
    const char* name;
    const Motion& m;
    float t;
    float get;
    float velocity;
  };
  // Time is held within 0 to 1 before use, for the velocity too: cubic 0 at time 3 answers as at
  // 1, with position 1 and speed 0. The constructor argument is the speed at the start, so
  // quadratic 2 starts at 2 and slows to 0.
  const Case cases[] = {
      {"linear", linear, 0.25f, 0.25f, 1},       {"linear past 1", linear, 2, 1, 1},
      {"quadratic 0", quad0, 0.5f, 0.25f, 1},    {"quadratic 0 end", quad0, 1, 1, 2},
      {"quadratic 0 before", quad0, -1, 0, 0},   {"quadratic 2 start", quad2, 0, 0, 2},
      {"quadratic 2 end", quad2, 1, 1, 0},       {"cubic 0 middle", cubic0, 0.5f, 0.5f, 1.5f},
      {"cubic 0 start", cubic0, 0, 0, 0},        {"cubic 0 end", cubic0, 3, 1, 0},
      {"cubic 1 linear", cubic1, 0.3f, 0.3f, 1}, {"cubic 1 before", cubic1, -1, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.m.Get(c.t), c.get, 1e-6f) << c.name;
    EXPECT_NEAR(c.m.GetVelocity(c.t), c.velocity, 1e-6f) << c.name;
  }
  EXPECT_EQ(MotionCubic(0.5f).a, -1.0f);
  EXPECT_EQ(MotionCubic(0.5f).b, 1.5f);
  EXPECT_EQ(MotionQuadratic(0.25f).a, 0.75f);
}

}  // namespace
