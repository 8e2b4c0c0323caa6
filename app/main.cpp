// The pelk executable: parses the command line, sets the engine up and runs the
// build's first scene (or the one asked for) in a window when there is a
// display (on the headless front with --headless or without one) until the
// game quits or the frame budget is spent; without a budget it plays in real
// time until interrupted, and quits the game cleanly then.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/WindowSession.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessFront.h"

namespace {

volatile std::sig_atomic_t g_interrupt = 0;

void OnInterrupt(int signal) {
  g_interrupt = signal;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "none" : text;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = pelk::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "pelk: %s\n", error->c_str());
    return 2;
  }
  const pelk::Options& options = std::get<pelk::Options>(parsed);
  if (options.help) {
    std::fputs(pelk::kUsage, stdout);
    return 0;
  }

  const bool windowed = !options.headless && engine::WindowFront::DisplayAvailable();
  if (!options.headless && !windowed)
    std::fprintf(stderr, "pelk: no display, so the game runs headless\n");
  if (options.screenshot && !windowed) {
    std::fprintf(stderr, "pelk: --screenshot needs a window, and there is none\n");
    return 2;
  }

  engine::Engine engine(engine::EngineConfig{.fixedStep = options.step, .seed = options.seed});
  std::optional<engine::HeadlessFront> headless;
  std::unique_ptr<pelk::WindowSession> window;
  if (windowed) {
    // A frame budget runs as fast as it can in fixed steps, as headless; real-time play
    // follows the display and the wall clock.
    const bool realTime = pelk::PacedToRealTime(options);
    std::string error;
    window = pelk::LoadWindowFront(
        engine,
        engine::WindowOptions{.width = options.windowWidth,
                              .height = options.windowHeight,
                              .fixedStep = realTime ? std::nullopt : std::optional(options.step),
                              .vsync = realTime},
        error);
    if (!window) {
      std::fprintf(stderr, "pelk: the window front cannot be loaded (%s)%s\n", error.c_str(),
                   options.screenshot ? ": no screenshot" : ", so the game runs headless");
      if (options.screenshot) return 1;
    }
  }
  if (window) {
    window->PrintFrom(options.logLevel);
  } else {
    headless.emplace(engine);
    headless->PrintFrom(options.logLevel);
  }
  if (options.dataDir) engine.Service<engine::PrefsService>().SetDataDirectory(*options.dataDir);
  // An empty allow-list refuses every transfer at the next poll, so the spool's draws fall on
  // the same frames in every run of one seed.
  if (options.offline) engine.Service<engine::HttpClient>().SetAllowedHosts({});
  auto& resources = engine.Service<engine::ResourceService>();
  if (options.contentDir) resources.SetContentRoot(*options.contentDir);

  std::string scene;
  if (options.scene) {
    scene = *options.scene;
  } else if (auto scenes = resources.BuildScenes(); !scenes.empty()) {
    scene = scenes.front();
  } else {
    std::fprintf(stderr, "pelk: the content at %s lists no scenes (Scenes/scenes.json)\n",
                 resources.ContentRoot().c_str());
    return 1;
  }
  if (options.input) {
    auto script = engine::ScriptedInput::LoadFile(*options.input);
    if (!script) {
      std::fprintf(stderr, "pelk: the input file %s cannot be used (see the errors above)\n",
                   options.input->c_str());
      return 2;
    }
    engine.Service<engine::Application>().SetHasTouch(script->UsesTouch());
    engine.Service<engine::InputService>().Use(std::move(*script));
  }
  if (window && !window->Open()) {
    // A window that cannot open leaves the input and the platform facts as they were.
    if (options.screenshot) {
      std::fprintf(stderr, "pelk: the window cannot open (see the error above): no screenshot\n");
      return 1;
    }
    std::fprintf(stderr,
                 "pelk: the window cannot open (see the error above), so the game runs "
                 "headless\n");
    window.reset();
    headless.emplace(engine);
    headless->PrintFrom(options.logLevel);
  }
  if (!engine.LoadScene(scene)) {
    const std::vector<std::string> names = pelk::SceneNames(resources.ContentRoot());
    if (std::find(names.begin(), names.end(), scene) == names.end())
      std::fprintf(stderr, "pelk: there is no scene \"%s\"; the scenes are: %s\n", scene.c_str(),
                   Joined(names).c_str());
    return 1;
  }

  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  if (window) {
    if (options.screenshot) window->ScreenshotAt(*options.frames, *options.screenshot);
    window->StopWhen([] { return g_interrupt != 0; });
    window->Run(pelk::FrameBudget(options));
    window->LogTimings();
  } else {
    if (pelk::PacedToRealTime(options)) headless->PaceFrames(options.step);
    headless->StopWhen([] { return g_interrupt != 0; });
    headless->Run(pelk::FrameBudget(options));
  }
  return g_interrupt ? 128 + int(g_interrupt) : 0;
}
