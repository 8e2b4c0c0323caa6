#pragma once

// File helpers that never throw. Failures log one error line naming the path and the reason
// given by the OS, then answer false or nullopt.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True for a regular file, or a link to one.
bool FileExists(const std::filesystem::path& path);
bool DirectoryExists(const std::filesystem::path& path);

std::optional<std::string> ReadText(const std::filesystem::path& path);
// The same, but a failure is answered in `failure` instead of logged.
std::optional<std::string> ReadText(const std::filesystem::path& path, std::string& failure);
// The whole text of a file of at most maxBytes; a longer file is refused after reading
// maxBytes + 1 bytes, never further. A failure is answered in `failure`.
std::optional<std::string> ReadTextCapped(const std::filesystem::path& path, std::size_t maxBytes,
                                          std::string& failure);
std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path);

// Splits on '\n' and drops a '\r' ending a line; a final newline does not add an empty line.
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path);

// Both write atomically: a temporary file in the target's directory is filled, synced to disk
// and renamed over the target, so readers see the old or the new contents, never a mix.
// Missing parent directories are created; an existing target keeps its permissions.
bool WriteText(const std::filesystem::path& path, std::string_view text);
// The same, but a failure is answered in `failure` instead of logged, for
// callers that retry and report a run of failures once.
bool WriteText(const std::filesystem::path& path, std::string_view text, std::string& failure);
bool WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// For files only the player may read (the settings stores): the file ends up 0600 and missing
// parent directories are made 0700, whatever the umask or the old file's permissions. A
// failure is answered in `failure`.
bool WritePrivateText(const std::filesystem::path& path, std::string_view text,
                      std::string& failure);

// One private file written again and again (a settings store): each Write does what
// WritePrivateText does, and once a write has found the directory, the next ones allocate
// nothing (the temporary's name is kept and only its random part changes).
class PrivateFile {
 public:
  explicit PrivateFile(std::filesystem::path path);
  const std::filesystem::path& Path() const { return path_; }
  bool Write(std::string_view text, std::string& failure);

 private:
  std::filesystem::path path_;
  std::string directory_;  // where the file and its temporary live ("." for none)
  std::string temp_;       // ".<file>.tmp-" and twelve hex digits, in the directory
  bool directoryFound_ = false;
};

// True once the file is gone, including when it was never there. Refuses directories.
bool DeleteFile(const std::filesystem::path& path);

// Replaces `to` if it exists and creates its missing parent directories. Falls back to copy
// and delete when the two paths are on different file systems.
bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to);

// True when `path` is a directory afterwards, whether or not it had to be made.
bool CreateDirectories(const std::filesystem::path& path);
// The same, but every directory it has to make is 0700 whatever the umask; directories that
// already exist keep their permissions.
bool CreatePrivateDirectories(const std::filesystem::path& path);

// $XDG_DATA_HOME/pelk, or $HOME/.local/share/pelk when XDG_DATA_HOME is unset, empty or
// relative. Answers an empty path (and logs) when no home directory can be found.
std::filesystem::path DefaultDataDirectory();

}  // namespace engine
