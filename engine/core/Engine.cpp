// The engine's life: the current engine, its services and the class-wide resets.
#include "engine/core/Engine.h"

#include <cstdio>
#include <cstdlib>

#include "engine/io/SecureRandom.h"

namespace engine {

Engine* Engine::current_ = nullptr;
Engine::SceneProvider Engine::sceneProvider_ = nullptr;

namespace {

uint32_t SecureSeed() {
  const auto bytes = SecureRandomBytes(4);
  uint32_t seed = 0;
  for (uint8_t b : bytes) seed = seed << 8 | b;
  return seed;
}

std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

}  // namespace

void LogCallbackException(Object& where, const char* step, const char* what) {
  std::string stack = std::string(where.ClassName()) + "." + step;
  if (auto* c = dynamic_cast<Component*>(&where)) stack += " at " + c->Owner().Path();
  Log::Exception(what, Ref<Object>(where), stack);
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
      random_(config.seed ? *config.seed : SecureSeed()),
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
  while (!services_.empty()) services_.pop_back();  // newest first
  RunResetHooks();
  current_ = nullptr;
}

}  // namespace engine
