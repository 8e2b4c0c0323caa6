#pragma once
// Where Android keeps the game's expansion files: "<external storage>/Android/obb/<package>",
// holding "main.<version code>.<package>.obb" and "patch.<version code>.<package>.obb". Nothing
// of the game reads them; the start-up only removes a main file left by an older install.
//
// The package name and version code come from the platform once. A name that could leave
// the folder ("/", "\\" or "..") or is empty, and a version code below 1, compose no path.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class OBBDownloadHelper {
 public:
  // The main file's path for a version code (-1: the installed one), or none while external
  // storage is not mounted or no path can be composed (with an error line).
  static std::optional<std::filesystem::path> GetMainOBBPath(int32_t lVersionOverride = -1);
  static std::optional<std::filesystem::path> GetPatchOBBPath(int32_t lVersionOverride = -1);

  // True only for a regular file at the path that is reached through no link below the
  // external storage folder. A link, a directory, a socket or a device is not one.
  static bool IsPlainFile(const std::filesystem::path& lPath);

  // "<external storage>/Android/obb/<package>", or none while not mounted.
  static std::optional<std::filesystem::path> GetExpansionFilePath();
  // Whether the installed version's main file exists (as a plain file).
  static bool IsOBBCurrent();
  // Deletes the installed version's main file when it exists as a plain file.
  static void DeleteCurrentOBB();
  // The installed version code (0 when it cannot be read).
  static int32_t GetOBBVersion();
  // Asks the system to resume the activity, so that the expansion file is mounted again.
  static void ForceObbRemount();

 private:
  friend struct OBBDownloadHelperReset;
  static bool ObtainPackageInfo();
  static std::optional<std::filesystem::path> ExpansionFolder();
  static std::optional<std::filesystem::path> FilePath(const char* lKind, int32_t lVersion);

  static std::string m_ObbPackage;
  static int32_t m_ObbVersion;
  static std::optional<std::filesystem::path> m_ExpansionPath;
};
