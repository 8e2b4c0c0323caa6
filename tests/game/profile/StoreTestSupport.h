/*
 * Gives a test a private directory tree and an engine that can be thrown away and booted again
 * over it, which is how a restart is played. The free functions write and read the files of that
 * tree and take fixtures from the source side. BootedTest ties them together: files are placed
 * first, Boot points a new engine at them, Steps moves it on, and the captured log lines are then
 * counted. The data directory outlives each engine, while the lines start afresh with each Boot.
 */
#pragma once
// Engines booted one after another over the same data directory, optionally over a content
// folder of the test's own, with every log line captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"

namespace store_test {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error, so a misspelt fixture name
// shows up as empty content.
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string Fixture(std::string_view name) {
  return ReadFile(fs::path(PELK_TEST_FIXTURES) / name);
}

inline std::string VersionText(int revision, int critical) {
  return R"({"$classname": "DuskNetClient.Store.Cache.GetStoreDataVersionResponse", "RevisionNumber": )" +
         std::to_string(revision) + R"(, "CriticalVersion": )" + std::to_string(critical) + "}";
}

class BootedTest : public ::testing::Test {
 protected:
  BootedTest() {
    // Process id and test name keep parallel runs apart; removing the folder clears what an
    // aborted run may have left.
    root = fs::temp_directory_path() /
           ("pelk-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
  }
  ~BootedTest() override {
    // The log subscriber writes to lines, which is declared after the engine and so destroyed
    // before it. The engine therefore has to go here, while lines still exists.
    engine.reset();
    fs::remove_all(root);
  }

  fs::path DataDir() const { return root / "data"; }
  fs::path Content() const { return root / "content"; }
  fs::path PreCache() const { return Content() / "Resources" / "PreCache" / "Default"; }

  // A fresh engine over the data directory; over the test's content folder when asked.
  engine::Engine& Boot(bool ownContent = false) {
    // The old engine goes first, and clearing afterwards drops what its teardown logged. The
    // subscription comes before the directories are set, so messages from loading them are
    // captured.
    engine.reset();
    lines.clear();
    engine.emplace();
    engine->Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
    engine->Service<engine::PrefsService>().SetDataDirectory(DataDir());
    if (ownContent) engine->Service<engine::ResourceService>().SetContentRoot(Content());
    return *engine;
  }

  engine::Prefs& Device() { return engine->Service<engine::PrefsService>().Device(); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine->Step();
  }

  // The fragment may match anywhere in the text, and the empty default counts each line of the
  // type.
  int CountLines(engine::LogType type, std::string_view fragment = {}) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.type == type && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  // The analytics lines, in order.
  std::vector<std::string> Metrics() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.text.starts_with("[Metrics] ")) out.push_back(l.text);
    return out;
  }

  fs::path root;
  std::optional<engine::Engine> engine;
  std::vector<engine::LogLine> lines;
};

}  // namespace store_test
