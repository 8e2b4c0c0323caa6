/*
 * Pins down a fixed-point maths library whose integers count 4096ths, so 4096 stands for 1.0 and a
 * full turn is 25736. The plain tests call the static functions directly and compare raw integers
 * exactly, wrapped results and raised errors included, so a change of rounding or step count shows
 * up at once. The FxMathSelfTest fixture instead runs a component in a stepped engine: a test sets
 * its execute flag, steps some frames and reads the Info log lines back. Those tests check the
 * report's form and internal arithmetic rather than fixed error figures.
 */
#include "game/foundation/maths/FxMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <regex>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/foundation/maths/FxMathAttributes.h"
#include "game/foundation/maths/FxMathTest.h"
#include "tests/engine/EngineTest.h"

namespace {

// Every got is computed while the table is being built, so an exception in one row ends the test
// before anything is compared. Calls that are meant to raise belong in RaisesArithmeticErrors.
TEST(FxMath, EdgeValues) {
  struct Case {
    const char* name;
    int got;
    int want;
  };
  // ToInt rounds towards minus infinity, so -1 stays -1 and -4097 gives -2. Sqrt(1) is 64 because
  // the root of 1/4096 is 64/4096. The second argument of FromParts counts thousandths: (1, 5) is
  // 1.005, or 4096 + 20 = 4116. Atan(0) is 1 rather than 0, and Atan2(0, -4096) carries that over
  // as 12868 - 1 = 12867.
  const Case cases[] = {
      {"ToFixed(0.5)", FxMath::ToFixed(0.5f), 2048},
      {"ToFixed(-1)", FxMath::ToFixed(-1.0f), -4096},
      {"ToFixed(2.5/4096) to even", FxMath::ToFixed(2.5f / 4096), 2},
      {"ToFixed(3.5/4096) to even", FxMath::ToFixed(3.5f / 4096), 4},
      {"ToInt(-1)", FxMath::ToInt(-1), -1},
      {"ToInt(-4096)", FxMath::ToInt(-4096), -1},
      {"ToInt(-4097)", FxMath::ToInt(-4097), -2},
      {"Sqrt(8192)", FxMath::Sqrt(8192), 5792},
      {"Sqrt(409600)", FxMath::Sqrt(409600), 40960},
      {"Sqrt(4096)", FxMath::Sqrt(4096), 4096},
      {"Sqrt(1)", FxMath::Sqrt(1), 64},
      {"Sqrt(0)", FxMath::Sqrt(0), 0},
      {"Sqrt(4096000), 12 steps", FxMath::Sqrt(4096000), 129526},
      {"Sqrt(4096001), 16 steps", FxMath::Sqrt(4096001), 129526},
      {"Sin(0)", FxMath::Sin(0), 0},
      {"Sin(41)", FxMath::Sin(41), 35},
      {"Sin(81)", FxMath::Sin(81), 35},
      {"Sin(82)", FxMath::Sin(82), 0},
      {"Sin(409)", FxMath::Sin(409), 0},
      {"Sin(410)", FxMath::Sin(410), 357},
      {"Sin(4096)", FxMath::Sin(4096), 3434},
      {"Sin(6434)", FxMath::Sin(6434), 4080},
      {"Sin(12868)", FxMath::Sin(12868), 214},
      {"Sin(19302)", FxMath::Sin(19302), -4095},
      {"Sin(25736)", FxMath::Sin(25736), -357},
      {"Sin(25737)", FxMath::Sin(25737), 0},
      {"Sin(-1)", FxMath::Sin(-1), -357},
      {"Cos(0)", FxMath::Cos(0), 4080},
      {"Tan(-6434)", FxMath::Tan(-6434), -2147479552},
      {"Asin(0)", FxMath::Asin(0), 1},
      {"Asin(2048)", FxMath::Asin(2048), 2146},
      {"Asin(4096)", FxMath::Asin(4096), 6434},
      {"Asin(-4096)", FxMath::Asin(-4096), -6434},
      {"Atan(4096)", FxMath::Atan(4096), 3218},
      {"Atan(0)", FxMath::Atan(0), 1},
      {"Atan(409600) tops out", FxMath::Atan(409600), 6344},
      {"Atan2(0, 0)", FxMath::Atan2(0, 0), 0},
      {"Atan2(4096, 4096)", FxMath::Atan2(4096, 4096), 3218},
      {"Atan2(4096, -4096)", FxMath::Atan2(4096, -4096), 9650},
      {"Atan2(-4096, -4096)", FxMath::Atan2(-4096, -4096), -9650},
      {"Atan2(0, -4096)", FxMath::Atan2(0, -4096), 12867},
      {"Atan2(4096, 0)", FxMath::Atan2(4096, 0), 6434},
      {"Atan2(-4096, 0)", FxMath::Atan2(-4096, 0), -6434},
      {"Atan2(0, 4096)", FxMath::Atan2(0, 4096), 1},
      {"FromParts(3, 141)", FxMath::FromParts(3, 141), 12865},
      {"FromParts(1, 5)", FxMath::FromParts(1, 5), 4116},
      {"FromParts(2, 0)", FxMath::FromParts(2, 0), 8192},
      {"Div by 0", FxMath::Div(4096, 0), 0},
      {"Div(1, 2)", FxMath::Div(4096, 8192), 2048},
      {"Mul(1.5, -2)", FxMath::Mul(6144, -8192), -12288},
      {"DegToRadians(180)", FxMath::DegToRadians(180 * 4096), 12867},
      {"RadToDegrees(pi)", FxMath::RadToDegrees(FxMath::PI), 737280},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // An exact comparison works here because 1/4096 is a power of two, which a float holds without
  // rounding.
  EXPECT_EQ(FxMath::ToFloat(1), 0.000244140625f);
}

TEST(FxMath, OverflowWrapsWithoutUndefinedBehaviour) {
  // INT32_MAX x 2.0 keeps only the low 32 bits of the 64-bit product.
  EXPECT_EQ(FxMath::Mul(INT32_MAX, 8192), -2);
  // The cosine's quarter-turn shift wraps and the angle is brought back into range.
  EXPECT_EQ(FxMath::Cos(INT32_MAX), FxMath::Sin(11833));
  // INT32_MAX plus the quarter turn 6434 wraps to INT32_MIN + 6433, and adding 83443 full turns of
  // 25736 to that gives 11833.
  EXPECT_EQ(FxMath::Sin(11833), FxMath::Sin(INT32_MIN + 6433));
  // a + 1.0 wraps negative at the top of the range.
  EXPECT_LT(FxMath::Sqrt(FxMath::ToFixed(524287.0f)), 0);
  // This is the raw form of 524287.0, since 524287 x 4096 = 2147479552. Adding 4096 makes 2^31,
  // one more than INT32_MAX.
  EXPECT_LT(FxMath::Sqrt(2147479552), 0);
  // Values outside the format: wrapped, rounded to even; NaN and infinities give 0.
  EXPECT_EQ(FxMath::ToFixed(524288.0f), INT32_MIN);
  // 1048576 x 4096 is exactly 2^32, so its low 32 bits are zero. The next value is also a multiple
  // of 2^32, because a float that large has no low bits left.
  EXPECT_EQ(FxMath::ToFixed(1048576.0f), 0);
  EXPECT_EQ(FxMath::ToFixed(3.0e38f), 0);
  EXPECT_EQ(FxMath::ToFixed(NAN), 0);
  EXPECT_EQ(FxMath::ToFixed(INFINITY), 0);
  EXPECT_EQ(FxMath::ToFixed(-INFINITY), 0);
}

TEST(FxMath, RaisesArithmeticErrors) {
  // Turns the error text into a value that can be compared. Only fx::ArithmeticError is caught, so
  // another exception type escapes and fails the test, while a call that returns normally gives
  // "nothing raised".
  auto message = [](auto call) -> std::string {
    try {
      call();
    } catch (const fx::ArithmeticError& e) {
      return e.what();
    }
    return "nothing raised";
  };
  EXPECT_EQ(message([] { FxMath::Sqrt(-1); }), "Input Error - less than zero");
  EXPECT_EQ(message([] { FxMath::Sqrt(-1, 3); }), "Input Error - less than zero");
  EXPECT_EQ(message([] { FxMath::Asin(6144); }), "Bad Asin Input:1.5");
  // The text shows the magnitude of the input, so both signs of 1.5 read the same.
  EXPECT_EQ(message([] { FxMath::Asin(-6144); }), "Bad Asin Input:1.5");
  // 4097 is the first raw value above 1.0, which puts the limit of the domain exactly at 4096.
  EXPECT_EQ(message([] { FxMath::Asin(4097); }), "Bad Asin Input:1.0002441");
  // The magnitude of INT32_MIN is 2^31, which does not fit an int, yet the text must still show
  // 2^31 / 4096 = 524288.
  EXPECT_EQ(message([] { FxMath::Asin(INT32_MIN); }), "Bad Asin Input:524288");
  // Atan's square root argument wraps negative once Mul(F, F) overflows.
  EXPECT_EQ(message([] { FxMath::Atan(FxMath::ToFixed(800.0f)); }), "Input Error - less than zero");
  EXPECT_TRUE((std::is_base_of_v<std::domain_error, fx::ArithmeticError>));
}

// For steep directions the sign of the answer follows y alone: a negative x does not move the
// result into another quadrant.
TEST(FxMath, Atan2AnswersAQuarterTurnForSteepDirections) {
  EXPECT_EQ(FxMath::Atan2(2147479552, 4096), 6434);
  EXPECT_EQ(FxMath::Atan2(-2147479552, 1), -6434);
  EXPECT_EQ(FxMath::Atan2(2147479552, -4096), 6434);
  EXPECT_EQ(FxMath::Atan2(-2147479552, -1), -6434);
  // The steepest quotient still handed to Atan, and the first one that is not.
  EXPECT_EQ(FxMath::Atan2(2965815, 4096), FxMath::Atan(2965815));
  // The square of 2965815 in this format is about 2147475247, which leaves room for another 2.0
  // (8192) below INT32_MAX. One step further the square is about 2147476695, and that room is
  // gone.
  EXPECT_EQ(FxMath::Atan2(2965816, 4096), 6434);
  EXPECT_EQ(FxMath::Atan2(-2965815, -4096), -(12868 - FxMath::Atan(2965815)));
  // Every usable input answers without raising.
  for (int y : {FxMath::MinValueFx, -1, 0, 1, FxMath::MaxValueFx})
    for (int x : {FxMath::MinValueFx, -1, 1, FxMath::MaxValueFx}) {
      // A zero x is covered by rows of EdgeValues. Here the extremes are paired with tiny values,
      // where the quotient is at its largest or smallest.
      const int angle = FxMath::Atan2(y, x);
      EXPECT_LE(std::abs(angle), FxMath::PI) << y << ", " << x;
    }
}

TEST(FxMathAttributes, HoldTheirData) {
  const FxMathRange range(-1.5f, 2.0f);
  EXPECT_EQ(range.leftValue, -1.5f);
  EXPECT_EQ(range.rightValue, 2.0f);
  const IntegerAnimCurveAttribute colour(0.1f, 0.2f, 0.3f);
  EXPECT_EQ(colour.curveColor.a, 1.0f);
  EXPECT_EQ(colour.ranges.width, 0.0f);
  // The four numbers are two from-to pairs, while ranges stores a corner and a size: 1 to 5
  // becomes x 1, width 4, and -2 to 8 becomes y -2, height 10. Without a colour the curve is
  // green.
  const FxMathAnimCurveAttribute ranged(1, 5, -2, 8);
  EXPECT_EQ(ranged.curveColor.g, 1.0f);
  EXPECT_EQ(ranged.curveColor.r, 0.0f);
  EXPECT_EQ(ranged.ranges.x, 1.0f);
  EXPECT_EQ(ranged.ranges.y, -2.0f);
  EXPECT_EQ(ranged.ranges.width, 4.0f);
  EXPECT_EQ(ranged.ranges.height, 10.0f);
  const IntegerAnimCurveAttribute both(0.5f, 0.5f, 0.5f, 0, 10, 0, 20);
  EXPECT_EQ(both.curveColor.r, 0.5f);
  EXPECT_EQ(both.ranges.height, 20.0f);
}

class FxMathSelfTest : public engine::testing::EngineTest {
 protected:
  // The component belongs to the scene object created here, so callers hold only a reference to
  // it.
  FxMathTest& Place() {
    return engine::SceneObject::Create("FxMathTest").AddComponent<FxMathTest>();
  }
  // Copies the text of the Info entries among the captured log lines, in logging order, so entries
  // of other types cannot shift the indices used by the tests.
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.type == engine::LogType::Info) out.push_back(l.text);
    return out;
  }
};

TEST_F(FxMathSelfTest, WritesNothingUntilAsked) {
  FxMathTest& test = Place();
  Steps(3);
  EXPECT_TRUE(InfoLines().empty());
  EXPECT_FALSE(test.execute);
}

// The flag works as a one-shot request: the component clears it after the run, which is why the
// later steps add no lines.
TEST_F(FxMathSelfTest, OneRunWritesElevenLinesInOrder) {
  engine::Random::Seed(1234);
  FxMathTest& test = Place();
  test.execute = true;
  Steps(2);
  EXPECT_FALSE(test.execute);
  const std::vector<std::string> got = InfoLines();
  const char* names[] = {"FloatConversion",
                         "MinValueFloat",
                         "MaxValueFloat",
                         "Mul",
                         "Div",
                         "Sqrt",
                         "Sin",
                         "Cos",
                         "Asin",
                         "Atan",
                         "Atan2"};
  // Runs per test, parallel to names. The two limit conversions have a single input each, so they
  // run once.
  const int cycles[] = {1000, 1, 1, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
  // This has to stop the test on a mismatch, because the loop uses the same index for names and
  // cycles.
  ASSERT_EQ(got.size(), 11u);
  const std::regex line(
      "(Passed|FAILED) Test '(\\w+)'  Failure rate: (\\d+)/(\\d+) average error: (\\S+) "
      "minError: (\\S+) maxError: (\\S+) errorRange: (\\S+) total error: (\\S+)");
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(got[i]);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(got[i], m, line));
    EXPECT_EQ(m[2].str(), names[i]);
    const int fails = std::stoi(m[3].str());
    EXPECT_EQ(std::stoi(m[4].str()), cycles[i]);
    EXPECT_EQ(m[1].str(), fails == 0 ? "Passed" : "FAILED");
    const float minError = std::stof(m[6].str());
    const float maxError = std::stof(m[7].str());
    const float total = std::stof(m[9].str());
    EXPECT_LE(minError, maxError);
    EXPECT_GE(minError, 0.0f);
    // The average is printed as rounded text, so the tolerance grows with it: an average of 4
    // allows a difference of 0.005.
    EXPECT_NEAR(std::stof(m[5].str()), total / cycles[i], 1e-3f * (1 + total / cycles[i]));
  }
  // The conversions are exact enough to pass; the square root wraps at the top of its range.
  EXPECT_EQ(got[0].rfind("Passed", 0), 0u);
  EXPECT_EQ(got[1].rfind("Passed", 0), 0u);
  EXPECT_EQ(got[2].rfind("Passed", 0), 0u);
  // A second frame runs nothing more.
  Steps(2);
  EXPECT_EQ(InfoLines().size(), 11u);
}

TEST_F(FxMathSelfTest, FailLineText) {
  // The arguments are name, cycles, failures and error, but the text puts failures first: 7/1000.
  FxMathTest::LogTestFail("Sin", 1000, 7, 0.5f);
  ASSERT_EQ(InfoLines().size(), 1u);
  EXPECT_EQ(InfoLines()[0], "Test 'Sin' 7/1000 failed by: 0.5");
}

}  // namespace
