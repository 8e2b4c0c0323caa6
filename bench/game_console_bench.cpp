// The debug console: one frame with the log page open over 500 captured
// lines (the frame's GUI pass draws every line through the recording back
// end), and the console's own steps in a frame while it is closed and
// recording frame times, which allocate nothing, alone and as a whole frame.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/gui/GuiRecorder.h"
#include "engine/gui/GuiService.h"
#include "engine/platform/Application.h"
#include "game/foundation/debug/Skywisp.h"

namespace {

Skywisp& MakeConsole(engine::Engine& engine) {
  engine.Service<engine::Application>().SetScreenSize(1920, 1080);
  engine::SceneObject& o = engine.CreateObject("Skywisp", nullptr, false);
  Skywisp& console = o.AddComponent<Skywisp>();
  console.m_PageList = {"UI", "DuskNet"};
  o.SetActive(true);
  engine.Step();
  return console;
}

void BM_LogPageFrame(benchmark::State& state) {
  engine::Engine engine(engine::EngineConfig{.seed = 3});
  Skywisp& console = MakeConsole(engine);
  for (int i = 0; i < console.m_MaxLogs; ++i) {
    if (i % 10 == 0)
      engine::Log::Warning("[UI]DisplayPanel line " + std::to_string(i));
    else
      engine::Log::Info("line " + std::to_string(i) + " of the captured log");
  }
  console.m_Filter = -1;
  Skywisp::Show();
  engine.Step();
  engine.Service<engine::GuiService>().Recorder()->Press("512/Console");
  engine.Step();
  const long before = bench::Allocations();
  for (auto _ : state) engine.Step();
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  state.counters["lines"] = double(console.m_ConsoleLog->size());
}
BENCHMARK(BM_LogPageFrame)->Unit(benchmark::kMicrosecond);

// The console's update, late update and GUI pass, called as the frame calls
// them: closed, watching the gesture, recording into its rings.
void BM_ClosedRecordingConsoleSteps(benchmark::State& state) {
  engine::Engine engine(engine::EngineConfig{.seed = 3});
  Skywisp& console = MakeConsole(engine);
  console.m_Profiler = true;
  console.Profiler_Init();
  const long before = bench::Allocations();
  for (auto _ : state) {
    console.Update();
    console.LateUpdate();
    console.OnGUI();
  }
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  benchmark::DoNotOptimize(console.m_ProfilerIndex);
}
BENCHMARK(BM_ClosedRecordingConsoleSteps);

// A whole engine frame holding only the console, closed and recording: the
// engine's own steps and the GUI pass through the recording back end included.
void BM_ClosedRecordingFrame(benchmark::State& state) {
  engine::Engine engine(engine::EngineConfig{.seed = 3});
  Skywisp& console = MakeConsole(engine);
  console.m_Profiler = true;
  console.Profiler_Init();
  for (int i = 0; i < 10; ++i) engine.Step();
  const long before = bench::Allocations();
  for (auto _ : state) engine.Step();
  state.counters["allocs_per_frame"] =
      double(bench::Allocations() - before) / double(state.iterations());
  benchmark::DoNotOptimize(console.m_ProfilerIndex);
}
BENCHMARK(BM_ClosedRecordingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
