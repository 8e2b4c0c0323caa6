// The window front's module: the engine's WindowFront behind pelk's WindowSession. It is
// loaded into pelk, whose engine it drives; it holds no engine of its own.

#include <type_traits>
#include <utility>

#include "app/WindowSession.h"

namespace {

class Session final : public pelk::WindowSession {
 public:
  Session(engine::Engine& engine, const engine::WindowOptions& options) : front_(engine, options) {}
  void PrintFrom(engine::LogLevel level) override { front_.PrintFrom(level); }
  bool Open() override { return front_.Open(); }
  void ScreenshotAt(int64_t frame, std::filesystem::path file) override {
    front_.ScreenshotAt(frame, std::move(file));
  }
  void StopWhen(std::function<bool()> stop) override { front_.StopWhen(std::move(stop)); }
  void Run(int64_t frames) override { front_.Run(frames); }
  void LogTimings() const override { front_.LogTimings(); }

 private:
  engine::WindowFront front_;
};

}  // namespace

extern "C" [[gnu::visibility("default")]] pelk::WindowSession* pelk_make_window_session(
    engine::Engine& engine, const engine::WindowOptions& options) {
  static_assert(std::is_same_v<decltype(&pelk_make_window_session), pelk::MakeWindowSession>);
  return new Session(engine, options);
}
