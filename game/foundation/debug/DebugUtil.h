#pragma once
// Checked logging and assertions for library code. Only the assertion with an
// exception and the plain Todo act; the other forms are switched off.

#include <concepts>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

class DebugUtil {
 public:
  static bool enabled() { return false; }

  static void Log(std::string_view message, engine::Ref<engine::Object> context = {}) {
    engine::Log::Info(message, context);
  }
  static void LogWarning(std::string_view message, engine::Ref<engine::Object> context = {}) {
    engine::Log::Warning(message, context);
  }
  static void LogError(std::string_view message, engine::Ref<engine::Object> context = {}) {
    engine::Log::Error(message, context);
  }

  // Logs "Assert Failed: " with the exception's message, then throws it.
  template <class E>
  requires std::derived_from<E, std::exception>
  static void Assert(bool condition, const E& failureException,
                     engine::Ref<engine::Object> context = {}) {
    if (condition) return;
    engine::Log::Error(std::string("Assert Failed: ") + failureException.what(), context);
    throw failureException;
  }
  static void Assert(bool, std::string_view, engine::Ref<engine::Object> = {}) {}
  static void Assert(const engine::SceneObject&, bool, std::string_view,
                     engine::Ref<engine::Object> = {}) {}
  static void Assert(const engine::Component&, bool, std::string_view,
                     engine::Ref<engine::Object> = {}) {}

  [[noreturn]] static void Todo(std::string_view message) {
    throw std::runtime_error("TODO " + std::string(message));
  }
  static void Todo(bool, std::string_view) {}
};
