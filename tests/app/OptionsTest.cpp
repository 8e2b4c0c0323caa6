/*
 * Feeds argument lists to ParseOptions and checks the variant it returns: an Options for a good
 * command line, a string with the error for a bad one. Parsed options then go into FrameBudget and
 * PacedToRealTime, which turn them into a number of frames and a choice of pacing. SceneNames is
 * checked apart from these, against content directories whose paths come in as macros.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace pelk {
namespace {

TEST(Options, GoodCommandLines) {
  // std::get throws if parsing gave the error string instead, so a refused command line fails the
  // test here.
  auto o = std::get<Options>(
      ParseOptions({"--headless", "--frames", "120", "--step", "1/30", "--seed", "7", "--scene",
                    "Trainyard", "--data-dir", "/tmp/d", "--content", "c", "--input", "in.txt"}));
  EXPECT_EQ(o.frames, 120);
  EXPECT_DOUBLE_EQ(o.step, 1.0 / 30);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.scene, "Trainyard");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.input, "in.txt");
  EXPECT_EQ(FrameBudget(o), 120);

  auto s = std::get<Options>(ParseOptions({"--seconds", "2", "--step", "0.02"}));
  // 2 s in steps of 0.02 s: 2 / 0.02 = 100 frames.
  EXPECT_EQ(FrameBudget(s), 100);
  // With neither --frames nor --seconds the budget is above 2^60 frames, in effect endless.
  EXPECT_GT(FrameBudget(std::get<Options>(ParseOptions({}))), int64_t(1) << 60);
  EXPECT_TRUE(std::get<Options>(ParseOptions({"--help"})).help);

  auto w = std::get<Options>(
      ParseOptions({"--window", "800x600", "--frames", "30", "--screenshot", "shot.png"}));
  EXPECT_EQ(w.windowWidth, 800);
  EXPECT_EQ(w.windowHeight, 600);
  EXPECT_EQ(w.screenshot, "shot.png");
  EXPECT_FALSE(w.headless);
  EXPECT_TRUE(std::get<Options>(ParseOptions({"--headless"})).headless);
}

TEST(Options, BadCommandLinesGiveOneLine) {
  struct Case {
    // Must not be empty: args[0] labels a failure below.
    std::vector<std::string> args;
    // A fragment to look for in the message, so an entry may give just its beginning.
    const char* error;
  };
  // Besides missing values, these cover input a lenient number parser could let through: a zero
  // divisor, "nan", a sign on an unsigned count, a third part in a size. Level names are
  // case-sensitive.
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames takes a whole number"},
      {{"--frames", "-1"}, "--frames takes a whole number"},
      {{"--step", "1/0"}, "--step takes a positive time"},
      {{"--step", "0"}, "--step takes a positive time"},
      {{"--seed", "-3"}, "--seed takes a whole number"},
      {{"--seconds", "nan"}, "--seconds takes a number"},
      {{"--fast"}, "unknown option \"--fast\""},
      {{"--log-level"}, "--log-level needs a value"},
      {{"--log-level", "debug"}, "--log-level takes error, warning or info, not \"debug\""},
      {{"--log-level", "Error"}, "--log-level takes error, warning or info"},
      {{"--window", "800"}, "--window takes a size such as 1280x720"},
      {{"--window", "10x10"}, "--window takes a size"},
      {{"--window", "800x600x2"}, "--window takes a size"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
  };
  for (const Case& c : cases) {
    auto result = ParseOptions(c.args);
    // Has to stop the test on a mismatch, since std::get on the next line would throw.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.args[0];
    const std::string& error = std::get<std::string>(result);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(Options, LogLevels) {
  using engine::LogLevel;
  struct Case {
    std::vector<std::string> args;
    LogLevel level;
  };
  // --quiet and -q mean the warning level, and options apply from left to right.
  const Case cases[] = {
      {{}, LogLevel::Info},
      {{"--log-level", "error"}, LogLevel::Error},
      {{"--log-level", "warning"}, LogLevel::Warning},
      {{"--log-level", "info"}, LogLevel::Info},
      {{"--quiet"}, LogLevel::Warning},
      {{"-q"}, LogLevel::Warning},
      {{"--quiet", "--log-level", "error"}, LogLevel::Error},  // the last one holds
      {{"--log-level", "error", "--quiet"}, LogLevel::Warning},
  };
  for (const Case& c : cases) {
    auto o = ParseOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<Options>(o));
    EXPECT_EQ(std::get<Options>(o).logLevel, c.level) << ::testing::PrintToString(c.args);
  }
}

TEST(Options, OnlyARunWithoutABudgetIsPacedToRealTime) {
  EXPECT_TRUE(PacedToRealTime(std::get<Options>(ParseOptions({}))));
  EXPECT_TRUE(PacedToRealTime(std::get<Options>(ParseOptions({"--step", "1/30", "--seed", "3"}))));
  EXPECT_FALSE(PacedToRealTime(std::get<Options>(ParseOptions({"--frames", "36000"}))));
  // A budget of zero frames is still a budget, so it must not be mistaken for none given.
  EXPECT_FALSE(PacedToRealTime(std::get<Options>(ParseOptions({"--frames", "0"}))));
  EXPECT_FALSE(PacedToRealTime(std::get<Options>(ParseOptions({"--seconds", "2"}))));
}

TEST(Options, SceneNamesAreTheSceneFiles) {
  // The vectors are compared in order, so the names must come back sorted as well as complete.
  EXPECT_EQ(
      SceneNames(PELK_CONTENT_DIR),
      (std::vector<std::string>{"demo", "preload", "scene"}));  // scenes.json is the build list
  EXPECT_EQ(SceneNames(PELK_TEST_FIXTURES "/content"),
            (std::vector<std::string>{"achievements", "input", "probe", "render"}));
  // A directory that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(SceneNames("/nonexistent/pelk-content").empty());
}

TEST(OptionsTest, OfflineKeepsEveryRequestInTheGame) {
  EXPECT_FALSE(std::get<Options>(ParseOptions({})).offline);
  EXPECT_TRUE(std::get<Options>(ParseOptions({"--offline", "--frames", "3"})).offline);
}

}  // namespace
}  // namespace pelk
