#pragma once
// A headless engine beside the local stand-in back end: three nodes on OS-chosen ports, short
// client time-outs, and paced frames bounded in count and wall time.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Http.h"
#include "game/online/dusknet/BasicDuskNetter.h"
#include "game/online/dusknet/DuskNetWWWSpool.h"
#include "tools/backend/Backend.h"

namespace dusknet_test {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// A request that the stand-in does not know, so it answers a server error.
class UnknownRequest : public DuskNetRequest {
 public:
  void SerialiseMembers(JsonMap& json) const override {
    json.Set("$classname", "DuskNetClient.Test.NotAService");
  }
};

class DuskNetTest : public ::testing::Test {
 protected:
  DuskNetTest() {
    engine.Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
    engine::HttpClient& http = Http();
    http.SetConnectTimeoutMs(2000);
    http.SetTotalTimeoutMs(1000);
  }

  engine::HttpClient& Http() { return engine.Service<engine::HttpClient>(); }

  // Netters without a link: no hooks, no heartbeat, for tests of the netter alone.
  static void BareNetters() {
    ConnectivityMonitor::SetFactory(
        [](AuthenticatedDuskNetter&) { return std::make_shared<ConnectivityMonitor>(); });
  }

  void AddSpool() { engine.CreateObject("Spool").AddComponent<DuskNetWWWSpool>(); }

  std::vector<std::string> Nodes(std::initializer_list<int> nodes) const {
    std::vector<std::string> out;
    for (int n : nodes) out.push_back(server.Address(n));
    return out;
  }

  std::shared_ptr<AuthenticatedDuskNetter> MakeNetter(
      std::vector<std::string> nodes, std::optional<DuskNetter::Options> defaults = std::nullopt) {
    auto netter = AuthenticatedDuskNetter::Create(std::move(nodes), defaults);
    netter->ClientVersion = "1.9.5";
    netter->ClientBuildType = "Default";
    return netter;
  }

  // Paced frames until the condition holds; bounded in frames and wall time. Keeps the longest
  // single step.
  bool StepUntil(const std::function<bool()>& condition, std::chrono::milliseconds wall = 15s) {
    const auto deadline = SteadyClock::now() + wall;
    for (int frame = 0; frame < 20000; ++frame) {
      if (condition()) return true;
      if (SteadyClock::now() > deadline) break;
      const auto before = SteadyClock::now();
      engine.Step();
      longestStep = std::max(longestStep, SteadyClock::now() - before);
      std::this_thread::sleep_for(1ms);
    }
    return condition();
  }

  // Steps until the spool is idle (its version lookups included).
  bool Drain(std::chrono::milliseconds wall = 15s) {
    return StepUntil([] { return DuskNetWWWSpool::Count() == 0; }, wall);
  }

  int CountLines(engine::LogType type, std::string_view fragment = {}) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.type == type && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  backend::Backend server{3};
  std::vector<engine::LogLine> lines;
  engine::Engine engine;
  SteadyClock::duration longestStep{};
};

}  // namespace dusknet_test
