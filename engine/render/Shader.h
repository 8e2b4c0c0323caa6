#pragma once
// Shaders are named by materials; a windowed front compiles them.

namespace engine {

class Shader {
 public:
  // Compiles every shader ahead of first use; nothing to do headless.
  static void WarmUpAll() {}
};

}  // namespace engine
