#include "engine/content/Resources.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/content/JsonContent.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonText.h"

namespace engine {
namespace {

// Loaders registered by engine modules before main; read-only afterwards.
std::vector<std::pair<std::string, ResourceService::Loader>>& Loaders() {
  static std::vector<std::pair<std::string, ResourceService::Loader>> loaders;
  return loaders;
}

// Text-like files tried first, in this order.
constexpr std::string_view kTextExtensions[] = {".json", ".txt", ".bytes"};

// Why a resource path is refused, or empty when it is fine.
std::string Refusal(std::string_view path) {
  if (path.empty()) return "empty path";
  if (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))
    return "absolute path";
  if (path.find('\\') != std::string_view::npos) return "backslash in path";
  if (path.find('\0') != std::string_view::npos) return "NUL in path";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") return "\"..\" in path";
    if (part.empty() && end != path.size()) return "empty path segment";
    start = end + 1;
  }
  return {};
}

bool Inside(const std::filesystem::path& file, const std::filesystem::path& root) {
  std::error_code ec;
  const auto real = std::filesystem::weakly_canonical(file, ec);
  if (ec) return false;
  const auto base = std::filesystem::weakly_canonical(root, ec);
  if (ec) return false;
  auto [r, f] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  return r == base.end();
}

Engine::SceneBuilder SceneFromContent(std::string_view name) {
  Engine& engine = Engine::Current();
  auto& resources = engine.Service<ResourceService>();
  if (!Refusal(name).empty() || name.find('/') != std::string_view::npos) return {};
  const auto file = resources.ContentRoot() / "Scenes" / (std::string(name) + ".json");
  if (!FileExists(file) || !Inside(file, resources.ContentRoot() / "Scenes")) return {};
  return [file](Engine&) {
    auto text = ReadText(file);
    if (!text) return;
    auto scene = content::ParseTemplate(*text, "Scenes/" + file.filename().string());
    // Each root of the scene file becomes a root of the scene.
    content::InstantiateRoots(*scene, nullptr);
  };
}

const bool kSceneProvider = [] {
  Engine::SetSceneProvider(&SceneFromContent);
  return true;
}();

}  // namespace

std::filesystem::path DefaultContentRoot() {
  return PELK_CONTENT_DIR;
}

ResourceService::ResourceService(Engine&) : root_(DefaultContentRoot()) {}

ResourceService::~ResourceService() = default;

void ResourceService::SetContentRoot(std::filesystem::path root) {
  root_ = std::move(root);
  cache_.clear();
}

std::vector<std::string> ResourceService::BuildScenes() const {
  const auto file = root_ / "Scenes" / "scenes.json";
  std::vector<std::string> scenes;
  auto text = ReadText(file);
  if (!text) return scenes;
  nlohmann::json doc;
  if (std::string why; !ParseJsonText(*text, doc, why)) {
    Log::Error(file.string() + ": not valid JSON (" + why + ")");
    return scenes;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    Log::Error(file.string() + ": expected {\"scenes\": [names]}");
    return scenes;
  }
  for (const auto& name : doc["scenes"])
    if (name.is_string()) scenes.push_back(name.get<std::string>());
  return scenes;
}

void ResourceService::AddLoader(std::string extension, Loader loader) {
  Loaders().emplace_back(std::move(extension), std::move(loader));
}

std::filesystem::path ResourceService::Locate(std::string_view path,
                                              std::string_view extension) const {
  if (!Refusal(path).empty()) return {};
  const auto base = root_ / "Resources";
  auto file = base / (std::string(path) + std::string(extension));
  if (!FileExists(file) || !Inside(file, base)) return {};
  return file;
}

std::unique_ptr<Asset> ResourceService::LoadFile(const std::filesystem::path& file,
                                                 std::string_view extension,
                                                 const std::type_info& type) {
  const bool wantsText = type == typeid(TextAsset);
  if (std::find(std::begin(kTextExtensions), std::end(kTextExtensions), extension) !=
      std::end(kTextExtensions)) {
    auto text = ReadText(file);
    if (!text) return nullptr;
    const std::string shown = std::filesystem::relative(file, root_).string();
    if (extension == ".json" && !wantsText) {
      content::ContentRead read = content::ReadContent(*text, shown);
      if (read.kind != content::DocumentKind::Other) return std::move(read.asset);
    }
    auto asset = std::make_unique<TextAsset>();
    asset->SetText(std::move(*text));
    return asset;
  }
  for (auto& [ext, loader] : Loaders())
    if (ext == extension)
      if (auto asset = loader(file, type)) return asset;
  return nullptr;
}

Asset* ResourceService::Load(std::string_view path, const std::type_info& type, TypeTest isA) {
  if (const std::string why = Refusal(path); !why.empty()) {
    Log::Error("Resources: refused \"" + std::string(path) + "\": " + why);
    return nullptr;
  }
  const std::string key(path);
  if (auto it = cache_.find(key); it != cache_.end())
    return isA(it->second.get()) ? it->second.get() : nullptr;
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
    Log::Error("Resources: \"" + key + "\" refers to itself while loading");
    return nullptr;
  }

  std::vector<std::string> extensions(std::begin(kTextExtensions), std::end(kTextExtensions));
  for (auto& [ext, loader] : Loaders())
    if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end())
      extensions.push_back(ext);

  const auto base = root_ / "Resources";
  for (const std::string& ext : extensions) {
    const auto file = base / (key + ext);
    if (!FileExists(file)) continue;
    if (!Inside(file, base)) {
      Log::Error("Resources: refused \"" + key + "\": it leads outside the resource folder");
      return nullptr;
    }
    loading_.push_back(key);
    std::unique_ptr<Asset> asset = LoadFile(file, ext, type);
    loading_.pop_back();
    if (!asset || !isA(asset.get())) continue;
    asset->SetName(std::filesystem::path(key).filename().string());
    asset->SetResourcePath(key);
    Asset* raw = asset.get();
    cache_[key] = std::move(asset);
    raw->OnLoaded();
    return raw;
  }
  return nullptr;
}

void ResourceService::Unload(Asset& asset) {
  auto it = cache_.find(asset.ResourcePath());
  if (it == cache_.end() || it->second.get() != &asset) return;
  asset.GetEngine().Destroy(asset);
  cache_.erase(it);
}

}  // namespace engine
