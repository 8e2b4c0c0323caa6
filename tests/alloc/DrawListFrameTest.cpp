// Collecting the draw list of the driving run allocates nothing once warm.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/io/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "game/gameplay/player/PlayerController.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;

TEST(DrawListFrame, CollectingTheRunsDrawListAllocatesNothingOnceWarm) {
  // The process id keeps test programs running at the same time out of each other's directory; the
  // removal clears what an earlier process with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("pelk-drawlist-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    // The inner block destroys the engine before its data directory is removed at the end. The
    // fixed seed keeps random choices drawn from it the same between runs.
    engine::Engine engine{engine::EngineConfig{.seed = 7}};
    // The data directory is set before the scene loads, so that preferences come from the test's
    // own profile.
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
    RunFixture::AddRunScene(engine);
    ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
    engine.Find("RunFixture")->GetComponent<RunFixture>()->m_ReportEvery = 0;
    // The drive must not end at an obstacle.
    PlayerController::Instance()->SetCheatInvincibility(true);
    engine::Ref<PlayerController> player = PlayerController::Instance();
    ASSERT_TRUE(player);
    engine::Transform* trolley = player->Owner().GetTransform().FindDescendant("TrolleyBase");
    ASSERT_NE(trolley, nullptr);
    // A camera riding behind the trolley.
    auto& cameraObject = engine.CreateObject("Follow", trolley);
    cameraObject.GetTransform().SetLocalPosition({0, 4, -8});
    cameraObject.GetTransform().SetLocalEulerAngles({15, 0, 0});
    engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
    // A front asks for the list after every frame.
    auto& render = engine.Service<engine::RenderService>();
    // Frame() is called in the warm-up too: stepping alone would leave the first collection, with
    // its buffers still to grow, to the measured part.
    for (int i = 0; i < 600; ++i) {
      engine.Step();
      render.Frame();
    }

    long collecting = 0;
    size_t drawn = 0;
    for (int i = 0; i < 120; ++i) {
      // Refilled before each step, so the drive does not depend on energy used up in earlier
      // frames.
      player->_currentEnergy = 150;
      engine.Step();
      // The count is read after Step(), which keeps the allocations of the game's own frame out of
      // the sum; what is measured is Frame() and the lookup of the camera's view.
      const long before = bench::Allocations();
      const engine::CameraView* view = render.Frame().Find(camera);
      collecting += bench::Allocations() - before;
      drawn += view->meshes.size();
    }
    EXPECT_EQ(collecting, 0);
    // An empty draw list would also allocate nothing, so the zero above counts only if meshes were
    // really collected.
    EXPECT_GT(drawn, 0u);
  }
  fs::remove_all(dir);
}

}  // namespace
