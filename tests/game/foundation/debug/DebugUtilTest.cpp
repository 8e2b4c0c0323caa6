#include "game/foundation/debug/DebugUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/EngineTest.h"

namespace {

class DebugUtilTest : public engine::testing::EngineTest {};

TEST_F(DebugUtilTest, AssertWithAnExceptionLogsAndThrowsItWhenFalse) {
  DebugUtil::Assert(true, std::out_of_range("fine"));
  EXPECT_TRUE(lines.empty());
  EXPECT_THROW(DebugUtil::Assert(false, std::out_of_range("index 9")), std::out_of_range);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, engine::LogType::Error);
  EXPECT_EQ(lines[0].text, "Assert Failed: index 9");
}

TEST_F(DebugUtilTest, TodoThrowsAndTheOtherFormsAreSwitchedOff) {
  try {
    DebugUtil::Todo("wheels");
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "TODO wheels");
  }
  DebugUtil::Todo(false, "quiet");
  // False is the failing value, so only false can show that this form is switched off.
  DebugUtil::Assert(false, "quiet");
  EXPECT_FALSE(DebugUtil::enabled());
  EXPECT_TRUE(lines.empty());
}

}  // namespace
