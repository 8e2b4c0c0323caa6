// Cameras running their objects' pre-render callbacks.

#include "engine/render/Camera.h"

#include <stdexcept>

#include "engine/render/RenderService.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

// Journals its object's name, so the journal's order is the order in which the cameras ran.
struct PreRenderProbe : Behaviour {
  std::vector<std::string>* journal = nullptr;
  void OnPreRender() override { journal->push_back(Name()); }
};

struct ThrowsInPreRender : Behaviour {
  void OnPreRender() override { throw std::runtime_error("boom"); }
};

class CameraTest : public EngineTest {
 protected:
  // Gives one object both a camera and a probe, since a camera runs the pre-render callbacks of
  // its own object. Each test steps the engine after the set-up.
  Camera& Viewer(const char* name, float depth, bool active = true) {
    auto& o = engine.CreateObject(name, nullptr, active);
    o.AddComponent<PreRenderProbe>().journal = &journal;
    auto& camera = o.AddComponent<Camera>();
    camera.SetDepth(depth);
    return camera;
  }

  std::vector<std::string> journal;
};

TEST_F(CameraTest, EnabledCamerasPreRenderTheirObjectsByDepth) {
  Viewer("late", 2);
  // The throwing behaviour sits on the camera that runs first, so a failure that stopped the pass
  // would also lose "middle" and "late".
  Viewer("early", -1).Owner().AddComponent<ThrowsInPreRender>();
  Viewer("middle", 0);
  Viewer("disabled", 1).SetEnabled(false);
  auto& hidden = Viewer("hidden", 1, false);
  // Only the probe is off here; the camera itself stays active and is counted at the end of the
  // test.
  Viewer("probe off", 1).Owner().GetComponent<PreRenderProbe>()->SetEnabled(false);
  engine.CreateObject("no camera").AddComponent<PreRenderProbe>().journal = &journal;

  engine.Step();
  // Created as 2, -1, 0 but run as -1, 0, 2. "no camera" is missing because nothing runs its
  // callback.
  EXPECT_EQ(journal, (std::vector<std::string>{"early", "middle", "late"}));
  EXPECT_EQ(CountLines(LogType::Exception, "boom"), 1);

  journal.clear();
  hidden.Owner().SetActive(true);
  hidden.SetDepth(5);
  engine.Step();
  // Depth 5 puts the newly activated camera last.
  EXPECT_EQ(journal, (std::vector<std::string>{"early", "middle", "late", "hidden"}));
  // Late, early, middle, probe off and hidden make five; only the disabled camera is left out.
  EXPECT_EQ(engine.Service<RenderService>().ActiveCameras().size(), 5u);
}

TEST_F(CameraTest, DestroyedCameraLeavesTheList) {
  auto& camera = Viewer("gone", 0);
  engine.Step();
  engine.Destroy(camera.Owner());
  // The first step has already journalled "gone", so the list must be cleared for an empty journal
  // to prove anything.
  journal.clear();
  engine.Step();
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(engine.Service<RenderService>().ActiveCameras().empty());
}

}  // namespace
}  // namespace engine::testing
