/*
 * Builds the resource path of shipped server data and loads or locates files there. The overloads
 * without a build type ask ClientBuildType and pass on to the two-argument ones, and ResourcePath
 * is the one place where the parts are joined.
 */
#include "game/profile/CacheManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/profile/BuildConfig.h"

namespace {

// Holds the instance behind a hook registered on the first call, so an engine reset destroys it
// and the next Instance call makes a new one. References from Instance must not be kept across a
// reset.
std::unique_ptr<CacheManager>& Single() {
  static std::unique_ptr<CacheManager> instance;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { instance.reset(); });
    return true;
  }();
  (void)registered;
  return instance;
}

}  // namespace

CacheManager& CacheManager::Instance() {
  std::unique_ptr<CacheManager>& instance = Single();
  if (!instance) instance = std::make_unique<CacheManager>();
  return *instance;
}

std::string CacheManager::ClientBuildType() {
  std::string type = BuildConfig::GetData("ClientBuildType");
  // An empty type would leave a blank folder name in the path.
  return type.empty() ? std::string("Default") : type;
}

std::string CacheManager::ResourcePath(std::string_view clientBuildType,
                                       std::string_view fileName) {
  return std::string(PRECACHE_FOLDER) + std::string(clientBuildType) + "/" + std::string(fileName);
}

engine::Ref<engine::TextAsset> CacheManager::LoadCachedFile(std::string_view fileName) {
  return LoadCachedFile(ClientBuildType(), fileName);
}

engine::Ref<engine::TextAsset> CacheManager::LoadCachedFile(std::string_view clientBuildType,
                                                            std::string_view fileName) {
  // For type "Default" and file "a.txt" this is "PreCache/Default/a.txt".
  const std::string path = ResourcePath(clientBuildType, fileName);
  auto asset = engine::Resources::Load<engine::TextAsset>(path);
  if (!asset) engine::Log::Error("[CacheManager] Shipped file missing: " + path);
  // A missing file reaches the caller as an empty reference, so test it before use.
  return asset;
}

std::string CacheManager::GetFileResourcePath(std::string_view fileName) {
  return GetFileResourcePath(ClientBuildType(), fileName);
}

std::string CacheManager::GetFileResourcePath(std::string_view clientBuildType,
                                              std::string_view fileName) {
  std::string path = ResourcePath(clientBuildType, fileName);
  engine::Log::Info("File resource path: " + path);
  return path;
}

std::string CacheManager::GetFileDataPath(std::string_view fileName) {
  return GetFileDataPath(ClientBuildType(), fileName);
}

std::string CacheManager::GetFileDataPath(std::string_view clientBuildType,
                                          std::string_view fileName) {
  const auto& root = engine::Engine::Current().Service<engine::ResourceService>().ContentRoot();
  return root.string() + "/PreCached/Resources/" + ResourcePath(clientBuildType, fileName);
}
