// The engine's life: the current engine, its services and the class-wide resets.
#include "engine/core/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace engine {

Engine* Engine::current_ = nullptr;
Engine::SceneProvider Engine::sceneProvider_ = nullptr;

namespace {

// The shared generator's seed need not be secret, only different per run: the
// system's random device serves, without starting the crypto library's
// generator at every boot.
uint32_t FreshSeed() {
  return std::random_device()();
}

std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

}  // namespace

uint32_t detail::NextServiceIndex() {
  static uint32_t next = 0;
  return next++;
}

TimeState& Time::State() {
  return Engine::Current().GetTime();
}

Engine& Engine::Current() {
  if (!current_) {
    std::fprintf(stderr, "engine: no engine exists\n");
    std::abort();
  }
  return *current_;
}

void Engine::AddResetHook(std::function<void()> reset) {
  ResetHooks().push_back(std::move(reset));
}

void Engine::RunResetHooks() {
  for (auto& reset : ResetHooks()) reset();
}

Engine::Engine(EngineConfig config)
    : config_(config),
      random_(config.seed ? *config.seed : FreshSeed()),
      mainThread_(std::this_thread::get_id()),
      routines_(time_, phase_) {
  if (current_) {
    std::fprintf(stderr, "engine: only one engine may exist at a time\n");
    std::abort();
  }
  current_ = this;
  RunResetHooks();
}

Engine::~Engine() {
  phase_ = detail::FramePhase::Outside;
  for (SceneObject* root : std::vector<SceneObject*>(roots_))
    if (!root->destroyed_) DestroyObject(*root);
  Reclaim();
  // Newest first; a service going may still reach the older ones.
  while (!services_.empty()) {
    auto [index, service] = std::move(services_.back());
    services_.pop_back();
    serviceByIndex_[index] = nullptr;
    service.reset();
  }
  RunResetHooks();
  current_ = nullptr;
}

}  // namespace engine
