/*
 * Exercises the file helpers on a real file system, inside a random directory made for each test.
 * Starting files are planted with plain streams and results are often checked with
 * std::filesystem, so a fault in one helper is less likely to hide behind another. Failures are
 * expected as false or nullopt, not as exceptions. The last part swaps environment variables to
 * check where the data directory is placed.
 */
#include "engine/io/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "engine/io/Md5.h"
#include "engine/io/SecureRandom.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh directory of its own, removed afterwards.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Eight random bytes give 16 hex digits, which keeps parallel runs apart. create_directory
    // answers false for a directory that already exists, so a clash stops the test.
    root_ = fs::temp_directory_path() / ("pelk-files-" + ToHex(SecureRandomBytes(8).value()));
    ASSERT_TRUE(fs::create_directory(root_));
  }

  void TearDown() override {
    std::error_code error;
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    fs::remove_all(root_, error);
  }

  // Writes without going through the code under test.
  void Plant(const fs::path& path, std::string_view text) {
    // Binary mode keeps bytes as given, and the temporary stream closes at the end of the
    // statement, so the content is on disk before the next call reads it.
    std::ofstream(path, std::ios::binary) << text;
  }

  // Directory order is unspecified, so a caller expecting several names would have to sort them
  // first.
  std::vector<std::string> Entries(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path root_;
};

TEST_F(FilesTest, WriteThenReadRoundTrips) {
  constexpr char kText[] = "line one\r\nnul \0 inside\n\xF0\x9F\x98\x80";
  // The length is passed because the text holds a NUL, where a plain C string would end. The -1
  // drops the closing terminator.
  const std::string text(kText, sizeof(kText) - 1);
  // Neither a nor b exists yet, so writing has to make the parent directories.
  const fs::path path = root_ / "a" / "b" / "text.txt";
  ASSERT_TRUE(WriteText(path, text));
  EXPECT_EQ(ReadText(path), text);

  std::vector<uint8_t> bytes = SecureRandomBytes(200000).value();
  ASSERT_TRUE(WriteBytes(root_ / "blob.bin", bytes));
  EXPECT_EQ(ReadBytes(root_ / "blob.bin"), bytes);
}

TEST_F(FilesTest, ReadsWhatAPipeGivesWhateverItsLength) {
  // A pipe has no size to read ahead of: the buffer grows as it fills.
  const fs::path fifo = root_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // This is more than a Linux pipe holds by default, so the text arrives in several pieces.
  const std::string text(300000, 'x');
  // Opening a pipe for writing blocks until someone opens it for reading. On one thread the test
  // would wait for itself for ever.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << text; });
  const std::optional<std::string> read = ReadText(fifo);
  // The join comes before any ASSERT: leaving the function with a thread still joinable would end
  // the whole process.
  writer.join();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), text.size());
  EXPECT_EQ(*read, text);
}

TEST_F(FilesTest, WriteReplacesTheTargetAndLeavesNoTemporaryFile) {
  const fs::path path = root_ / "save.json";
  // The old content is longer than the new, so a write that failed to cut the file would leave a
  // visible tail.
  Plant(path, "a much longer old content");
  // Owner-only permissions are narrower than the usual default, so a replacement file that did not
  // take them over would show.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

  ASSERT_TRUE(WriteText(path, "new"));
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, WriteFailsCleanly) {
  Plant(root_ / "file", "x");
  fs::create_directory(root_ / "dir");
  // The last path ends in a separator, so its file name is empty although its directory exists.
  const fs::path cases[] = {
      root_ / "dir",             // target is a directory
      root_ / "file" / "child",  // parent is a file
      root_ / "dir" / "",        // no file name
  };
  for (const fs::path& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(WriteText(path, "x"));
    EXPECT_FALSE(WriteBytes(path, std::vector<uint8_t>{1, 2}));
  }
  // A failed write must leave nothing half-made in the directory and must not touch the file that
  // stood in the way.
  EXPECT_TRUE(Entries(root_ / "dir").empty());
  EXPECT_EQ(ReadText(root_ / "file"), "x");
}

// A newline ends a line and takes one CR before it along: "a\r\r\n" gives "a\r". A CR elsewhere is
// kept. The last newline opens no further line, so "one\n" is one line but "one\n\n" is two.
TEST_F(FilesTest, ReadLinesSplitsOnNewlines) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\ntwo", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"one\n\n", {"one", ""}},
      {"\n\none", {"", "", "one"}},
      {"a\rb\n", {"a\rb"}},
      {"a\r\r\n", {"a\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    Plant(root_ / "lines.txt", c.text);
    EXPECT_EQ(ReadLines(root_ / "lines.txt"), c.lines);
  }
}

// Failure is nullopt, so a caller can tell a missing file from an empty one, which gives an empty
// list of lines. A directory counts as a failure too.
TEST_F(FilesTest, ReadsOfMissingFilesOrDirectoriesFail) {
  for (const fs::path& path : {root_ / "missing.txt", root_}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReadText(path), std::nullopt);
    EXPECT_EQ(ReadBytes(path), std::nullopt);
    EXPECT_EQ(ReadLines(path), std::nullopt);
  }
}

// A link is judged by what it points to. A path that runs through a file is simply absent, not an
// error.
TEST_F(FilesTest, ExistsTellsFilesFromDirectories) {
  Plant(root_ / "file", "x");
  fs::create_symlink(root_ / "file", root_ / "link");
  const struct {
    fs::path path;
    bool file;
    bool directory;
  } cases[] = {
      {root_ / "file", true, false},
      {root_ / "link", true, false},
      {root_, false, true},
      {root_ / "missing", false, false},
      {root_ / "file" / "under", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileExists(c.path), c.file);
    EXPECT_EQ(DirectoryExists(c.path), c.directory);
  }
}

TEST_F(FilesTest, DeleteFile) {
  Plant(root_ / "file", "x");
  fs::create_directory(root_ / "dir");
  EXPECT_TRUE(DeleteFile(root_ / "file"));
  EXPECT_FALSE(fs::exists(root_ / "file"));
  // The goal is that the file is gone, so one that was never there counts as success.
  EXPECT_TRUE(DeleteFile(root_ / "never-there"));
  // The directory is empty, so std::filesystem::remove would have taken it; DeleteFile must
  // refuse.
  EXPECT_FALSE(DeleteFile(root_ / "dir"));
  EXPECT_TRUE(fs::is_directory(root_ / "dir"));
}

TEST_F(FilesTest, MoveFileReplacesTheTargetAndMakesItsDirectory) {
  Plant(root_ / "from", "new");
  Plant(root_ / "to", "old");
  EXPECT_TRUE(MoveFile(root_ / "from", root_ / "to"));
  EXPECT_FALSE(fs::exists(root_ / "from"));
  EXPECT_EQ(ReadText(root_ / "to"), "new");

  EXPECT_TRUE(MoveFile(root_ / "to", root_ / "x" / "y" / "moved"));
  EXPECT_EQ(ReadText(root_ / "x" / "y" / "moved"), "new");

  // A failed move must not leave an empty target behind.
  EXPECT_FALSE(MoveFile(root_ / "missing", root_ / "target"));
  EXPECT_FALSE(fs::exists(root_ / "target"));
}

TEST_F(FilesTest, CreateDirectories) {
  EXPECT_TRUE(CreateDirectories(root_ / "a" / "b" / "c"));
  EXPECT_TRUE(fs::is_directory(root_ / "a" / "b" / "c"));
  // Directories that already exist are a success, but a file in their place is not.
  EXPECT_TRUE(CreateDirectories(root_ / "a" / "b"));

  Plant(root_ / "file", "x");
  EXPECT_FALSE(CreateDirectories(root_ / "file"));
  EXPECT_FALSE(CreateDirectories(root_ / "file" / "sub"));
}

// Sets or clears an environment variable for one scope, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before Set runs, because changing the environment may invalidate the
    // pointer from getenv. If the variable was unset, old_ stays empty and the destructor clears
    // it again.
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  // A copy would put the old value back a second time, possibly over a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

  // The name is not copied, so it must outlive the object; the string literals used here do.
  const char* name_;
  std::optional<std::string> old_;
};

// An unset, empty or relative XDG_DATA_HOME falls back to the directory under HOME. Only the
// absolute path in the first row is followed.
TEST(DefaultDataDirectoryTest, FollowsXdgDataHome) {
  const struct {
    std::optional<std::string> xdg;
    fs::path expected;
  } cases[] = {
      {"/srv/data", "/srv/data/pelk"},
      {std::nullopt, "/home/ana/.local/share/pelk"},
      {"", "/home/ana/.local/share/pelk"},
      {"relative/data", "/home/ana/.local/share/pelk"},
  };
  const ScopedEnv home("HOME", "/home/ana");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    // Declared inside the loop, so the real value is back before the next row sets its own.
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DefaultDataDirectory(), c.expected);
  }
}

}  // namespace
}  // namespace engine
