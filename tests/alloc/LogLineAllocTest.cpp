// A log line written during play allocates nothing once the log is warm and
// the console's history is full: the line goes through the real engine log to
// a subscriber and to the debug console, which keeps its newest lines. This
// program links the counting allocator of the benchmarks, so every heap
// allocation is seen.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/foundation/debug/Skywisp.h"

namespace {

using engine::LogType;

struct Counts {
  long lines = 0;
  long withStack = 0;
};

// Line i: its text (up to the console's kept slot size, of varied length) in
// buf. Its type and how it is written go by i % 3 (see WriteLine); errors
// carry a stack.
std::string_view LineText(char (&buf)[96], int i) {
  const int n = std::snprintf(buf, sizeof buf, "Croco Death by Object: Enemy %d%.*s", i, i % 40,
                              "........................................");
  return {buf, size_t(n)};
}

void WriteLine(int i) {
  char buf[96];
  const std::string_view text = LineText(buf, i);
  if (i % 3 == 0)
    engine::Log::Write(LogType::Error, text, {}, "at TrolleyUpdate()");
  else if (i % 3 == 1)
    engine::Log::Write(LogType::Warning, text);
  else  // joined from a fixed start and a name, as a game line is
    engine::Log::Join(LogType::Info, {text.substr(0, 23), text.substr(23)});
}

TEST(LogLineAlloc, LinesThroughTheLogAndConsoleAllocateNothingOnceTheHistoryIsFull) {
  engine::Engine engine;
  engine::SceneObject& o = engine.CreateObject("Skywisp", nullptr, false);
  Skywisp& console = o.AddComponent<Skywisp>();
  o.SetActive(true);
  ASSERT_TRUE(console.m_ConsoleLog);
  const int cap = console.m_MaxLogs;
  ASSERT_GT(cap, 0);

  // A subscriber too large for std::function's inline storage: delivering a
  // line must not copy it.
  Counts counts;
  const char* big[3] = {"a", "b", "c"};
  engine.Logs().Subscribe([&counts, big](const engine::LogLine& line) {
    ++counts.lines;
    if (!line.stack.empty() && big[0]) ++counts.withStack;
  });

  // Warm: the history full, and every slot has held each kind of line once
  // (a slot keeps the capacity of the longest stack it held).
  int i = 0;
  for (; i < 3 * cap + 100; ++i) WriteLine(i);
  ASSERT_EQ(console.m_ConsoleLog->size(), size_t(cap));

  const long before = bench::Allocations();
  for (int end = i + 4 * cap + 7; i < end; ++i) WriteLine(i);
  EXPECT_EQ(bench::Allocations() - before, 0);

  // Every line was heard, and the console kept exactly the newest ones, each
  // with its own type and stack even in a reused slot.
  EXPECT_EQ(counts.lines, i);
  EXPECT_EQ(counts.withStack, (i + 2) / 3);
  ASSERT_EQ(console.m_ConsoleLog->size(), size_t(cap));
  for (int k = 0; k < cap; ++k) {
    const int n = i - cap + k;
    char buf[96];
    const ConsoleLog& kept = (*console.m_ConsoleLog)[size_t(k)];
    ASSERT_EQ(kept.m_Text, LineText(buf, n)) << k;
    const LogType type = n % 3 == 0   ? LogType::Error
                         : n % 3 == 1 ? LogType::Warning
                                      : LogType::Info;
    EXPECT_EQ(kept.m_Type, type) << k;
    EXPECT_EQ(kept.m_Stack, n % 3 == 0 ? "at TrolleyUpdate()" : "") << k;
  }
}

}  // namespace
