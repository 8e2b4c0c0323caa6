/*
 * Lets a test play through several starts of the game: Boot replaces the engine but leaves the
 * data directory, so a later start finds what an earlier one saved. Log lines are kept for the
 * current engine only, and the counting helpers search them. A test must call Boot before it uses
 * the device store or steps the engine.
 */
#pragma once
// Engines booted one after another over one data directory, with every log line captured, and
// a scripted primary link for the run controller's link events.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "game/online/client/ConnectivityMonitor.h"

namespace flow_test {

namespace fs = std::filesystem;

class FakeLink : public ConnectivityMonitor::DuskNetterLink {
 public:
  bool CurrentlyOnline() const override { return online; }
  // The flag changes before the event fires, so a handler that asks CurrentlyOnline sees the new
  // state; Down keeps the same order.
  void Up(std::shared_ptr<::DuskNetter> netter) {
    online = true;
    OnConnectionUp.Invoke(std::move(netter));
  }
  void Down() {
    online = false;
    OnConnectionDown.Invoke(nullptr);
  }
  bool online = false;
};

class FlowTest : public ::testing::Test {
 protected:
  FlowTest() {
    root = fs::temp_directory_path() /
           ("pelk-flow-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
  }
  ~FlowTest() override {
    // The engine goes before its directory is removed, and while the list of lines still exists:
    // members are destroyed in reverse order, so lines would otherwise go first, with the log
    // subscription still writing to it.
    engine.reset();
    fs::remove_all(root);
  }

  fs::path DataDir() const { return root / "data"; }

  engine::Engine& Boot(uint32_t seed = 5) {
    // The old engine is gone before the new one is built, and its teardown lines are cleared with
    // the rest. References from an earlier Boot are invalid from here on.
    engine.reset();
    lines.clear();
    engine.emplace(engine::EngineConfig{.seed = seed});
    engine->Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
    engine->Service<engine::PrefsService>().SetDataDirectory(DataDir());
    // No request leaves the game: the flows here play offline, as `pelk --offline` does.
    engine->Service<engine::HttpClient>().SetAllowedHosts({});
    return *engine;
  }

  engine::Prefs& Device() { return engine->Service<engine::PrefsService>().Device(); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine->Step();
  }

  // With no fragment given, every line of the type counts, since an empty string is found in any
  // text.
  int CountLines(engine::LogType type, std::string_view fragment = {}) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.type == type && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }
  int CountLines(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.type == engine::LogType::Error || l.type == engine::LogType::Exception ||
          l.type == engine::LogType::Assert)
        out.push_back(l.text);
    return out;
  }

  fs::path root;
  std::optional<engine::Engine> engine;
  std::vector<engine::LogLine> lines;
};

}  // namespace flow_test
