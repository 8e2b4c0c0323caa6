#pragma once
// A fresh engine per test, with every log line captured.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine::testing {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    engine.Logs().Subscribe([this](const LogLine& line) { lines.push_back(line); });
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }

  // Steps until the condition holds or the budget is spent; true when it held.
  template <class Condition>
  bool StepUntil(Condition condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      engine.Step();
    }
    return condition();
  }

  // Lines of a type whose text contains the fragment.
  int CountLines(LogType type, std::string_view fragment = {}) const {
    int n = 0;
    for (auto& l : lines)
      if (l.type == type && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  // The lines outlive the engine: its teardown may still log (a last save).
  std::vector<LogLine> lines;
  Engine engine;
};

}  // namespace engine::testing
