#pragma once
// The pelk executable's command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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
};

// The options, or a one-line error.
std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args);

// Frames to run: the frame limit, the seconds over the step, or no limit.
int64_t FrameBudget(const Options& options);

extern const char* const kUsage;

}  // namespace pelk
