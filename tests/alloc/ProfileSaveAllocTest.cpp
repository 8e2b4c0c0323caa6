// Writing profile keys for the first time in the middle of play, and the save that follows,
// allocate nothing, and the saved file is what the store always wrote. This program links the
// counting allocator of the benchmarks, so every heap allocation is seen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/profile/UserBase.h"

namespace {

namespace fs = std::filesystem;

class SavedUser : public UserBase<SavedUser> {};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProfileSaveAlloc : public ::testing::Test {
 protected:
  ProfileSaveAlloc()
      : dir(fs::temp_directory_path() / ("pelk-profile-save-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A profile as a player has it: a flag, a 64-bit value, and an entry of every kind.
    std::ofstream(File(), std::ios::binary) << R"({
  "format": 1,
  "int": {
    "Coins": 250,
    "ShowTutorial": 0
  },
  "float": {
    "Volume": 0.75
  },
  "string": {
    "BestScore": "12345678901",
    "UserBase.Types": "{\"BestScore\":\"long\",\"ShowTutorial\":\"flag\"}"
  }
}
)";
  }
  ~ProfileSaveAlloc() override {
    engine.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  SavedUser& Boot() {
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    engine->Service<engine::PrefsService>().SetDataDirectory(dir);
    SavedUser& user = engine->CreateObject("Profile").AddComponent<SavedUser>();
    for (int i = 0; i < 5; ++i) engine->Step();
    // A run saves early on (its first coin): the file's writer is set up by then.
    user.SetSetting("Coins", 251);
    engine->Step();
    return user;
  }
  fs::path File() const { return dir / engine::PrefsService::kProfileFile; }

  fs::path dir;
  std::unique_ptr<engine::Engine> engine;
};

// A run reaching a world for the first time sets a flag the profile never held: the flag, new
// keys of the other kinds and the save of the frame (the type list grows) take no allocation,
// and the file holds exactly what the store writes.
TEST_F(ProfileSaveAlloc, NewKeysAndTheirSaveAllocateNothing) {
  SavedUser& user = Boot();
  const long before = bench::Allocations();
  user.SetSetting("reached_eldorado", true);
  user.SetSetting("best_distance_in_the_great_bridge_world", std::numeric_limits<int64_t>::min());
  user.SetSetting("runs_started_today", 3);
  user.SetSetting("music_volume_before_mute", 0.5f);
  user.SetSetting("last_world_reached", "great_bridge");
  user.SetSetting("Coins", 300);
  user.SetSetting("ShowTutorial", true);
  engine->Step();
  EXPECT_EQ(bench::Allocations() - before, 0);

  EXPECT_EQ(Read(File()), R"({
  "format": 1,
  "int": {
    "Coins": 300,
    "ShowTutorial": 1,
    "reached_eldorado": 1,
    "runs_started_today": 3
  },
  "float": {
    "Volume": 0.75,
    "music_volume_before_mute": 0.5
  },
  "string": {
    "BestScore": "12345678901",
    "UserBase.Types": "{\"BestScore\":\"long\",\"ShowTutorial\":\"flag\",\"best_distance_in_the_great_bridge_world\":\"long\",\"reached_eldorado\":\"flag\"}",
    "best_distance_in_the_great_bridge_world": "-9223372036854775808",
    "last_world_reached": "great_bridge"
  }
}
)");

  SavedUser& again = Boot();
  bool flag = false;
  int64_t distance = 0;
  EXPECT_TRUE(again.GetSetting("reached_eldorado", flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(again.GetSetting("best_distance_in_the_great_bridge_world", distance));
  EXPECT_EQ(distance, std::numeric_limits<int64_t>::min());
}

// Keys cleared and others first written, frame after frame, many more than are made ready at
// the start: each cleared key's room serves the next new one.
TEST_F(ProfileSaveAlloc, ClearedKeysMakeRoomForNewOnes) {
  SavedUser& user = Boot();
  const long before = bench::Allocations();
  const int rounds = int(UserStore::SPARE_KEYS) * 3;
  for (int i = 0; i < rounds; ++i) {
    char key[] = "daily_challenge_flag_00";
    key[21] = char('0' + i / 10 % 10);
    key[22] = char('0' + i % 10);
    user.SetSetting(key, true);
    engine->Step();
    user.ClearSetting(key);
    engine->Step();
  }
  EXPECT_EQ(bench::Allocations() - before, 0);
  EXPECT_EQ(Read(File()).find("daily_challenge_flag"), std::string::npos);
}

}  // namespace
