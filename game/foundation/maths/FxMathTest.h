#pragma once
// A scene component that checks FxMath against float maths on random inputs.
// Tick `execute` (by hand, in the scene) and the next frame runs the whole
// suite once, writing one statistics line per operation to the log.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class FxMathTest : public engine::Behaviour {
 public:
  // Fills in one cycle: the test's name, the float answer, the allowed error and the
  // fixed-point answer converted back to float.
  using TestAction =
      std::function<void(std::string& testName, float& target, float& epsilon, float& result)>;

  struct TestInstance {
    TestAction action;
    int cycles = 0;
  };

  bool execute = false;

  void Start() override {}
  void Update() override;

  // The eleven tests in the order they run.
  static std::vector<TestInstance> Tests();
  static void LogTestResult(const std::string& testName, int failCount, int testCycles,
                            float totalError, float minError, float maxError);
  static void LogTestFail(const std::string& testName, int testCycles, int testCount, float error);

  void Fields(engine::FieldVisitor& v) override;

 private:
  static void _RunTest(const TestInstance& test);
};
