// The pelk executable. Until the game's content lands it runs a small headless
// demonstration of the engine: a few objects whose routines report what happens.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessFront.h"

namespace {

struct Beacon : engine::Behaviour {
  float period = 0.5f;
  int flashes = 0;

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

struct Switcher : engine::Behaviour {
  engine::Ref<engine::SceneObject> target;

  void Start() override { StartRoutine(Toggle()); }

  engine::Routine Toggle() {
    co_await engine::Seconds(1.0);
    engine::Log::Info("Switching " + target->Name() + " off");
    target->SetActive(false);
    co_await engine::RealSeconds(0.5);
    engine::Log::Info("Switching " + target->Name() + " on again");
    target->SetActive(true);
  }
};

int Usage() {
  std::fprintf(stderr, "usage: pelk [--frames N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 120;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      frames = std::strtol(argv[++i], &end, 10);
      if (!end || *end || frames < 0) return Usage();
    } else {
      return Usage();
    }
  }

  engine::Engine engine;
  engine::HeadlessFront front(engine);
  auto& slow = engine.CreateObject("Slow beacon");
  slow.AddComponent<Beacon>().period = 0.75f;
  auto& fast = engine.CreateObject("Fast beacon");
  fast.AddComponent<Beacon>().period = 0.25f;
  engine.CreateObject("Switcher").AddComponent<Switcher>().target =
      engine::Ref<engine::SceneObject>(fast);

  front.Run(frames);
  engine::Log::Info("Ran " + std::to_string(frames) + " frames");
  return 0;
}
