/*
 * Reads, writes, moves and deletes files through POSIX calls and std::filesystem's error-code
 * overloads. Reported file failures pass through LogFailure, which logs them unless the
 * thread-local t_failure points at a caller's string; functions that take such a string set the
 * pointer around the work and clear it afterwards. A write fills, syncs and closes a temporary
 * beside the target before renaming it into place, and depends on that order. PrivateFile repeats
 * those steps with its strings kept between calls, and falls back to WritePrivateText when its
 * directory is not known to be there.
 */
#include "engine/io/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Md5.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr int kTempNameAttempts = 8;

std::string Quoted(const fs::path& path) {
  std::string quoted;
  quoted.reserve(path.native().size() + 2);
  quoted.push_back('\'');
  quoted.append(path.native());
  quoted.push_back('\'');
  return quoted;
}

// Set while a caller wants failures answered rather than logged.
thread_local std::string* t_failure = nullptr;

// Builds one line such as "ReadText: cannot open 'a.txt': No such file or directory". With
// t_failure set, a later failure replaces an earlier one in the caller's string.
void LogFailure(std::string_view operation, std::string_view what, const fs::path& path,
                const std::string& reason) {
  std::string line(operation);
  line.append(": ").append(what).append(" ").append(Quoted(path)).append(": ").append(reason);
  if (t_failure)
    *t_failure = std::move(line);
  else
    Log::Error(line);
}

std::string ErrnoReason(int error) {
  return std::generic_category().message(error);
}

// Owns a POSIX file descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool IsOpen() const { return fd_ >= 0; }
  int Get() const { return fd_; }

  // Closes now so the caller can see errors that only show up at close.
  bool Close() {
    // Forgets the descriptor before closing it, whatever close answers, so the destructor cannot
    // close a number that may already belong to another file.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Removes a temporary file unless told the file was handed over.
class TempFileGuard {
 public:
  explicit TempFileGuard(fs::path path) : path_(std::move(path)) {}
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  ~TempFileGuard() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // An empty path is the released state. Call this once the rename has taken the temporary's name
  // away.
  void Release() { path_.clear(); }

 private:
  fs::path path_;
};

template <typename Buffer>
bool ReadAll(std::string_view operation, const fs::path& path, Buffer& out) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) {
    LogFailure(operation, "cannot open", path, ErrnoReason(errno));
    return false;
  }
  // A regular file is read into a buffer of its size (and one byte more, to see
  // that it ended); anything else, or a file that grew, doubles as it fills.
  struct stat info {};
  std::size_t size = kReadChunk;
  // A 10-byte file gets 11 bytes: once 10 are read there is still room for the read that answers 0
  // and ends the loop, without growing the buffer. A regular file reporting size 0 still gets one
  // byte, so the doubling does not start from zero.
  if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode))
    size = static_cast<std::size_t>(info.st_size) + 1;
  out.resize(size);
  std::size_t length = 0;
  while (true) {
    if (length == out.size()) out.resize(out.size() * 2);
    const ssize_t got = ::read(file.Get(), out.data() + length, out.size() - length);
    if (got < 0) {
      if (errno == EINTR) continue;
      LogFailure(operation, "cannot read", path, ErrnoReason(errno));
      return false;
    }
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  out.resize(length);
  return true;
}

// Reads at most maxBytes + 1 bytes, so that a longer file is told apart without reading it all.
bool ReadCapped(std::string_view operation, const fs::path& path, std::size_t maxBytes,
                std::string& out) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) {
    LogFailure(operation, "cannot open", path, ErrnoReason(errno));
    return false;
  }
  // The extra byte tells an exact fit from an excess: with maxBytes 100, a length of 100 passes
  // and 101 is refused.
  const std::size_t limit = maxBytes + 1;
  std::size_t length = 0;
  while (length < limit) {
    const std::size_t want = std::min(kReadChunk, limit - length);
    out.resize(length + want);
    const ssize_t got = ::read(file.Get(), out.data() + length, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      LogFailure(operation, "cannot read", path, ErrnoReason(errno));
      return false;
    }
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  out.resize(length);
  if (length > maxBytes) {
    out.clear();
    LogFailure(operation, "refused", path, "larger than " + std::to_string(maxBytes) + " bytes");
    return false;
  }
  return true;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. `error`
// receives the errno and is set only on failure.
bool WriteAll(int fd, std::span<const uint8_t> bytes, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Makes the missing directories of `path` top down, each 0700: mkdir applies the umask, so
// each is set again once made. Directories that were there are left as they are.
bool MakePrivateDirectories(std::string_view operation, const fs::path& path) {
  std::vector<fs::path> missing;
  std::error_code error;
  // Collects from the deepest directory up to the first that is there or whose status cannot be
  // told. A relative path ends at the empty path, while the root is its own parent and needs the
  // check that closes the loop.
  for (fs::path p = path; !p.empty(); p = p.parent_path()) {
    if (fs::status(p, error).type() != fs::file_type::not_found) break;
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) == 0) {
      ::chmod(it->c_str(), 0700);
    } else if (errno != EEXIST) {
      LogFailure(operation, "cannot create directory", *it, ErrnoReason(errno));
      return false;
    }
  }
  // EEXIST is passed over above because another process may have made the directory meanwhile, but
  // the name may also belong to a plain file; this check settles it.
  if (!fs::is_directory(path, error)) {
    LogFailure(operation, "cannot create directory", path,
               error ? error.message() : std::string("not a directory"));
    return false;
  }
  return true;
}

// A bare file name has no parent and lives in the current directory, so there is nothing to make.
// privateFile decides whether new directories are 0700 or follow the umask.
bool EnsureParent(std::string_view operation, const fs::path& path, bool privateFile) {
  const fs::path parent = path.parent_path();
  if (parent.empty()) return true;
  if (privateFile) return MakePrivateDirectories(operation, parent);
  std::error_code error;
  fs::create_directories(parent, error);
  if (error) {
    LogFailure(operation, "cannot create directory", parent, error.message());
    return false;
  }
  return true;
}

// Persists the rename itself; a failure here does not undo the write, so it is not reported.
void SyncDirectory(const fs::path& directory) {
  // open refuses an empty path, so the directory of a bare file name is written as ".".
  const fs::path target = directory.empty() ? fs::path(".") : directory;
  FileDescriptor dir(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.IsOpen()) ::fsync(dir.Get());
}

// A hidden, unused name next to `path`, created empty; answers an empty path on failure. The
// name needs to be free, not secret (the file is made exclusively), so the system's random
// device names it, without starting the crypto library's generator for a first save.
fs::path CreateTempFile(std::string_view operation, const fs::path& path, int& fd) {
  // `fd` carries the open descriptor, which the caller must then own; it is negative when the
  // returned path is empty.
  fd = -1;
  std::random_device random;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const uint64_t draw = uint64_t(random()) << 32 | random();
    std::array<uint8_t, 6> nonce;
    // Takes the low 48 bits of the draw a byte at a time; the six bytes become twelve hex digits,
    // as in ".save.txt.tmp-0123456789ab".
    for (size_t i = 0; i < nonce.size(); ++i) nonce[i] = uint8_t(draw >> (8 * i));
    std::string name(1, '.');
    name.append(path.filename().native()).append(".tmp-").append(ToHex(nonce));
    const fs::path temp = path.parent_path() / name;
    // O_EXCL fails with EEXIST when the name is taken, even by a symbolic link, and that is the
    // one error worth another draw. The umask trims 0666 to the usual rights of a new file.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return temp;
    if (errno != EEXIST) {
      LogFailure(operation, "cannot create temporary file", temp, ErrnoReason(errno));
      return {};
    }
  }
  LogFailure(operation, "cannot find a free temporary name for", path, "too many collisions");
  return {};
}

// Apart from making directories, the steps before the rename touch the temporary alone, so a
// failure there leaves the target as it was and the guard removes the leftovers.
bool WriteAtomically(std::string_view operation, const fs::path& path,
                     std::span<const uint8_t> bytes, bool privateFile = false) {
  if (!path.has_filename()) {
    LogFailure(operation, "cannot write", path, "no file name");
    return false;
  }
  if (!EnsureParent(operation, path, privateFile)) return false;

  int fd = -1;
  const fs::path temp = CreateTempFile(operation, path, fd);
  if (temp.empty()) return false;
  FileDescriptor file(fd);
  TempFileGuard guard(temp);

  // Set before anything is written, so no reader ever sees the contents under wider rights.
  struct stat existing {};
  // A private file must not go on without its 0600, so failure ends the write. Carrying over an
  // existing file's mode is best effort; the mask 07777 keeps the permission, set-id and sticky
  // bits and drops the file type.
  if (privateFile) {
    if (::fchmod(file.Get(), S_IRUSR | S_IWUSR) != 0) {
      LogFailure(operation, "cannot restrict", temp, ErrnoReason(errno));
      return false;
    }
  } else if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(file.Get(), existing.st_mode & 07777);
  }

  int error = 0;
  if (!WriteAll(file.Get(), bytes, error)) {
    LogFailure(operation, "cannot write", temp, ErrnoReason(error));
    return false;
  }
  // The contents must reach the disk before the rename, or a crash could leave the target's name
  // on an incomplete file.
  if (::fsync(file.Get()) != 0) {
    LogFailure(operation, "cannot sync", temp, ErrnoReason(errno));
    return false;
  }
  if (!file.Close()) {
    LogFailure(operation, "cannot close", temp, ErrnoReason(errno));
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    LogFailure(operation, "cannot replace", path, ErrnoReason(errno));
    return false;
  }
  guard.Release();
  SyncDirectory(path.parent_path());
  return true;
}

// Copies `from` next to `to`, renames it into place, then deletes `from`.
bool MoveAcrossFileSystems(const fs::path& from, const fs::path& to) {
  int fd = -1;
  const fs::path temp = CreateTempFile("MoveFile", to, fd);
  if (temp.empty()) return false;
  // The descriptor was needed only to claim the name; copy_file opens the path itself and
  // overwrites the empty file.
  FileDescriptor(fd).Close();
  TempFileGuard guard(temp);

  std::error_code error;
  fs::copy_file(from, temp, fs::copy_options::overwrite_existing, error);
  if (error) {
    LogFailure("MoveFile", "cannot copy", from, error.message());
    return false;
  }
  fs::rename(temp, to, error);
  if (error) {
    LogFailure("MoveFile", "cannot replace", to, error.message());
    return false;
  }
  guard.Release();
  // The source goes last, once the copy stands under its final name. If deleting fails, the answer
  // is false with both files present.
  fs::remove(from, error);
  if (error) {
    LogFailure("MoveFile", "copied but cannot delete", from, error.message());
    return false;
  }
  return true;
}

fs::path HomeFromPasswordDatabase() {
  // sysconf answers -1 when it knows no limit, and 16384 bytes are used instead.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 ||
      result == nullptr || result->pw_dir == nullptr || result->pw_dir[0] == '\0') {
    return {};
  }
  // pw_dir points into `buffer`; the returned path copies the characters before the buffer goes.
  return result->pw_dir;
}

}  // namespace

bool FileExists(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool DirectoryExists(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

std::optional<std::string> ReadText(const fs::path& path) {
  std::string text;
  if (!ReadAll("ReadText", path, text)) return std::nullopt;
  return text;
}

std::optional<std::string> ReadText(const fs::path& path, std::string& failure) {
  failure.clear();
  t_failure = &failure;
  std::optional<std::string> text = ReadText(path);
  // Must be cleared before returning, or later failures on this thread would be written to a
  // string that may no longer exist.
  t_failure = nullptr;
  return text;
}

std::optional<std::string> ReadTextCapped(const fs::path& path, std::size_t maxBytes,
                                          std::string& failure) {
  failure.clear();
  t_failure = &failure;
  std::string text;
  const bool read = ReadCapped("ReadTextCapped", path, maxBytes, text);
  t_failure = nullptr;
  if (!read) return std::nullopt;
  return text;
}

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& path) {
  std::vector<uint8_t> bytes;
  if (!ReadAll("ReadBytes", path, bytes)) return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::string>> ReadLines(const fs::path& path) {
  std::string text;
  if (!ReadAll("ReadLines", path, text)) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\r\nb\n" gives "a" and "b": the last newline moves start to 5, the text's size, and the loop
  // ends. Two newlines in a row give an empty line, and an empty file gives no lines.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

bool WriteText(const fs::path& path, std::string_view text) {
  return WriteAtomically(
      "WriteText", path,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool WriteText(const fs::path& path, std::string_view text, std::string& failure) {
  failure.clear();
  t_failure = &failure;
  const bool written = WriteText(path, text);
  t_failure = nullptr;
  return written;
}

bool WriteBytes(const fs::path& path, std::span<const uint8_t> bytes) {
  return WriteAtomically("WriteBytes", path, bytes);
}

bool WritePrivateText(const fs::path& path, std::string_view text, std::string& failure) {
  failure.clear();
  t_failure = &failure;
  const bool written = WriteAtomically(
      "WriteText", path,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), true);
  t_failure = nullptr;
  return written;
}

PrivateFile::PrivateFile(fs::path path) : path_(std::move(path)) {
  const fs::path parent = path_.parent_path();
  directory_ = parent.empty() ? std::string(".") : parent.native();
  // The twelve zeros hold the place of the random digits, which Write puts over them without
  // changing the string's length.
  const std::string name = "." + path_.filename().native() + ".tmp-000000000000";
  temp_ = parent.empty() ? name : (parent / name).native();
}

bool PrivateFile::Write(std::string_view text, std::string& failure) {
  struct stat directory {};
  // A known directory is looked up again on each call, as it can vanish between writes.
  // directoryFound_ turns true only when the general write succeeds, so after a failed one the
  // next call comes this way again.
  if (!directoryFound_ || !path_.has_filename() || ::stat(directory_.c_str(), &directory) != 0 ||
      !S_ISDIR(directory.st_mode)) {
    // The first write, or the directory went: the general write makes it.
    directoryFound_ = WritePrivateText(path_, text, failure);
    return directoryFound_;
  }
  failure.clear();
  t_failure = &failure;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // The lambda lets the steps return early from many places while t_failure is still cleared at
  // one point below.
  const bool written = [&] {
    static constexpr char kHex[] = "0123456789abcdef";
    int fd = -1;
    for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
      uint8_t nonce[6];
      if (::getrandom(nonce, sizeof nonce, 0) != ssize_t(sizeof nonce)) {
        LogFailure("WriteText", "cannot name a temporary file for", path_, ErrnoReason(errno));
        return false;
      }
      // Each byte gives two digits, high half first, so 0xA7 becomes "a7"; six bytes overwrite the
      // last twelve characters of temp_.
      char* digits = temp_.data() + temp_.size() - 2 * sizeof nonce;
      for (uint8_t byte : nonce) {
        *digits++ = kHex[byte >> 4];
        *digits++ = kHex[byte & 15];
      }
      // Made 0600 from the start; the fchmod below puts back any owner bit the umask took away.
      fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST) {
        LogFailure("WriteText", "cannot create temporary file", temp_, ErrnoReason(errno));
        return false;
      }
    }
    if (fd < 0) {
      LogFailure("WriteText", "cannot find a free temporary name for", path_,
                 "too many collisions");
      return false;
    }
    FileDescriptor file(fd);
    bool renamed = false;
    // TempFileGuard would need a path of its own, and so an allocation, on each write. Here a
    // failing step has to call this itself before it returns, and after reporting, since unlink
    // may change errno.
    const auto unlinkTemp = [&] {
      if (!renamed) ::unlink(temp_.c_str());
    };
    if (::fchmod(file.Get(), S_IRUSR | S_IWUSR) != 0) {
      LogFailure("WriteText", "cannot restrict", temp_, ErrnoReason(errno));
      unlinkTemp();
      return false;
    }
    int error = 0;
    if (!WriteAll(file.Get(), bytes, error)) {
      LogFailure("WriteText", "cannot write", temp_, ErrnoReason(error));
      unlinkTemp();
      return false;
    }
    if (::fsync(file.Get()) != 0) {
      LogFailure("WriteText", "cannot sync", temp_, ErrnoReason(errno));
      unlinkTemp();
      return false;
    }
    if (!file.Close()) {
      LogFailure("WriteText", "cannot close", temp_, ErrnoReason(errno));
      unlinkTemp();
      return false;
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
      LogFailure("WriteText", "cannot replace", path_, ErrnoReason(errno));
      unlinkTemp();
      return false;
    }
    renamed = true;
    FileDescriptor dir(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen()) ::fsync(dir.Get());
    return true;
  }();
  t_failure = nullptr;
  return written;
}

bool DeleteFile(const fs::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so for a link to a directory the link itself is deleted.
  // Without this check, remove would also delete an empty directory.
  if (fs::is_directory(fs::symlink_status(path, error))) {
    LogFailure("DeleteFile", "cannot delete", path, "is a directory");
    return false;
  }
  fs::remove(path, error);
  if (error) {
    LogFailure("DeleteFile", "cannot delete", path, error.message());
    return false;
  }
  return true;
}

bool MoveFile(const fs::path& from, const fs::path& to) {
  if (!EnsureParent("MoveFile", to, false)) return false;
  std::error_code error;
  fs::rename(from, to, error);
  // rename cannot cross file systems and says so with this error; other errors end the move.
  if (error == std::errc::cross_device_link) return MoveAcrossFileSystems(from, to);
  if (error) {
    LogFailure("MoveFile", std::string("cannot move ").append(Quoted(from)).append(" to"), to,
               error.message());
    return false;
  }
  return true;
}

bool CreateDirectories(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) {
    LogFailure("CreateDirectories", "cannot create", path, error.message());
    return false;
  }
  // The answer rests on what stands at the path, not just on the call above reporting no error.
  if (!fs::is_directory(path, error)) {
    LogFailure("CreateDirectories", "cannot create", path, "not a directory");
    return false;
  }
  return true;
}

bool CreatePrivateDirectories(const fs::path& path) {
  return MakePrivateDirectories("CreateDirectories", path);
}

fs::path DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] != '\0') {
    const fs::path base(xdg);
    if (base.is_absolute()) return base / "pelk";
  }
  fs::path home;
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
    home = env;
  } else {
    // The password database is asked only when HOME is unset or empty.
    home = HomeFromPasswordDatabase();
  }
  if (home.empty()) {
    Log::Error("DefaultDataDirectory: no home directory is known");
    return {};
  }
  return home / ".local" / "share" / "pelk";
}

}  // namespace engine
