#pragma once
// Assets by resource path, as the game writes them ("Sounds/coin",
// "PreCache/Default/PreCached_StoreVersion"): without extension, relative to
// the content's Resources folder. One object per path while it is loaded.
//
// Paths that are absolute, hold "..", or resolve outside the root answer
// nothing and log an error. A plain miss answers nothing quietly: callers decide.
//
// One path may be loaded as several types (the text of a JSON file and the
// data asset it holds): the cache keeps one object per path and type. A file
// that holds no asset of the type asked for answers nothing with an error
// naming the path and both types. A destroyed asset leaves the cache, and the
// next load of its path reads the file again.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Engine.h"

namespace engine {

// Text and bytes: JSON and plain text files, text tables.
class TextAsset : public Asset {
 public:
  TextAsset() = default;
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

class ResourceService : public EngineService, public AssetOwner {
 public:
  explicit ResourceService(Engine& engine);
  ~ResourceService() override;

  // The content folder: resources under <root>/Resources, scenes under <root>/Scenes.
  void SetContentRoot(std::filesystem::path root);
  const std::filesystem::path& ContentRoot() const { return root_; }

  // The scenes of the build in order, from <root>/Scenes/scenes.json
  // ({"scenes": ["first", ...]}); the first is where the game starts.
  std::vector<std::string> BuildScenes() const;

  // The asset at the path as (a subclass of) type, or nothing. isA tells
  // whether an asset is of the type.
  using TypeTest = bool (*)(const Object* asset);
  Asset* Load(std::string_view path, const std::type_info& type, TypeTest isA);
  // Forgets the asset; it is destroyed and a later load reads the file again.
  void Unload(Asset& asset);
  std::unique_ptr<Object> Release(Object& asset) override;

  // The file a resource path names, or empty when it is refused or missing.
  std::filesystem::path Locate(std::string_view path, std::string_view extension) const;
  // Whether a file under <root>/Scenes stays there once links are followed.
  bool SceneFileConfined(std::string_view relative) const;

  // Reads a file kind: makes an asset of the requested type from a file, or
  // answers nothing when it cannot. Engine modules register theirs (audio, textures).
  using Loader = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file,
                                                      const std::type_info& type)>;
  static void AddLoader(std::string extension, Loader loader);

 private:
  std::unique_ptr<Asset> LoadFile(const std::filesystem::path& file,
                                  const std::string& resourcePath, std::string_view extension,
                                  const std::type_info& type);

  // A folder under the root (Resources, Scenes), made canonical once.
  const std::filesystem::path& Canonical(const std::filesystem::path& base) const;
  // Whether root / relative (a path Refusal passed) stays inside the root once
  // symbolic links are followed.
  bool Confined(const std::filesystem::path& base, std::string_view relative) const;

  Engine& engine_;
  std::filesystem::path root_;
  mutable std::vector<std::pair<std::filesystem::path, std::filesystem::path>> canonical_;
  // Each path's assets, one per type asked for.
  std::unordered_map<std::string, std::vector<std::unique_ptr<Asset>>> cache_;
  std::vector<std::string> loading_;  // paths being read, to refuse cycles
};

class Resources {
 public:
  template <class T>
  static Ref<T> Load(std::string_view path) {
    static_assert(std::is_base_of_v<Asset, T>);
    Asset* asset = Engine::Current().Service<ResourceService>().Load(
        path, typeid(T), [](const Object* a) { return dynamic_cast<const T*>(a) != nullptr; });
    return Ref<T>(dynamic_cast<T*>(asset));
  }
  static void Unload(Asset& asset) { Engine::Current().Service<ResourceService>().Unload(asset); }
};

// The default content folder of this build (the source tree's content/).
std::filesystem::path DefaultContentRoot();

}  // namespace engine
