/*
 * Finds a game's content files under one root folder and turns them into assets and scene
 * builders. A path is first checked as text, then joined to the root, then checked for symbolic
 * links that lead out. A load looks in the cache, tries the extensions in order until a file gives
 * the type asked for, and stores the result under its path. The cache owns what it holds until the
 * asset is released or the content root changes. Scenes are not cached: their builder reads the
 * file whenever it runs.
 */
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
  // Built on the first call, so a module may register its loader from a static initialiser,
  // whichever source file is initialised first.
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
  // Walks the segments between slashes: "a/b" gives "a" and "b", then start is 4, past the size of
  // 3, and the loop ends. "a//b" is refused for its empty middle segment, while an empty last
  // segment, as in "a/", passes.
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

Engine::SceneBuilder SceneFromContent(std::string_view name) {
  Engine& engine = Engine::Current();
  auto& resources = engine.Service<ResourceService>();
  // A scene name is a single file name, so a slash is refused here although resource paths allow
  // it. An empty builder is the answer for a refused, missing or outside file, and nothing is
  // logged.
  if (!Refusal(name).empty() || name.find('/') != std::string_view::npos) return {};
  const auto file = resources.ContentRoot() / "Scenes" / (std::string(name) + ".json");
  if (!FileExists(file) || !resources.SceneFileConfined(std::string(name) + ".json")) return {};
  return [file](Engine&) {
    auto text = ReadText(file);
    if (!text) return;
    auto scene = content::ParseTemplate(*text, "Scenes/" + file.filename().string());
    // Each root of the scene file becomes a root of the scene.
    content::InstantiateRoots(*scene, nullptr);
  };
}

// The value itself is not used; initialising it installs the scene provider during static
// initialisation.
const bool kSceneProvider = [] {
  Engine::SetSceneProvider(&SceneFromContent);
  return true;
}();

}  // namespace

std::filesystem::path DefaultContentRoot() {
  return PELK_CONTENT_DIR;
}

ResourceService::ResourceService(Engine& engine) : engine_(engine), root_(DefaultContentRoot()) {
  engine_.AddAssetOwner(*this);
}

ResourceService::~ResourceService() {
  engine_.RemoveAssetOwner(*this);
}

void ResourceService::SetContentRoot(std::filesystem::path root) {
  // The cache is keyed by paths relative to the root, so the same key may name another file under
  // the new one. Clearing it destroys the assets it still owns.
  root_ = std::move(root);
  canonical_.clear();
  cache_.clear();
}

const std::filesystem::path& ResourceService::Canonical(const std::filesystem::path& base) const {
  for (auto& [folder, canonical] : canonical_)
    if (folder == base) return canonical;
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(base, ec);
  if (ec) canonical = base.lexically_normal();
  // The reference points into a vector and lasts only until another folder is added, so use it at
  // once.
  return canonical_.emplace_back(base, std::move(canonical)).second;
}

bool ResourceService::Confined(const std::filesystem::path& base, std::string_view relative) const {
  // The relative part holds no "..", no empty segment and no absolute form, so
  // only a symbolic link under the base can lead out: look for one, segment by
  // segment, and resolve the file only when there is one.
  std::filesystem::path at = base;
  bool linked = false;
  std::error_code ec;
  for (size_t start = 0; start <= relative.size() && !linked;) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    at /= std::string(relative.substr(start, end - start));
    // A segment that does not exist counts as no link, because its status is "not found" and the
    // error code is ignored.
    linked = std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec));
    start = end + 1;
  }
  if (!linked) return true;
  // Resolving needs an existing target, so a dangling link or a link loop gives an error and is
  // refused.
  const auto real = std::filesystem::canonical(base / std::string(relative), ec);
  if (ec) return false;
  const auto& root = Canonical(base);
  // Compares whole path components, not characters: with root /c/Resources, the file
  // /c/Resources2/a differs at the last root component and is refused, which a text prefix test
  // would let through.
  auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  return r == root.end();
}

bool ResourceService::SceneFileConfined(std::string_view relative) const {
  return Confined(root_ / "Scenes", relative);
}

// A missing list gives no scenes quietly, a malformed one gives none with an error. Entries that
// are not text are skipped: ["a", 3, "b"] gives "a" and "b".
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
  const std::string relative = std::string(path) + std::string(extension);
  auto file = base / relative;
  if (!FileExists(file) || !Confined(base, relative)) return {};
  return file;
}

std::unique_ptr<Asset> ResourceService::LoadFile(const std::filesystem::path& file,
                                                 const std::string& resourcePath,
                                                 std::string_view extension,
                                                 const std::type_info& type) {
  const bool wantsText = type == typeid(TextAsset);
  // This branch returns in every case, so a loader registered for one of these extensions is never
  // asked.
  if (std::find(std::begin(kTextExtensions), std::end(kTextExtensions), extension) !=
      std::end(kTextExtensions)) {
    auto text = ReadText(file);
    if (!text) return nullptr;
    const std::string shown = "Resources/" + resourcePath + std::string(extension);
    if (extension == ".json" && !wantsText) {
      content::ContentRead read = content::ReadContent(*text, shown);
      // JSON of no known kind falls through and becomes a TextAsset, whatever type was asked for;
      // Load then tests whether that type fits.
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
  auto cached = cache_.find(key);
  if (cached != cache_.end())
    for (auto& asset : cached->second)
      if (isA(asset.get())) return asset.get();
  // An asset enters the cache only after its file is read, so a reference back to a path still
  // being read would recurse without end. Nested loads push their own keys, making this a stack.
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
    Log::Error("Resources: \"" + key + "\" refers to itself while loading");
    return nullptr;
  }

  std::vector<std::string> extensions(std::begin(kTextExtensions), std::end(kTextExtensions));
  for (auto& [ext, loader] : Loaders())
    if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end())
      extensions.push_back(ext);

  const auto base = root_ / "Resources";
  std::string_view heldKind;  // what a file of the path holds instead
  for (const std::string& ext : extensions) {
    const auto file = base / (key + ext);
    if (!FileExists(file)) continue;
    // Ends the whole search instead of trying the next extension.
    if (!Confined(base, key + ext)) {
      Log::Error("Resources: refused \"" + key + "\": it leads outside the resource folder");
      return nullptr;
    }
    loading_.push_back(key);
    std::unique_ptr<Asset> asset = LoadFile(file, key, ext, type);
    loading_.pop_back();
    if (!asset) continue;
    if (!isA(asset.get())) {
      // Keeps the first mismatch for the error message. The rejected asset is destroyed when this
      // iteration ends, so ClassName must return text that the asset does not own.
      if (heldKind.empty()) heldKind = asset->ClassName();
      continue;
    }
    asset->SetName(std::filesystem::path(key).filename().string());
    asset->SetResourcePath(key);
    Asset* raw = asset.get();
    cache_[key].push_back(std::move(asset));
    // Runs after the asset is named and cached, so loading the same path and type from inside
    // OnLoaded finds this object instead of reading the file again.
    raw->OnLoaded();
    return raw;
  }
  if (heldKind.empty() && cached != cache_.end() && !cached->second.empty())
    heldKind = cached->second.front()->ClassName();
  if (!heldKind.empty())
    Log::Error("Resources: \"" + key + "\" holds a " + std::string(heldKind) + ", not a " +
               std::string(ClassName(type)));
  return nullptr;
}

void ResourceService::Unload(Asset& asset) {
  auto it = cache_.find(asset.ResourcePath());
  if (it == cache_.end()) return;
  // Returns at once, since destroying the asset may change the list being walked.
  for (auto& held : it->second)
    if (held.get() == &asset) return asset.GetEngine().Destroy(asset);
}

// Hands ownership to the caller, or gives null for an object this cache does not hold.
std::unique_ptr<Object> ResourceService::Release(Object& object) {
  auto* asset = dynamic_cast<Asset*>(&object);
  if (!asset) return nullptr;
  auto it = cache_.find(asset->ResourcePath());
  if (it == cache_.end()) return nullptr;
  auto& held = it->second;
  auto at = std::find_if(held.begin(), held.end(), [&](auto& a) { return a.get() == asset; });
  if (at == held.end()) return nullptr;
  // Ownership is moved out before the erase, which would otherwise destroy the asset.
  std::unique_ptr<Object> owned = std::move(*at);
  held.erase(at);
  if (held.empty()) cache_.erase(it);
  return owned;
}

}  // namespace engine
