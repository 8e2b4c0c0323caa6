/*
 * Composes the paths of Android expansion files from the platform's package name and version code,
 * and tests or deletes the main one. File paths come from FilePath, which must obtain the package
 * details before it asks for the folder, since the folder is named after the package. The details
 * and the folder stay in static members until the engine's reset hook clears them.
 */
#include "game/online/bundles/OBBDownloadHelper.h"

#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/platform/Platform.h"

namespace fs = std::filesystem;

std::string OBBDownloadHelper::m_ObbPackage;
// Zero means not obtained yet. Accepted version codes start at 1, so the mark cannot clash with a
// real one.
int32_t OBBDownloadHelper::m_ObbVersion = 0;
std::optional<fs::path> OBBDownloadHelper::m_ExpansionPath;

struct OBBDownloadHelperReset {
  static void Run() {
    OBBDownloadHelper::m_ObbPackage.clear();
    OBBDownloadHelper::m_ObbVersion = 0;
    OBBDownloadHelper::m_ExpansionPath.reset();
  }
};

namespace {

// Registers the hook during static initialisation, so it does not depend on a first call to the
// helper.
const bool kReset = [] {
  engine::Engine::AddResetHook(&OBBDownloadHelperReset::Run);
  return true;
}();

// A name that stays one folder name.
bool SafePackageName(const std::string& name) {
  // The ".." test looks anywhere in the name, so "a..b" is refused as well as "..". A null
  // character would end the path early in system calls.
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

bool OBBDownloadHelper::ObtainPackageInfo() {
  (void)kReset;
  if (m_ObbVersion != 0) return true;
  const engine::Platform& platform = engine::Engine::Current().Service<engine::Platform>();
  const std::string package = platform.PackageName();
  const int32_t version = platform.VersionCode();
  if (!SafePackageName(package)) {
    engine::Log::Error("OBBDownloadHelper: the package name \"" + package +
                       "\" cannot name an expansion file folder");
    return false;
  }
  if (version < 1) {
    engine::Log::Error("OBBDownloadHelper: the version code " + std::to_string(version) +
                       " cannot name an expansion file");
    return false;
  }
  // Both values are stored only after both checks have passed, so a refused version leaves no
  // package name behind, and the next call asks the platform again.
  m_ObbPackage = package;
  engine::Log::Info("Obtained OBB Package:" + m_ObbPackage);
  m_ObbVersion = version;
  engine::Log::Info("Obtained OBB Version:" + std::to_string(m_ObbVersion));
  return true;
}

// Needs m_ObbPackage to be filled already. Only a mounted answer is kept: while storage is
// unmounted each call asks again, but once kept the folder is returned without another look at the
// storage state.
std::optional<fs::path> OBBDownloadHelper::ExpansionFolder() {
  if (m_ExpansionPath) return m_ExpansionPath;
  const engine::Platform& platform = engine::Engine::Current().Service<engine::Platform>();
  if (platform.ExternalStorageState() != "mounted") return std::nullopt;
  m_ExpansionPath = platform.ExternalStoragePath() / "Android" / "obb" / m_ObbPackage;
  return m_ExpansionPath;
}

std::optional<fs::path> OBBDownloadHelper::FilePath(const char* lKind, int32_t lVersion) {
  if (!ObtainPackageInfo()) return std::nullopt;
  const std::optional<fs::path> folder = ExpansionFolder();
  if (!folder) return std::nullopt;
  // With version code 42 installed and package "a.b", the kind "main" and -1 give
  // "main.42.a.b.obb", while an override of 7 gives "main.7.a.b.obb".
  const int32_t version = lVersion == -1 ? m_ObbVersion : lVersion;
  return *folder /
         (std::string(lKind) + "." + std::to_string(version) + "." + m_ObbPackage + ".obb");
}

std::optional<fs::path> OBBDownloadHelper::GetMainOBBPath(int32_t lVersionOverride) {
  return FilePath("main", lVersionOverride);
}

std::optional<fs::path> OBBDownloadHelper::GetPatchOBBPath(int32_t lVersionOverride) {
  return FilePath("patch", lVersionOverride);
}

bool OBBDownloadHelper::IsPlainFile(const fs::path& lPath) {
  std::error_code ec;
  // symlink_status does not follow a link, so a link to a regular file reports itself as a link
  // and fails here. A missing file fails too.
  if (fs::symlink_status(lPath, ec).type() != fs::file_type::regular) return false;
  // The folders between the external storage and the file must not be links either, so
  // that the file lies where the path says.
  const fs::path root = engine::Engine::Current().Service<engine::Platform>().ExternalStoragePath();
  // For root "/sdcard" and file "/sdcard/Android/obb/p/f.obb" this is "Android/obb/p/f.obb", and
  // the loop tests the three folders in turn. A path outside the root starts with ".." or is
  // empty.
  const fs::path relative = lPath.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return false;
  fs::path walked = root;
  for (const fs::path& part : relative.parent_path()) {
    walked /= part;
    if (fs::symlink_status(walked, ec).type() != fs::file_type::directory) return false;
  }
  return true;
}

// Reads the storage state on every call instead of using the kept folder, so it answers none again
// after an unmount.
std::optional<fs::path> OBBDownloadHelper::GetExpansionFilePath() {
  if (!ObtainPackageInfo()) return std::nullopt;
  const engine::Platform& platform = engine::Engine::Current().Service<engine::Platform>();
  if (platform.ExternalStorageState() != "mounted") return std::nullopt;
  return platform.ExternalStoragePath() / "Android" / "obb" / m_ObbPackage;
}

bool OBBDownloadHelper::IsOBBCurrent() {
  const std::optional<fs::path> path = GetMainOBBPath(-1);
  return path && IsPlainFile(*path);
}

void OBBDownloadHelper::DeleteCurrentOBB() {
  const std::optional<fs::path> path = GetMainOBBPath(-1);
  if (!path || !IsPlainFile(*path)) return;
  engine::Log::Info("Deleting Current OBB file on request: " + path->string());
  engine::DeleteFile(*path);
}

int32_t OBBDownloadHelper::GetOBBVersion() {
  ObtainPackageInfo();
  return m_ObbVersion;
}

void OBBDownloadHelper::ForceObbRemount() {
  ObtainPackageInfo();
  engine::Log::Error("Forcing resume behaviour via blank activity to remount OBB.");
  engine::Engine::Current().Service<engine::Platform>().CallStatic(
      "com.duskyvole.utils.BlankActivity", "Call");
}
