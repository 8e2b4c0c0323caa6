// Where the window may write a screen capture the game asks for: only inside
// the data directory's "screenshots" folder, whatever the request says.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/WindowFront.h"

namespace {

namespace fs = std::filesystem;

// Dot parts are resolved before the folder is checked, so "day/../Screenshot4.png" is accepted and
// "../Screenshot6.png" is not. A relative name counts from the screenshots folder, not from the
// data directory.
TEST(CaptureFile, OnlyFilesInsideTheScreenshotsFolderAreAllowed) {
  const fs::path data = "/data/pelk";
  // An empty optional means refused. "screenshots2" is there because comparing the paths as plain
  // text prefixes would let it through, and the folder itself, "." and the empty request because
  // they name no file within it.
  const struct {
    std::string requested;
    std::optional<fs::path> file;
  } cases[] = {
      {"/data/pelk/screenshots/Screenshot1.png", "/data/pelk/screenshots/Screenshot1.png"},
      {"Screenshot2.png", "/data/pelk/screenshots/Screenshot2.png"},
      {"day/./Screenshot3.png", "/data/pelk/screenshots/day/Screenshot3.png"},
      {"/data/pelk/screenshots/day/../Screenshot4.png", "/data/pelk/screenshots/Screenshot4.png"},
      {"/data/pelk/screenshots/../Screenshot5.png", std::nullopt},
      {"../Screenshot6.png", std::nullopt},
      {"/data/pelk/screenshots2/Screenshot7.png", std::nullopt},
      {"/etc/Screenshot8.png", std::nullopt},
      {"/data/pelk/screenshots", std::nullopt},
      {"/data/pelk/screenshots/", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::WindowFront::CaptureFile(data, c.requested), c.file) << c.requested;
}

}  // namespace
