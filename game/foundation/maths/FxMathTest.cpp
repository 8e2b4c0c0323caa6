/*
 * Compares FxMath with the float library and logs how far apart they are. When execute is set,
 * Update builds the list from Tests and hands each entry to _RunTest, which calls its action once
 * per cycle, gathers the errors and passes the totals to LogTestResult. An action owns its random
 * inputs and reports only a float answer, a fixed-point answer and the allowed error, so a new
 * operation needs just one more entry in Tests.
 */
#include "game/foundation/maths/FxMathTest.h"

#include <cfloat>
#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/foundation/maths/FxMath.h"

ENGINE_REGISTER(FxMathTest);

namespace {

using engine::Random;

float RoundTrip(float x) {
  return FxMath::ToFloat(FxMath::ToFixed(x));
}

// One test: its name, the allowed error and a cycle that sets target and result.
FxMathTest::TestInstance Make(std::string name, float epsilon, int cycles,
                              std::function<void(float& target, float& result)> cycle) {
  // The lambda owns copies of the name and the cycle, so it outlives this call. It writes the name
  // and epsilon again on every cycle because _RunTest learns them only through the action.
  auto action = [name = std::move(name), epsilon, cycle = std::move(cycle)](
                    std::string& testName, float& target, float& lEpsilon, float& result) {
    testName = name;
    lEpsilon = epsilon;
    cycle(target, result);
  };
  return {std::move(action), cycles};
}

}  // namespace

std::vector<FxMathTest::TestInstance> FxMathTest::Tests() {
  constexpr float kRange = 524287.0f;
  // The largest factor whose square still fits: 724.076 x 724.076 is about 524286, just under
  // kRange.
  constexpr float kFactor = 724.076f;
  // More than a full turn (25736 / 4096 is about 6.28) either way, so Sin's folding of negative
  // and large angles is exercised too.
  constexpr float kAngle = 9.424778f;
  std::vector<TestInstance> tests;
  // Rounding to the nearest 1/4096 is off by at most 1/8192, about 0.000122, which the 0.0002
  // allows.
  tests.push_back(Make("FloatConversion", 0.0002f, 1000, [=](float& target, float& result) {
    const float x = Random::Range(-kRange, kRange);
    target = x;
    result = RoundTrip(x);
  }));
  // The ends of the range are fixed inputs, so one cycle is enough. 524287 x 4096 still fits in an
  // int, and the round trip is exact.
  tests.push_back(Make("MinValueFloat", 0.0002f, 1, [](float& target, float& result) {
    target = FxMath::MinValueFloat;
    result = RoundTrip(FxMath::MinValueFloat);
  }));
  tests.push_back(Make("MaxValueFloat", 0.0002f, 1, [](float& target, float& result) {
    target = FxMath::MaxValueFloat;
    result = RoundTrip(FxMath::MaxValueFloat);
  }));
  tests.push_back(Make("Mul", 0.2f, 1000, [=](float& target, float& result) {
    const float a = Random::Range(-kFactor, kFactor);
    const float b = Random::Range(-kFactor, kFactor);
    target = a * b;
    result = FxMath::ToFloat(FxMath::Mul(FxMath::ToFixed(a), FxMath::ToFixed(b)));
  }));
  tests.push_back(Make("Div", 0.2f, 1000, [=](float& target, float& result) {
    const float a = Random::Range(-kRange, kRange);
    const float b = Random::Range(-kRange, kRange);
    target = a / b;
    result = FxMath::ToFloat(FxMath::Div(FxMath::ToFixed(a), FxMath::ToFixed(b)));
  }));
  tests.push_back(Make("Sqrt", 0.02f, 1000, [=](float& target, float& result) {
    // Starts at 0 because Sqrt throws for a negative number.
    const float x = Random::Range(0.0f, kRange);
    target = std::sqrt(x);
    result = FxMath::ToFloat(FxMath::Sqrt(FxMath::ToFixed(x)));
  }));
  // Sin cuts the angle to tenths of a radian and then to whole degrees, a shift of up to about 0.1
  // + 0.017. The sine's slope is at most 1, so 0.15 covers that.
  tests.push_back(Make("Sin", 0.15f, 1000, [=](float& target, float& result) {
    const float x = Random::Range(-kAngle, kAngle);
    target = std::sin(x);
    result = FxMath::ToFloat(FxMath::Sin(FxMath::ToFixed(x)));
  }));
  tests.push_back(Make("Cos", 0.15f, 1000, [=](float& target, float& result) {
    const float x = Random::Range(-kAngle, kAngle);
    target = std::cos(x);
    result = FxMath::ToFloat(FxMath::Cos(FxMath::ToFixed(x)));
  }));
  tests.push_back(Make("Asin", 0.1f, 1000, [](float& target, float& result) {
    // Asin throws outside this range and _RunTest catches nothing, so a wider range would abort
    // the suite. The ends convert to exactly -4096 and 4096, which Asin accepts.
    const float x = Random::Range(-1.0f, 1.0f);
    target = std::asin(x);
    result = FxMath::ToFloat(FxMath::Asin(FxMath::ToFixed(x)));
  }));
  tests.push_back(Make("Atan", 0.1f, 1000, [](float& target, float& result) {
    const float x = Random::Range(-1.0f, 1.0f);
    target = std::atan(x);
    result = FxMath::ToFloat(FxMath::Atan(FxMath::ToFixed(x)));
  }));
  // Both functions take y first. With either sign on x and y, all four quadrants are reached, as
  // are slopes steeper than the Atan test's.
  tests.push_back(Make("Atan2", 0.1f, 1000, [=](float& target, float& result) {
    const float x = Random::Range(-kRange, kRange);
    const float y = Random::Range(-kRange, kRange);
    target = std::atan2(y, x);
    result = FxMath::ToFloat(FxMath::Atan2(FxMath::ToFixed(y), FxMath::ToFixed(x)));
  }));
  return tests;
}

void FxMathTest::Update() {
  if (!execute) return;
  // Cleared before the tests run, so an exception from one of them does not start the suite again
  // on the next frame.
  execute = false;
  for (const TestInstance& test : Tests()) _RunTest(test);
}

void FxMathTest::_RunTest(const TestInstance& test) {
  std::string name = "none";
  int failCount = 0;
  float totalError = 0;
  // The extremes start reversed so that the first cycle's error replaces both.
  float minError = FLT_MAX;
  float maxError = -FLT_MAX;
  for (int i = 0; i < test.cycles; ++i) {
    float target = 0;
    float epsilon = 0;
    float result = 0;
    test.action(name, target, epsilon, result);
    // An exact answer beyond the format is compared as the nearest end of its range; the result is
    // not clamped.
    if (target > FxMath::MaxValueFloat) target = FxMath::MaxValueFloat;
    if (target < FxMath::MinValueFloat) target = FxMath::MinValueFloat;
    const float error = std::fabs(result - target);
    // An error equal to epsilon still passes.
    if (error > epsilon) ++failCount;
    if (error < minError) minError = error;
    if (error > maxError) maxError = error;
    totalError += error;
  }
  LogTestResult(name, failCount, test.cycles, totalError, minError, maxError);
}

void FxMathTest::LogTestResult(const std::string& testName, int failCount, int testCycles,
                               float totalError, float minError, float maxError) {
  using engine::FloatText;
  // Needs at least one cycle; the entries from Tests have 1 or 1000.
  const float average = totalError / static_cast<float>(testCycles);
  engine::Log::Info(std::string(failCount == 0 ? "Passed" : "FAILED") + " Test '" + testName +
                    "'  Failure rate: " + std::to_string(failCount) + "/" +
                    std::to_string(testCycles) + " average error: " + FloatText(average) +
                    " minError: " + FloatText(minError) + " maxError: " + FloatText(maxError) +
                    " errorRange: " + FloatText(maxError - minError) +
                    " total error: " + FloatText(totalError));
}

void FxMathTest::LogTestFail(const std::string& testName, int testCycles, int testCount,
                             float error) {
  engine::Log::Info("Test '" + testName + "' " + std::to_string(testCount) + "/" +
                    std::to_string(testCycles) + " failed by: " + engine::FloatText(error));
}

void FxMathTest::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("execute", execute);
}
