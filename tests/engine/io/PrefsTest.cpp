/*
 * Runs preference stores and the service that hands them out against real files in a temporary
 * directory. The fixture sets an engine up on that directory and collects its log lines; a restart
 * ends the engine, which saves what has changed, and a new one then reads the files afresh. The
 * tests cover round trips, change tracking, damaged, unopenable and leftover files, access rights
 * and saves cut short by a kill. They call Linux directly for capabilities, umask, fork and
 * signals.
 */
#include "engine/io/Prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <thread>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/io/Md5.h"
#include "engine/io/SecureRandom.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int32_t, float, std::string>;

// A fresh directory per test and an engine that can be torn down and made again on it.
class PrefsTest : public ::testing::Test {
 protected:
  // The random name keeps parallel runs apart. create_directory returns false for a directory that
  // is already there, so the assertion also proves that this one is new.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("pelk-prefs-" + ToHex(SecureRandomBytes(8).value()));
    ASSERT_TRUE(fs::create_directory(root_));
    Start();
  }

  // The engine has to go first, since its end can still write changed stores into root_. With an
  // error_code a failed removal does not throw.
  void TearDown() override {
    engine_.reset();
    std::error_code error;
    fs::remove_all(root_, error);
  }

  // Subscribes before the directory is set, so that what the stores log later lands in lines_. The
  // directory must be set before a store is opened, because it is fixed from then on.
  void Start() {
    engine_.emplace();
    engine_->Logs().Subscribe([this](const LogLine& line) { lines_.push_back(line); });
    Service().SetDataDirectory(root_);
  }

  // The old engine must be gone before the new one starts, so that its last save is on disk. Fetch
  // stores again through Service() afterwards; lines_ is not cleared and spans both engines.
  void Restart() {
    engine_.reset();
    Start();
  }

  PrefsService& Service() { return engine_->Service<PrefsService>(); }
  fs::path DevicePath() const { return root_ / PrefsService::kDeviceFile; }

  void Plant(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // Leaves warnings out; tests that care about them look at lines_ itself.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& line : lines_)
      if (line.type == LogType::Error) errors.push_back(line.text);
    return errors;
  }

  fs::path root_;
  std::optional<Engine> engine_;
  // Declared after engine_ and so destroyed before it. The log subscriber writes here, which is
  // why TearDown resets the engine explicitly.
  std::vector<LogLine> lines_;
};

// A variant holds one alternative at a time, so exactly one of the three setters runs.
void Set(Prefs& prefs, const std::string& key, const Value& value) {
  if (auto* i = std::get_if<int32_t>(&value)) prefs.SetInt(key, *i);
  if (auto* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
  if (auto* s = std::get_if<std::string>(&value)) prefs.SetString(key, *s);
}

// Reads back through the getter of the value's type; floats compare by bits (NaN by kind).
void ExpectHolds(const Prefs& prefs, const std::string& key, const Value& value) {
  SCOPED_TRACE("key '" + key + "'");
  EXPECT_TRUE(prefs.HasKey(key));
  if (auto* i = std::get_if<int32_t>(&value)) {
    // The fallbacks -7 and "?" are values no caller stores, so a getter that misses the key cannot
    // pass by chance.
    EXPECT_EQ(prefs.GetInt(key, -7), *i);
  }
  if (auto* s = std::get_if<std::string>(&value)) {
    EXPECT_EQ(prefs.GetString(key, "?"), *s);
  }
  if (auto* f = std::get_if<float>(&value)) {
    const float got = prefs.GetFloat(key, -7);
    // A NaN is unequal even to itself, so only its kind is checked. The bit comparison below tells
    // -0.0 from 0.0, which == would not.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(*f)) << got;
    }
  }
}

TEST_F(PrefsTest, EveryTypeReadsBackAfterARestart) {
  using F = std::numeric_limits<float>;
  // Infinities and NaN have no number form in JSON, and values such as a third or the smallest
  // subnormal need enough digits to return to the same bits. The empty key and the text with a NUL
  // inside must not be taken for a missing key or a shorter text.
  const std::pair<std::string, Value> cases[] = {
      {"zero", int32_t(0)},
      {"int min", std::numeric_limits<int32_t>::min()},
      {"int max", std::numeric_limits<int32_t>::max()},
      {"tenth", 0.1f},
      {"negative zero", -0.0f},
      {"smallest subnormal", F::denorm_min()},
      {"smallest normal", -F::min()},
      {"largest", F::max()},
      {"third", 1.0f / 3.0f},
      {"whole", 250.0f},
      {"large", 1e20f},
      {"fifteen digits", 1e15f},
      {"sixteen digits", 1e16f},
      {"small", 1.5e-7f},
      {"ten thousandth", -1e-4f},
      {"fraction", 123456.7f},
      {"infinity", F::infinity()},
      {"minus infinity", -F::infinity()},
      {"not a number", F::quiet_NaN()},
      {"empty text", std::string()},
      {"unicode text", std::string("Gr\xC3\xBC\xC3\x9F"
                                   "e \xF0\x9F\x98\x80 \"q\" \\ \n\t\x01")},
      {"nul inside", std::string("a\0b", 3)},
      {"", std::string("the empty key")},
      {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xF0\x9F\x94\x91 \"/\\", int32_t(42)},
  };
  Prefs& device = Service().Device();
  for (const auto& [key, value] : cases) Set(device, key, value);
  EXPECT_TRUE(device.Dirty());
  ASSERT_TRUE(device.Save());
  EXPECT_FALSE(device.Dirty());
  // The file is written as the JSON library writes the same document.
  const std::optional<std::string> text = ReadText(DevicePath());
  ASSERT_TRUE(text);
  // ordered_json keeps the members in file order; the plain json type would sort them and could
  // differ for that reason alone.
  EXPECT_EQ(*text, nlohmann::ordered_json::parse(*text).dump(2) + "\n");

  Restart();
  // The store is fetched anew because Restart destroyed the engine that the reference above came
  // from.
  for (const auto& [key, value] : cases) ExpectHolds(Service().Device(), key, value);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsTest, ChangesAreSavedWhenTheEngineGoesAndStoresStayApart) {
  Service().Device().SetString("Shared", "device");
  Service().Profile().SetInt("Shared", 5);
  // No Save has been called: the values reach the files because ending the engine saves its
  // changed stores.
  Restart();
  EXPECT_EQ(Service().Device().GetString("Shared"), "device");
  EXPECT_FALSE(Service().Device().HasKey("Other"));
  EXPECT_EQ(Service().Profile().GetInt("Shared"), 5);
  // The profile holds an int under this name, so the text getter answers its default and not the
  // text the device store has there.
  EXPECT_EQ(Service().Profile().GetString("Shared", "none"), "none");
  EXPECT_TRUE(FileExists(root_ / "device.prefs.json"));
  EXPECT_TRUE(FileExists(root_ / "profile.prefs.json"));
}

TEST_F(PrefsTest, AKeyHasOneTypeAndOtherGettersAnswerTheDefault) {
  struct Case {
    const char* name;
    std::vector<Value> sets;  // applied in order to key "k"
    int32_t intValue;
    float floatValue;
    std::string stringValue;
  };
  // Ints can be read as floats but not the other way round: 2.5 read as an int gives the default
  // -1. 16777217 is 2^24 + 1, the first whole number a float cannot hold, and reads as 16777216.
  const Case cases[] = {
      {"missing", {}, -1, -1.5f, "default"},
      {"int", {int32_t(7)}, 7, 7.0f, "default"},
      {"large int read as float", {int32_t(16777217)}, 16777217, 16777216.0f, "default"},
      {"float", {2.5f}, -1, 2.5f, "default"},
      {"string", {std::string("x")}, -1, -1.5f, "x"},
      {"int replaced by string", {int32_t(7), std::string("x")}, -1, -1.5f, "x"},
      {"string replaced by float", {std::string("x"), 1.5f}, -1, 1.5f, "default"},
      {"float replaced by int", {1.5f, int32_t(3)}, 3, 3.0f, "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = root_ / (std::string(c.name) + ".json");
    {
      // The inner scope ends the writing store before another one opens the same path.
      Prefs prefs(path);
      for (const Value& v : c.sets) Set(prefs, "k", v);
      prefs.Save();
    }
    for (int pass = 0; pass < 2; ++pass) {  // in memory, then from the file
      SCOPED_TRACE(pass == 0 ? "saved" : "reloaded");
      Prefs prefs(path);
      EXPECT_EQ(prefs.HasKey("k"), !c.sets.empty());
      EXPECT_EQ(prefs.GetInt("k", -1), c.intValue);
      EXPECT_EQ(prefs.GetFloat("k", -1.5f), c.floatValue);
      EXPECT_EQ(prefs.GetString("k", "default"), c.stringValue);
    }
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsTest, DeleteAndDirtyTracking) {
  Prefs& device = Service().Device();
  EXPECT_FALSE(device.Dirty());
  // Deleting what is not there is no change, so the store stays clean and Save succeeds without
  // making a file.
  device.DeleteKey("absent");
  device.DeleteAll();
  EXPECT_FALSE(device.Dirty());
  EXPECT_TRUE(device.Save());
  EXPECT_FALSE(FileExists(DevicePath())) << "nothing to write";

  device.SetInt("a", 1);
  device.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  device.SetString("s", "x");
  ASSERT_TRUE(device.Save());
  device.SetInt("a", 1);
  // NaN needs care here: a setter that compared old and new with == would find them different and
  // mark the store dirty.
  device.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  device.SetString("s", "x");
  EXPECT_FALSE(device.Dirty()) << "same values change nothing";

  // The revision moves with the entries only: not with reads, same values, absent keys or
  // saves.
  const uint64_t revision = device.Revision();
  EXPECT_NE(revision, 0u);
  (void)device.GetInt("a");
  device.SetInt("a", 1);
  device.DeleteKey("absent");
  EXPECT_TRUE(device.Save());
  EXPECT_EQ(device.Revision(), revision);
  uint64_t last = revision;
  // Setting "a" to the float 2 right after the int 2 must count as a change, because the type
  // belongs to the entry as much as the number does. The lambdas capture nothing and so convert to
  // plain function pointers.
  for (auto change : std::initializer_list<void (*)(Prefs&)>{
           [](Prefs& p) { p.SetInt("a", 2); }, [](Prefs& p) { p.SetFloat("a", 2); },
           [](Prefs& p) { p.SetString("t", "y"); }, [](Prefs& p) { p.DeleteKey("t"); }}) {
    change(device);
    EXPECT_NE(device.Revision(), last);
    last = device.Revision();
  }
  // Leaves the store clean again, so that the Save after the file is replaced has nothing to
  // write.
  device.SetInt("a", 1);
  ASSERT_TRUE(device.Save());

  // Nothing changed, so Save must not touch the file.
  Plant(DevicePath(), "planted");
  EXPECT_TRUE(device.Save());
  EXPECT_EQ(ReadText(DevicePath()), "planted");

  device.DeleteKey("a");
  EXPECT_TRUE(device.Dirty());
  EXPECT_FALSE(device.HasKey("a"));
  ASSERT_TRUE(device.Save());
  // Taken after the save, so the difference seen below can come only from DeleteAll. That deletion
  // is not saved by hand either; Restart has to write it.
  last = device.Revision();
  device.DeleteAll();
  EXPECT_FALSE(device.HasKey("s"));
  EXPECT_NE(device.Revision(), last);
  Restart();
  EXPECT_FALSE(Service().Device().HasKey("s"));
  EXPECT_FALSE(Service().Device().HasKey("nan"));
}

TEST_F(PrefsTest, LargeTextRoundTrips) {
  std::string big;
  big.reserve(5 << 20);
  const std::string fragments[] = {"plain ascii ", "\"quotes\" and \\ ",
                                   "\xE2\x82\xAC", "\xF0\x9F\x9A\x82",
                                   "\n\t",         "{\"json\": [1, 2]}"};
  // The index moves on by one each step and by two at every third: 0, 1, 2, 4 and so on.
  // Multi-byte characters and escapes thus get changing neighbours and offsets until the text
  // reaches 5 MiB.
  for (size_t i = 0; big.size() < (5u << 20); ++i) big += fragments[(i * 7 + i / 3) % 6];
  Service().Device().SetString("Catalogue", big);
  ASSERT_TRUE(Service().Device().Save());
  Restart();
  // Compared with == inside EXPECT_TRUE so that a failure does not print megabytes of text.
  EXPECT_TRUE(Service().Device().GetString("Catalogue") == big);
}

TEST_F(PrefsTest, InvalidUtf8IsReplacedWithAWarning) {
  Prefs& device = Service().Device();
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  device.SetString("k",
                   "a\xFF"
                   "b");
  ASSERT_TRUE(device.Save());
  Restart();
  // The bad byte comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD, with
  // its neighbours untouched.
  EXPECT_EQ(Service().Device().GetString("k"),
            "a\xEF\xBF\xBD"
            "b");
  // lines_ covers both engines, so the one warning also shows that the replaced text loads again
  // without another.
  EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                          [](const LogLine& l) { return l.type == LogType::Warning; }),
            1);
}

TEST_F(PrefsTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
  const std::string valid = R"({"format": 1, "int": {"Coins": 250}, "string": {"a": "b"}})";
  // Each text breaks one rule of the format. 4294967296 is 2^32 and would wrap to 0 in 32 bits;
  // 1e300 fits a double but not a float, and 1e400 fits neither. The explicit length 11 keeps the
  // bytes after the NUL in the first case.
  const std::pair<const char*, std::string> cases[] = {
      {"garbage bytes", std::string("\xFF\xFE\x00\x01garbage", 11)},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"empty file", ""},
      {"not an object", "[1, 2, 3]"},
      {"no format", R"({"int": {"a": 1}})"},
      {"newer format", R"({"format": 2, "int": {"a": 1}})"},
      {"section not an object", R"({"format": 1, "int": [1]})"},
      {"text in the int section", R"({"format": 1, "int": {"a": "1"}})"},
      {"int out of range", R"({"format": 1, "int": {"a": 4294967296}})"},
      {"fraction in the int section", R"({"format": 1, "int": {"a": 1.5}})"},
      {"float out of range", R"({"format": 1, "float": {"a": 1e300}})"},
      {"unknown float word", R"({"format": 1, "float": {"a": "nan"}})"},
      {"number in the string section", R"({"format": 1, "string": {"a": 1}})"},
      {"key with two types", R"({"format": 1, "int": {"a": 1}, "string": {"a": "b"}})"},
      {"unknown member", R"({"format": 1, "bool": {}})"},
      {"number beyond the double range", R"({"format": 1, "float": {"a": 1e400}})"},
      {"good data, a NUL and junk", std::string(valid + '\0' + "junk")},
      {"bytes after the document", valid + " {}"},
      {"nested too deep",
       R"({"format": 1, "x": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}"},
  };
  for (const auto& [name, contents] : cases) {
    SCOPED_TRACE(name);
    std::error_code error;
    // Both names are cleared for each case. A leftover .corrupt file would push the next one to a
    // numbered name, and the check of the plain name would fail.
    fs::remove_all(DevicePath(), error);
    fs::remove_all(DevicePath().native() + ".corrupt", error);
    lines_.clear();
    Plant(DevicePath(), contents);

    // Made directly on the path rather than through the service, so each case gets a new store
    // without an engine restart. Its error still reaches lines_.
    Prefs prefs(DevicePath());
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("Coins"));
    EXPECT_FALSE(prefs.Dirty());
    const fs::path aside = DevicePath().native() + ".corrupt";
    // One error has to name both the file and the place it went to, so that the player can find
    // the data again.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(DevicePath().native()), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find(aside.native()), std::string::npos) << Errors()[0];
    // The bytes must survive exactly, and the original name must be free: the file is moved, not
    // copied.
    EXPECT_EQ(ReadText(aside), contents);
    EXPECT_FALSE(fs::exists(DevicePath()));

    // The emptied store stays usable, and its save puts a good file back under the original name.
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Prefs(DevicePath()).GetInt("a"), 1);
  }
}

TEST_F(PrefsTest, EarlierCorruptFilesAreKept) {
  Plant(DevicePath().native() + ".corrupt", "first");
  Plant(DevicePath().native() + ".corrupt.1", "second");
  Plant(DevicePath(), "third");
  // Using the store makes it read the file. The plain name and .1 are taken, so this one has to go
  // to .2 without touching either.
  EXPECT_FALSE(Service().Device().HasKey("x"));
  EXPECT_EQ(ReadText(DevicePath().native() + ".corrupt"), "first");
  EXPECT_EQ(ReadText(DevicePath().native() + ".corrupt.1"), "second");
  EXPECT_EQ(ReadText(DevicePath().native() + ".corrupt.2"), "third");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(".corrupt.2"), std::string::npos) << Errors()[0];
}

// A young temporary file may be another process's save in flight; an old one is a leftover.
TEST_F(PrefsTest, MissingFileIsQuietAndOnlyStaleTemporariesAreRemoved) {
  EXPECT_FALSE(Service().Profile().HasKey("x"));
  const fs::path stale = root_ / ".device.prefs.json.tmp-0123456789ab";
  const fs::path fresh = root_ / ".device.prefs.json.tmp-ba9876543210";
  const fs::path elder = root_ / ".device.prefs.json.tmp-aaaaaaaaaaaa";
  Plant(stale, R"({"format": 1, "int": {"half)");
  Plant(fresh, R"({"format": 1, "int": {"in flight)");
  Plant(elder, "");
  const auto now = fs::file_time_type::clock::now();
  // The ages lie on both sides of the limit: 61 seconds is stale, 30 seconds is not. The third
  // file, 400 days old and empty, must go as well.
  fs::last_write_time(stale, now - std::chrono::seconds(61));
  fs::last_write_time(fresh, now - std::chrono::seconds(30));
  fs::last_write_time(elder, now - std::chrono::hours(24 * 400));
  // Planted along with the temporaries before the device store is first asked for, since opening
  // it is what clears them.
  Plant(DevicePath(), R"({"format": 1, "int": {"x": 3}})");
  EXPECT_EQ(Service().Device().GetInt("x"), 3);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(elder));
  EXPECT_TRUE(fs::exists(fresh));
  // Warnings count here too: neither the missing profile file nor the removal of leftovers may log
  // a line.
  EXPECT_TRUE(lines_.empty());
}

// Root reads every file whatever its permissions; to meet a real permission denial the test
// thread gives up the capabilities that override file permissions for a while.
class WithoutFileOverride {
 public:
  WithoutFileOverride() {
    // Another user is normally bound by file permissions already, so nothing is dropped and the
    // destructor has nothing to restore.
    if (geteuid() != 0) return;
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    // A pid of 0 means the calling thread, so other threads keep their rights.
    header_.pid = 0;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    // Version 3 of the interface splits the 64-bit sets over two structures. Both capabilities
    // cleared below have numbers under 32 and so sit in the first.
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    // Only the effective set shrinks. The permitted set keeps both capabilities, without which the
    // destructor could not raise them again.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  // A copy would restore the capabilities a second time, at the end of its own life.
  WithoutFileOverride(const WithoutFileOverride&) = delete;
  WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;
  ~WithoutFileOverride() {
    // Without a successful drop, saved_ may still be all zeros, and applying that would take every
    // capability away.
    if (dropped_) syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

// Such a store is not lost: the game runs on an empty store in memory and never saves over
// the file, also when the engine goes.
TEST_F(PrefsTest, AStoreThatCannotBeOpenedIsLeftAsItIs) {
  const std::string saved = R"({"format": 1, "int": {"Coins": 250}})";
  const char* cases[] = {"no permission", "directory", "link loop"};
  for (const char* name : cases) {
    SCOPED_TRACE(name);
    const std::string_view kind = name;
    // Each case needs a new engine: the previous one ended its own inside the loop, and an open
    // store keeps what it learned about its file.
    Restart();
    std::error_code error;
    fs::remove_all(DevicePath(), error);
    if (kind == "no permission") {
      Plant(DevicePath(), saved);
      fs::permissions(DevicePath(), fs::perms::none);
    } else if (kind == "directory") {
      // The inner directory makes the path non-empty, so that a store which replaced or removed it
      // would be noticed below.
      fs::create_directories(DevicePath() / "inside");
    } else {
      // The link points to itself, so opening it fails however often it is followed.
      fs::create_symlink(DevicePath(), DevicePath());
    }
    lines_.clear();
    {
      // The scope covers everything up to the end of the engine, so the last automatic save meets
      // the same denial. The rights are back before the files are inspected.
      WithoutFileOverride noOverride;
      if (kind == "no permission") {
        // Probes whether the denial is real. If the file opens anyway, the case proves nothing and
        // is reported as a failure instead of passing.
        const int fd = open(DevicePath().c_str(), O_RDONLY);
        if (fd >= 0) {
          close(fd);
          ADD_FAILURE() << "a permission denial cannot be made here";
          continue;
        }
      }
      Prefs& prefs = Service().Device();
      EXPECT_FALSE(prefs.HasKey("Coins"));
      ASSERT_EQ(Errors().size(), 1u);
      EXPECT_NE(Errors()[0].find("'" + DevicePath().native() + "' cannot be opened"),
                std::string::npos)
          << Errors()[0];
      prefs.SetInt("Coins", 1);
      EXPECT_EQ(prefs.GetInt("Coins"), 1);
      EXPECT_FALSE(prefs.Save());
      EXPECT_FALSE(prefs.Save());
      // One error for opening and one for saving: the second failed Save returns false but does
      // not log again.
      EXPECT_EQ(Errors().size(), 2u);
      engine_.reset();
    }
    // symlink_status looks at the entry itself, so even a looping link that had been moved aside
    // would be found.
    EXPECT_FALSE(fs::exists(fs::symlink_status(DevicePath().native() + ".corrupt")));
    if (kind == "no permission") {
      // The test's own read needs this right back when it does not run as root.
      fs::permissions(DevicePath(), fs::perms::owner_read);
      EXPECT_EQ(ReadText(DevicePath()), saved);
    } else if (kind == "directory") {
      EXPECT_TRUE(DirectoryExists(DevicePath() / "inside"));
    } else {
      EXPECT_TRUE(fs::is_symlink(DevicePath()));
    }
    // The original must be the only entry, which rules out temporary files as well as copies moved
    // aside.
    for (const auto& entry : fs::directory_iterator(root_))
      EXPECT_EQ(entry.path().filename(), "device.prefs.json") << "left behind";
  }
}

// The profile holds purchases and identifiers.
TEST_F(PrefsTest, OnlyThePlayerCanReadTheStoresWhateverTheUmask) {
  // Under this umask, default creation would give 0755 and 0644, so the narrower modes checked
  // below must come from the store code. It has to be set before the directories and files are
  // made.
  const mode_t old = umask(0022);
  engine_.reset();
  // Start is not used, because it would set the data directory to root_, which exists already.
  // Here the service must create both levels itself.
  engine_.emplace();
  const fs::path data = root_ / "share" / "pelk";
  Service().SetDataDirectory(data);
  Service().Profile().SetInt("Coins", 1);
  Service().Device().SetInt("HasLoadedBefore", 1);
  EXPECT_TRUE(Service().SaveAll());
  // A store written before, under wider rights, is narrowed with its next save.
  const fs::path older = root_ / "older.prefs.json";
  Plant(older, R"({"format": 1})");
  fs::permissions(older, fs::perms(0644));
  Prefs olderPrefs(older);
  olderPrefs.SetInt("a", 1);
  EXPECT_TRUE(olderPrefs.Save());
  // The umask belongs to the whole process, so it is put back before the checks.
  umask(old);

  const auto mode = [](const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // The mask keeps the permission bits and the setuid, setgid and sticky bits, and drops the
    // file type.
    return info.st_mode & 07777;
  };
  // The parent made on the way must be as narrow as the data directory itself.
  EXPECT_EQ(mode(root_ / "share"), 0700u);
  EXPECT_EQ(mode(data), 0700u);
  EXPECT_EQ(mode(data / PrefsService::kProfileFile), 0600u);
  EXPECT_EQ(mode(data / PrefsService::kDeviceFile), 0600u);
  EXPECT_EQ(mode(older), 0600u);
}

TEST_F(PrefsTest, DataDirectoryIsMadeAndFixedOnceAStoreIsOpen) {
  engine_.reset();
  // Start would already have chosen root_, so the engine and its log subscription are set up by
  // hand.
  engine_.emplace();
  engine_->Logs().Subscribe([this](const LogLine& line) { lines_.push_back(line); });
  const fs::path nested = root_ / "a" / "b";
  Service().SetDataDirectory(nested);
  // Opening a store is what creates the missing directories and fixes the location.
  Service().Profile();
  EXPECT_TRUE(DirectoryExists(nested));
  Service().SetDataDirectory(root_ / "elsewhere");
  EXPECT_EQ(Service().DataDirectory(), nested);
  // The device store is opened only after the refused change and must still land beside the
  // profile.
  EXPECT_EQ(Service().Device().Path(), nested / "device.prefs.json");
  EXPECT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0].type, LogType::Warning);
}

// A child saves two alternating contents as fast as it can and is killed at some point; the
// file must hold one of them whole. The contents are small so that most of a save is the
// writing itself, where a kill does harm.
TEST_F(PrefsTest, AKilledSaveLeavesOneCompleteContent) {
  // Length and letter both differ, so a cut or mixed payload matches neither text. The tag saved
  // with it tells which one belongs there.
  const std::string texts[] = {std::string(3000, 'a'), std::string(2000, 'b')};
  {
    // Puts a complete file in place first, so a child killed before its first save still leaves
    // something valid to read.
    Prefs prefs(DevicePath());
    prefs.SetString("payload", texts[0]);
    prefs.SetInt("tag", 0);
    ASSERT_TRUE(prefs.Save());
  }
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test framework or run the fixture's teardown on the
    // shared directory. It leaves this block only through _exit or a signal.
    if (child == 0) {
      alarm(10);  // never outlive a parent that failed to kill
      Prefs prefs(DevicePath());
      const char go = 1;
      // Sent once the store is made, so the parent's delay starts close to the save loop and not
      // at the fork.
      if (write(ready[1], &go, 1) != 1) _exit(1);
      // Alternating the content keeps the store changing; with equal values Save would have
      // nothing to write.
      for (int32_t n = 1;; ++n) {
        prefs.SetString("payload", texts[n % 2]);
        prefs.SetInt("tag", n % 2);
        prefs.Save();
      }
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking for good.
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    // The delay grows from 1 ms in round 0 to 8.7 ms in round 11, so the kills fall at different
    // points of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + 700 * round));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting ensures that the child is gone before the file is read. The status must show
    // SIGKILL, since SIGALRM would mean the alarm ended it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    lines_.clear();
    Prefs prefs(DevicePath());
    const int32_t tag = prefs.GetInt("tag", -1);
    // An assertion, because the tag indexes texts below; -1 would mean that the file had no tag.
    ASSERT_TRUE(tag == 0 || tag == 1) << tag;
    EXPECT_TRUE(prefs.GetString("payload") == texts[tag]);
    EXPECT_TRUE(Errors().empty());
    // A killed save may leave its temporary file; it is young, so it stays until it is stale.
    for (const auto& entry : fs::directory_iterator(root_)) {
      const std::string file = entry.path().filename().native();
      EXPECT_TRUE(file == "device.prefs.json" || file.starts_with(".device.prefs.json.tmp-"))
          << file << " left behind";
    }
  }
}

}  // namespace
}  // namespace engine
