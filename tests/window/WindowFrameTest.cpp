// The window front's own share of a warm frame: meshes and textures go up once,
// the per-frame buffer fills are the streamed quads and UI only, and the front
// allocates nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/io/Prefs.h"
#include "engine/platform/WindowFront.h"
#include "engine/render/GlRenderer.h"
#include "game/gameplay/player/PlayerController.h"
#include "tests/support/RunFixture.h"

// Mesa's and X's libraries keep some memory until the process ends; that is theirs.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

namespace fs = std::filesystem;

TEST(WindowFrame, AWarmRunFrameUploadsNothingNewAndTheFrontAllocatesNothing) {
  if (!engine::WindowFront::DisplayAvailable()) GTEST_SKIP() << "no display to open a window on";
  const fs::path dir =
      fs::temp_directory_path() / ("pelk-window-frame-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    engine::Engine engine{engine::EngineConfig{.seed = 7}};
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
    RunFixture::AddRunScene(engine);
    engine::WindowFront front(engine, {.fixedStep = 1.0 / 60, .vsync = false, .printLog = false});
    ASSERT_TRUE(front.Open());
    ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
    engine.Find("RunFixture")->GetComponent<RunFixture>()->m_ReportEvery = 0;
    PlayerController::Instance()->SetCheatInvincibility(true);
    // The game's own share of each frame, from the frame's start to its end. The draw list
    // is the engine's: it is collected inside that share, before the front asks for it.
    long inStep = 0, stepStart = 0;
    engine.AddFrameHook(engine::FrameHook::FrameStart, [&] { stepStart = bench::Allocations(); });
    engine.AddFrameHook(engine::FrameHook::EndOfFrame,
                        [&] { engine.Service<engine::RenderService>().Frame(); });
    engine.AddFrameHook(engine::FrameHook::EndOfFrame,
                        [&] { inStep += bench::Allocations() - stepStart; });
    for (int i = 0; i < 300; ++i) {
      PlayerController::Instance()->_currentEnergy = 150;
      front.Run(1, false);
    }

    const engine::GlRenderer::Counts warm = front.Renderer().Stats();
    const int frames = 60;
    long byFront = 0;
    int steady = 0;
    for (int i = 0; i < frames; ++i) {
      PlayerController::Instance()->_currentEnergy = 150;
      inStep = 0;
      const engine::GlRenderer::Counts was = front.Renderer().Stats();
      const long before = bench::Allocations();
      front.Run(1, false);
      const long made = bench::Allocations() - before - inStep;
      // A frame that meets a mesh or texture for the first time uploads it (once); every
      // other frame allocates nothing in the front.
      const engine::GlRenderer::Counts now = front.Renderer().Stats();
      if (now.meshUploads != was.meshUploads || now.textureUploads != was.textureUploads)
        continue;
      ++steady;
      byFront += made;
    }
    EXPECT_GT(steady, frames / 2);
    const engine::GlRenderer::Counts after = front.Renderer().Stats();
    EXPECT_EQ(byFront, 0) << "allocations of the front in " << frames << " warm frames";
    EXPECT_GT(warm.meshUploads, 0);
    EXPECT_GT(warm.textureUploads, 0);
    // The track moves on, so a new piece may come into view; its meshes are shared.
    EXPECT_LE(after.meshUploads - warm.meshUploads, 2);
    // The HUD's labels may grow their glyph atlas as their numbers change.
    EXPECT_LE(after.textureUploads - warm.textureUploads, 4);
    // One fill for the world's quads and one for the UI per frame, at most.
    EXPECT_LE(after.streamUpdates - warm.streamUpdates, 2 * frames);
  }
  fs::remove_all(dir);
}

}  // namespace
