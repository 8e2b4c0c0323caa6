#pragma once
// The pelk executable's command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"

namespace pelk {

struct Options {
  bool help = false;
  std::optional<int64_t> frames;  // stop after this many frames
  std::optional<double> seconds;  // or after this much game-loop time
  double step = 1.0 / 60.0;       // seconds per frame
  std::optional<std::filesystem::path> input;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> contentDir;
  std::optional<uint32_t> seed;
  std::optional<std::string> scene;
  engine::LogLevel logLevel = engine::LogLevel::Info;  // what the log prints
  // No back-end traffic: every transfer is refused before it connects.
  bool offline = false;
  // The headless front even where a display is there.
  bool headless = false;
  int windowWidth = 1280, windowHeight = 720;
  // Write the last frame of the budget as a PNG (needs --frames).
  std::optional<std::filesystem::path> screenshot;
};

// The options, or a one-line error.
std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args);

// Frames to run: the frame limit, the seconds over the step, or no limit.
int64_t FrameBudget(const Options& options);

// Whether frames are paced to real time: a run with no frame budget plays at
// one step per step of wall time; a budget runs as fast as it can.
bool PacedToRealTime(const Options& options);

// The scenes the content folder holds (Scenes/NAME.json, the build list
// itself aside), sorted.
std::vector<std::string> SceneNames(const std::filesystem::path& contentRoot);

extern const char* const kUsage;

}  // namespace pelk
