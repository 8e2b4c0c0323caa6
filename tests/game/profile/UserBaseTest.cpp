// The profile store over a real store file in a temporary directory, engine by engine.

#include "game/profile/UserBase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::LogType;

// Makes the pending-save flag readable: a write sets it and a successful save clears it.
class TestUser : public UserBase<TestUser> {
 public:
  bool Changed() const { return m_Save; }
};

// Writes during the late step and at the end of the frame.
class LateWriter : public engine::Behaviour {
 public:
  engine::Ref<TestUser> user;
  void LateUpdate() override {
    if (user) user->SetSetting("late", 1);
  }
  // The target is taken by value, so the coroutine keeps its own Ref after the caller's temporary
  // is gone.
  static engine::Routine WriteAtEndOfFrame(engine::Ref<TestUser> target) {
    co_await engine::EndOfFrame();
    target->SetSetting("endOfFrame", 1);
  }
};

class ProfileTest : public ::testing::Test {
 protected:
  ProfileTest() {
    dir = fs::temp_directory_path() /
          ("pelk-profile-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    // The directory exists before any engine does, because some tests plant store files or
    // obstacles in it before they boot.
    fs::create_directories(dir);
  }
  ~ProfileTest() override {
    engine.reset();
    fs::remove_all(dir);
  }

  // A fresh engine whose profile lives in dataDir, with its profile object awake.
  TestUser& Boot(const fs::path& dataDir) {
    // The old engine is gone before the new one opens the same file. The reference returned by an
    // earlier Boot dies here with its engine.
    engine.reset();
    lines.clear();
    engine = std::make_unique<engine::Engine>();
    engine->Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
    // The directory has to be set before the component is added: the profile loads as it wakes,
    // and tests read from it without stepping a frame first.
    engine->Service<engine::PrefsService>().SetDataDirectory(dataDir);
    return engine->CreateObject("Profile").AddComponent<TestUser>();
  }
  TestUser& Boot() { return Boot(dir); }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) engine->Step();
  }

  int CountLines(LogType type, std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.type == type && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  // This is the store below dir; a test that boots over another directory has to build its own
  // path.
  fs::path File() const { return dir / engine::PrefsService::kProfileFile; }
  // Shows a save just if the file was not there before, so tests delete it first to detect a new
  // one.
  bool Saved() const { return fs::exists(File()); }

  fs::path dir;
  // Before the engine: its teardown may still log.
  std::vector<engine::LogLine> lines;
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(ProfileTest, EveryTypeSurvivesARestart) {
  TestUser& first = Boot();
  first.SetSetting("int", -42);
  // A two-byte UTF-8 letter and quotation marks, which need escaping in the JSON file.
  first.SetSetting("text", "h\xc3\xa9llo \"there\"");
  first.SetSetting("empty", "");
  first.SetSetting("float", 0.1f);
  first.SetSetting("on", true);
  first.SetSetting("off", false);
  // This is 2^53 + 1, the first positive integer a double cannot hold. Stored as a JSON number
  // read through a double it would come back as 9007199254740992.
  first.SetSetting("long", int64_t(9007199254740993));
  first.SetSetting("negative", int64_t(std::numeric_limits<int64_t>::min()));
  first.SetSetting("colour", Color(1.0f, 0.5f, 0.0f, 1.0f));
  engine->Step();

  TestUser& user = Boot();
  int32_t i = 0;
  std::string s;
  float f = 0;
  bool b = false;
  int64_t l = 0;
  Color c;
  EXPECT_TRUE(user.GetSetting("int", i));
  EXPECT_EQ(i, -42);
  EXPECT_TRUE(user.GetSetting("text", s));
  EXPECT_EQ(s, "h\xc3\xa9llo \"there\"");
  EXPECT_TRUE(user.GetSetting("empty", s));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(user.GetSetting("float", f));
  EXPECT_EQ(f, 0.1f);
  EXPECT_TRUE(user.GetSetting("on", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(user.GetSetting("off", b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(user.GetSetting("long", l));
  EXPECT_EQ(l, 9007199254740993);
  EXPECT_TRUE(user.GetSetting("negative", l));
  EXPECT_EQ(l, std::numeric_limits<int64_t>::min());
  EXPECT_TRUE(user.GetSetting("colour", c));
  // Colours are kept as bytes, so 0.5 becomes 127.5, rounds to 128 and comes back as 128/255
  // instead of 0.5.
  EXPECT_EQ(c, Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));
  EXPECT_EQ(CountLines(LogType::Error, ""), 0);
}

TEST_F(ProfileTest, AbsentAndCrossTypeReads) {
  TestUser& user = Boot();
  // Each variable starts at something other than its default, which shows that a failed read still
  // overwrites it. The 64-bit default is -1, unlike the 0 of the 32-bit getter.
  int32_t i = 9;
  std::string s = "x";
  float f = 9;
  bool b = true;
  int64_t l = 9;
  Color c;
  EXPECT_FALSE(user.GetSetting("none", i));
  EXPECT_FALSE(user.GetSetting("none", s));
  EXPECT_FALSE(user.GetSetting("none", f));
  EXPECT_FALSE(user.GetSetting("none", b));
  EXPECT_FALSE(user.GetSetting("none", l));
  EXPECT_FALSE(user.GetSetting("none", c));
  EXPECT_EQ(std::tuple(i, s, f, b, l), std::tuple(0, "", 0.0f, false, int64_t(-1)));
  EXPECT_EQ(c, Color::White());

  // The float getter reads an integer; every other mismatch gives the default and true.
  user.SetSetting("count", 7);
  user.SetSetting("flag", true);
  user.SetSetting("flag", 3);  // one key, one value: the integer replaces the flag
  user.SetSetting("big", int64_t(5));
  EXPECT_TRUE(user.GetSetting("count", f));
  EXPECT_EQ(f, 7.0f);
  EXPECT_TRUE(user.GetSetting("count", b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(user.GetSetting("count", l));
  // An integer is not widened: the stored 7 gives the 64-bit default -1, though the return value
  // says that the key exists.
  EXPECT_EQ(l, -1);
  EXPECT_TRUE(user.GetSetting("flag", i));
  EXPECT_EQ(i, 3);
  EXPECT_TRUE(user.GetSetting("big", i));
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(user.GetSetting("big", s));
  EXPECT_EQ(s, "");
  user.SetSetting("on", true);
  EXPECT_TRUE(user.GetSetting("on", f));
  // A flag does not count as an integer for the float getter, so true reads as 0 and not as 1.
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(user.HasSetting("on"));
  // The type list is kept in the same store, but it is bookkeeping and must not look like a
  // setting.
  EXPECT_FALSE(user.HasSetting(UserStore::TYPES_KEY));
}

TEST_F(ProfileTest, IncrementAndDecrement) {
  TestUser& user = Boot();
  struct Case {
    const char* what;
    // Without a value the key is absent before the call; in the field after, it means the key must
    // still be absent.
    std::optional<int32_t> stored;
    bool decrement;
    int32_t amount;
    int32_t answer;
    std::optional<int32_t> after;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // An absent key counts as 0. Decrementing 3 by 4 would give -1 and is refused, while an
  // increment may go below zero. Sums are limited to the 32-bit range: 10 minus the lowest value
  // would be 2147483658 and becomes 2147483647.
  const Case cases[] = {
      {"absent plus 5", std::nullopt, false, 5, 5, 5},
      {"3 minus 3 stores 0", 3, true, 3, 0, 0},
      {"3 minus 4 is refused", 3, true, 4, -1, 3},
      {"absent minus 1 is refused", std::nullopt, true, 1, -1, std::nullopt},
      {"absent minus 0 stores 0", std::nullopt, true, 0, 0, 0},
      {"a sum past the top saturates", kMax - 1, false, 5, kMax, kMax},
      {"a difference past the top saturates", 10, true, std::numeric_limits<int32_t>::min(), kMax,
       kMax},
      {"a sum below the bottom saturates", -5, false, std::numeric_limits<int32_t>::min(),
       std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
  };
  for (const auto& c : cases) {
    user.ClearAll();
    if (c.stored) user.SetSetting("k", *c.stored);
    // This frame saves the value set up above and clears the flag, so Changed below reports just
    // the call under test.
    engine->Step();
    const int32_t answer =
        c.decrement ? user.DecrementSetting("k", c.amount) : user.IncrementSetting("k", c.amount);
    EXPECT_EQ(answer, c.answer) << c.what;
    int32_t value = 0;
    EXPECT_EQ(user.GetSetting("k", value), c.after.has_value()) << c.what;
    EXPECT_EQ(value, c.after.value_or(0)) << c.what;
    // An answer of -1 stands for a refusal. None of the cases has -1 as a real result, so the
    // comparison is unambiguous here.
    EXPECT_EQ(user.Changed(), answer != -1) << c.what;
  }
}

TEST_F(ProfileTest, SavedOnceInTheLateStepOfAFrameThatWrote) {
  TestUser& user = Boot();
  for (int i = 0; i < 10; ++i) user.SetSetting("k" + std::to_string(i), i);
  EXPECT_FALSE(Saved());
  engine->Step();
  EXPECT_TRUE(Saved());
  EXPECT_FALSE(user.Changed());

  // Frames that change nothing do not save.
  auto quiet = [&](auto&& call, const char* what) {
    // With the old file gone, any save in the next frame would show by creating it again.
    fs::remove(File());
    call();
    engine->Step();
    EXPECT_FALSE(Saved()) << what;
    EXPECT_FALSE(user.Changed()) << what;
  };
  quiet([] {}, "no call");
  // The key k1 holds 1, so taking 2 away would go below zero and nothing changes.
  quiet([&] { user.DecrementSetting("k1", 2); }, "a refused decrement");
  quiet([&] { EXPECT_FALSE(user.ClearSetting("none")); }, "clearing an absent key");
  quiet([&] { user.ClearAll(); }, "clearing everything");

  // The cleared keys reach the file with the next save.
  user.SetSetting("after", 1);
  // The key was written in this frame and removed again, yet the write still makes the frame save.
  // That save also carries out the earlier ClearAll, which did not cause one itself.
  EXPECT_TRUE(user.ClearSetting("after"));
  engine->Step();
  engine->Step();
  ASSERT_TRUE(Saved());
  EXPECT_EQ(engine::ReadText(File())->find("k1"), std::string::npos);
}

TEST_F(ProfileTest, SaveRunsAfterOtherLateStepsAndEndOfFrameWritesWaitAFrame) {
  TestUser& user = Boot();
  // The writer stores its key during its own late step. Finding it in the file after a single
  // frame proves that the profile saves after that step.
  auto& writer = engine->CreateObject("Writer").AddComponent<LateWriter>();
  writer.user = engine::Ref<TestUser>(user);
  engine->Step();
  ASSERT_TRUE(Saved());
  EXPECT_NE(engine::ReadText(File())->find("late"), std::string::npos);

  // Without this the late step would go on writing each frame and hide whether the end-of-frame
  // write alone leads to a save.
  writer.user = {};
  writer.StartRoutine(LateWriter::WriteAtEndOfFrame(engine::Ref<TestUser>(user)));
  engine->Step();
  EXPECT_EQ(engine::ReadText(File())->find("endOfFrame"), std::string::npos);
  // The write came after this frame's save, so it stays pending and reaches the file in the next
  // frame.
  EXPECT_TRUE(user.Changed());
  engine->Step();
  EXPECT_NE(engine::ReadText(File())->find("endOfFrame"), std::string::npos);
}

TEST_F(ProfileTest, SavedWhenTheApplicationPausesAndQuits) {
  TestUser& user = Boot();
  user.SetSetting("a", 1);
  // False means resuming, which does not save. The pause after it saves within the call, without a
  // frame in between, as an application may get no further frame.
  engine->ApplicationPause(false);
  EXPECT_FALSE(Saved());
  engine->ApplicationPause(true);
  EXPECT_TRUE(Saved());
  // The file from the pause is removed and a new change made, so the file checked below can come
  // just from quitting.
  fs::remove(File());
  user.SetSetting("b", 2);
  engine->ApplicationQuit();
  EXPECT_TRUE(Saved());
}

TEST_F(ProfileTest, AnUnwritableDirectoryKeepsTheProfileInMemoryAndRetries) {
  // A plain file where a parent directory is needed blocks the save for any user; permission bits
  // would not stop root.
  const fs::path blocker = dir / "blocker";
  ASSERT_TRUE(engine::WriteText(blocker, "a file where the directory should be"));
  TestUser& user = Boot(blocker / "data");
  user.SetSetting("gold", 250);
  for (int i = 0; i < 3; ++i) engine->Step();
  EXPECT_EQ(CountLines(LogType::Error, "[UserBase]"), 1);
  // The store reports the run of failed saves once too, not once a frame: the
  // directory, the store and the profile each say it once.
  EXPECT_EQ(CountLines(LogType::Error, "Prefs: the store could not be saved"), 1);
  EXPECT_EQ(CountLines(LogType::Error, ""), 3);
  EXPECT_TRUE(user.Changed());
  int32_t gold = 0;
  EXPECT_TRUE(user.GetSetting("gold", gold));
  EXPECT_EQ(gold, 250);

  // Frames without a change do not try again before the back-off has passed.
  const fs::path file = blocker / "data" / engine::PrefsService::kProfileFile;
  // From here a save could succeed, so the file's absence after the next steps is due to the
  // waiting time alone.
  fs::remove(blocker);
  // Counted at 60 frames a second, this stops 10 frames before a full delay has passed, and the 20
  // frames below then lead beyond it.
  Steps(int(UserStore::FIRST_RETRY_DELAY * 60) - 10);
  EXPECT_TRUE(user.Changed());
  EXPECT_FALSE(fs::exists(file));
  Steps(20);
  EXPECT_FALSE(user.Changed());
  EXPECT_EQ(CountLines(LogType::Info, "[UserBase] The profile is saved again"), 1);
  EXPECT_TRUE(fs::exists(file));

  // A change is tried at once.
  fs::remove_all(blocker);
  ASSERT_TRUE(engine::WriteText(blocker, "blocked again"));
  user.SetSetting("gold", 260);
  engine->Step();
  EXPECT_TRUE(user.Changed());
  // The second report is expected because a save succeeded in between: each run of failures is
  // reported once.
  EXPECT_EQ(CountLines(LogType::Error, "[UserBase]"), 2);
  fs::remove(blocker);
  // The obstacle is gone, but this frame brings no change and the delay is still running, so the
  // profile stays unsaved. The write below tries again at once and succeeds.
  engine->Step();
  EXPECT_TRUE(user.Changed());
  user.SetSetting("gold", 270);
  engine->Step();
  EXPECT_FALSE(user.Changed());
  EXPECT_EQ(CountLines(LogType::Info, "[UserBase] The profile is saved again"), 2);
}

// The type list is written with every save of a store that holds anything, so a store whose
// list is gone has lost it and says so, naming the store; one without flags or 64-bit
// integers reloads quietly.
TEST_F(ProfileTest, AMissingTypeListIsReported) {
  TestUser& plain = Boot();
  plain.SetSetting("gold", 5);
  engine->Step();
  Boot();
  EXPECT_EQ(CountLines(LogType::Error, ""), 0);

  // A flag is stored as an integer and a 64-bit value as text; the list is what tells them from
  // ordinary ones. Here "on" and "big" have lost it.
  ASSERT_TRUE(engine::WriteText(
      File(), R"({"format": 1, "int": {"on": 1}, "string": {"big": "1099511627776"}})"));
  TestUser& user = Boot();
  EXPECT_EQ(CountLines(LogType::Error,
                       "[UserBase] The profile '" + File().native() + "' has no type list"),
            1);
  int32_t on = 0;
  EXPECT_TRUE(user.GetSetting("on", on));
  // Without the list, the stored 1 reads as a plain integer and no longer as a flag.
  EXPECT_EQ(on, 1);
  // Setting the flag again saves the store together with a new list, so the next start has nothing
  // to report.
  user.SetSetting("on", true);
  engine->Step();
  Boot();
  EXPECT_EQ(CountLines(LogType::Error, ""), 0);
}

TEST_F(ProfileTest, ACrashBeforeTheRenameLosesNothing) {
  // 2^40 does not fit in 32 bits, so reading it back needs both the value and its entry in the
  // type list.
  Boot().SetSetting("long", int64_t(1) << 40);
  engine->Step();
  engine.reset();
  // What a save cut short between its temporary write and its rename leaves behind.
  const fs::path leftover = dir / ".profile.prefs.json.tmp-4711";
  ASSERT_TRUE(engine::WriteText(leftover, "{\"format\": 1, \"int\": {\"lo"));
  // Dated two minutes back, so it looks abandoned and not like a write still in progress. The
  // start has to remove it and read the intact file beside it.
  fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::minutes(2));

  TestUser& user = Boot();
  int64_t value = 0;
  EXPECT_TRUE(user.GetSetting("long", value));
  EXPECT_EQ(value, int64_t(1) << 40);
  EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(ProfileTest, UnreadableStoresAndTypesStartFromWhatCanBeTrusted) {
  ASSERT_TRUE(engine::WriteText(File(), "not json"));
  TestUser& fresh = Boot();
  EXPECT_FALSE(fresh.HasSetting("anything"));
  // The unreadable text is kept under another name, so the next save does not destroy it.
  EXPECT_EQ(*engine::ReadText(dir / "profile.prefs.json.corrupt"), "not json");
  EXPECT_GE(CountLines(LogType::Error, "is lost"), 1);

  // A type list that disagrees with the stored values: each entry reads as it is stored.
  ASSERT_TRUE(engine::WriteText(File(), R"({"format": 1, "int": {"flag": 5, "ok": 1}, "float": {},
                 "string": {"long": "12x", "UserBase.Types":
                 "{\"flag\":\"flag\",\"long\":\"long\",\"ok\":\"flag\",\"gone\":\"long\"}"}})"));
  TestUser& user = Boot();
  // The list calls "flag" a flag, but 5 is neither 0 nor 1, so it reads as an integer. It calls
  // "long" a 64-bit value, but "12x" is no number, so it stays text. The entry for "ok" fits its 1
  // and is kept: one bad entry does not spoil the others.
  EXPECT_EQ(CountLines(LogType::Error, "[UserBase] The profile key 'flag'"), 1);
  EXPECT_EQ(CountLines(LogType::Error, "[UserBase] The profile key 'long'"), 1);
  int32_t i = 0;
  std::string s;
  bool b = false;
  EXPECT_TRUE(user.GetSetting("flag", i));
  EXPECT_EQ(i, 5);
  EXPECT_TRUE(user.GetSetting("long", s));
  EXPECT_EQ(s, "12x");
  EXPECT_TRUE(user.GetSetting("ok", b));
  EXPECT_TRUE(b);

  // Here the list itself is broken JSON. It is reported once, and the plain integer beside it is
  // still readable.
  ASSERT_TRUE(engine::WriteText(
      File(), R"({"format": 1, "string": {"UserBase.Types": "{broken"}, "int": {"a": 1}})"));
  TestUser& again = Boot();
  EXPECT_EQ(CountLines(LogType::Error, "[UserBase] The profile's type list cannot be read"), 1);
  EXPECT_TRUE(again.GetSetting("a", i));
  EXPECT_EQ(i, 1);
}

TEST_F(ProfileTest, ADuplicateNeverTouchesTheStore) {
  TestUser& user = Boot();
  user.SetSetting("gold", 10);
  engine->Step();
  // Removed so that a save caused by the duplicate would show as a new file.
  fs::remove(File());

  TestUser& duplicate = engine->CreateObject("Second").AddComponent<TestUser>();
  EXPECT_EQ(CountLines(LogType::Warning, "DEFINED"), 1);
  duplicate.SetSetting("gold", 99);
  duplicate.IncrementSetting("gold", 1);
  duplicate.ClearAll();
  int32_t gold = -1;
  // The duplicate does not even see the stored 10, and its writes leave no pending save. The first
  // object still reads 10 afterwards, so neither the 99, the increment nor ClearAll reached the
  // store.
  EXPECT_FALSE(duplicate.GetSetting("gold", gold));
  EXPECT_FALSE(duplicate.Changed());
  engine->Step();
  EXPECT_FALSE(Saved());
  EXPECT_TRUE(user.GetSetting("gold", gold));
  EXPECT_EQ(gold, 10);
}

TEST(ProfileColours, TextForm) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each part is limited to 0 to 1, multiplied by 255 and rounded: 0.002 gives 0.51 and so 1,
  // 0.998 gives 254.49 and so 254. NaN has no place in that range and becomes 0.
  const std::pair<Color, const char*> written[] = {
      {Color::White(), "RGBA(255, 255, 255, 255)"},
      {Color(0.5f, 0.5f, 0.5f, 0.5f), "RGBA(128, 128, 128, 128)"},
      {Color(-1.0f, 2.0f, nan, 0.0f), "RGBA(0, 255, 0, 0)"},
      {Color(1 / 255.0f, 0.002f, 0.998f, 1.0f), "RGBA(1, 1, 254, 255)"},
  };
  for (const auto& [colour, text] : written) EXPECT_EQ(UserStore::ColorToString(colour), text);

  // Of 256 the low byte is 0, and of 511 and -1 it is 255, which reads as 1.0. Text with fewer
  // than three numbers, an empty part or a number too large to read gives white as a whole, not a
  // partly read colour.
  const std::pair<const char*, Color> read[] = {
      {"RGBA(255, 0, 51, 0)", Color(1.0f, 0.0f, 0.2f, 1.0f)},    // the alpha is not read
      {"RGBA(256, 511, -1, 9)", Color(0.0f, 1.0f, 1.0f, 1.0f)},  // the low 8 bits
      {"RGBA(1, x)", Color::White()},
      {"RGBA(1, 2)", Color::White()},
      {"RGBA(1,, 2)", Color::White()},
      {"99999999999", Color::White()},
      {"RGBA(99999999999, 0, 0)", Color::White()},
      {"", Color::White()},
  };
  for (const auto& [text, colour] : read) EXPECT_EQ(UserStore::StringToColor(text), colour) << text;
}

TEST_F(ProfileTest, AColourKeyReadsWhateverTextItHolds) {
  TestUser& user = Boot();
  // Stored as ordinary text, since colours have no type of their own to check. The read returns
  // true because the key exists, and white because its text is no colour.
  user.SetSetting("c", "RGBA(1, x)");
  Color c;
  EXPECT_TRUE(user.GetSetting("c", c));
  EXPECT_EQ(c, Color::White());
}

}  // namespace
