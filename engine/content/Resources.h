#pragma once
// Assets by resource path, as the game writes them ("Sounds/coin",
// "PreCache/Default/PreCached_StoreVersion"): without extension, relative to
// the content's Resources folder. One object per path while it is loaded.
//
// Paths that are absolute, hold "..", or resolve outside the root answer
// nothing and log an error. A plain miss answers nothing quietly: callers decide.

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

class ResourceService : public EngineService {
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

  // The file a resource path names, or empty when it is refused or missing.
  std::filesystem::path Locate(std::string_view path, std::string_view extension) const;

  // Reads a file kind: makes an asset of the requested type from a file, or
  // answers nothing when it cannot. Engine modules register theirs (audio, textures).
  using Loader = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file,
                                                      const std::type_info& type)>;
  static void AddLoader(std::string extension, Loader loader);

 private:
  std::unique_ptr<Asset> LoadFile(const std::filesystem::path& file, std::string_view extension,
                                  const std::type_info& type);

  std::filesystem::path root_;
  std::unordered_map<std::string, std::unique_ptr<Asset>> cache_;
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
