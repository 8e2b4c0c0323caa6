// Small components for the demonstration scene (`--scene demo`), a short check of the
// engine and its fronts without the game: beacons that flash on a routine, a switcher, and
// a timer that asks the application to quit.

#include <string>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

namespace pelk {
namespace {

struct Beacon : engine::Behaviour {
  float period = 0.5f;
  int flashes = 0;

  void Fields(engine::FieldVisitor& v) override { v.Field("period", period); }

  // Routines stop when the object is switched off, so start again on every enable.
  void OnEnable() override { StartRoutine("_Flash", Flash()); }

  engine::Routine Flash() {
    while (true) {
      co_await engine::Seconds(period);
      ++flashes;
      engine::Log::Info(Name() + " flashes (" + std::to_string(flashes) + ") at frame " +
                        std::to_string(engine::Time::FrameCount()));
    }
  }
};
ENGINE_REGISTER(Beacon);

struct Switcher : engine::Behaviour {
  engine::Ref<engine::SceneObject> target;
  float offAfter = 1;
  float onAfter = 0.5f;

  void Fields(engine::FieldVisitor& v) override {
    v.Field("target", target);
    v.Field("offAfter", offAfter);
    v.Field("onAfter", onAfter);
  }

  void Start() override {
    if (target) StartRoutine(Toggle());
  }

  engine::Routine Toggle() {
    co_await engine::Seconds(offAfter);
    engine::Log::Info("Switching " + target->Name() + " off");
    target->SetActive(false);
    co_await engine::RealSeconds(onAfter);
    engine::Log::Info("Switching " + target->Name() + " on again");
    target->SetActive(true);
  }
};
ENGINE_REGISTER(Switcher);

struct QuitTimer : engine::Behaviour {
  float seconds = 3;

  void Fields(engine::FieldVisitor& v) override { v.Field("seconds", seconds); }
  void Start() override { Invoke("Quit", seconds); }
  void Quit() {
    engine::Log::Info("Demo over after " + std::to_string(engine::Time::FrameCount()) + " frames");
    engine::Engine::Current().Service<engine::Application>().RequestQuit();
  }
};
ENGINE_REGISTER(QuitTimer);
ENGINE_HANDLER(QuitTimer, Quit);

// Reports what the input does, for scripted runs.
struct InputEcho : engine::Behaviour {
  void Update() override {
    const auto frame = std::to_string(engine::Time::FrameCount());
    if (engine::Input::GetKeyDown(engine::Key::Escape))
      engine::Log::Info("Escape down at frame " + frame);
    for (int i = 0; i < engine::Input::TouchCount(); ++i) {
      const engine::Touch t = engine::Input::GetTouch(i);
      if (t.phase == engine::TouchPhase::Began || t.phase == engine::TouchPhase::Ended)
        engine::Log::Info(std::string("Touch ") +
                          (t.phase == engine::TouchPhase::Began ? "began" : "ended") + " at " +
                          std::to_string(int(t.position.x)) + "," +
                          std::to_string(int(t.position.y)) + " at frame " + frame);
    }
    const float tilt = engine::Input::Acceleration().x;
    if (tilt != lastTilt) engine::Log::Info("Tilt " + std::to_string(tilt) + " at frame " + frame);
    lastTilt = tilt;
  }
  float lastTilt = 0;
};
ENGINE_REGISTER(InputEcho);

}  // namespace
}  // namespace pelk
