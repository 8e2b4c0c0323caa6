#pragma once
// Content bundles: named files of templates and texts that live outside the application's
// resources, at a source that is a local folder, an https root, or an http root on 127.0.0.1.
//
//   <source>/manifest.json  {"bundles": {"promo": {"size": 1234, "sha256": "<64 hex digits>"}}}
//   <source>/promo          {"templates": {"PromoPopup": {"$objects": [...]}},
//                            "texts": {"en": {...} or "text"}}
//
// A bundle file is outside input: it is fetched (through the engine's HTTP client, with its
// host allow-list and time-outs, capped at MaxBundleBytes) or read, and nothing of it is parsed
// before its size matches the manifest and stays under the cap and its SHA-256 matches the
// manifest. Every failure ends the load with nothing and one error line.
//
// Loads are asynchronous: an operation is done in a later frame. Without a manifest, for a
// bundle the manifest does not name, or for a source the loader does not take, there is no
// operation at all (nullptr).

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class HttpTransfer;

class BundleOperation {
 public:
  bool Done() const { return done_; }
  // The asset (nothing when the load failed or for the manifest's operation).
  Ref<Asset> GetAsset() const { return asset_; }
  // Empty on success.
  const std::string& Error() const { return error_; }
  float Progress() const { return done_ ? 1.0f : 0.0f; }

 private:
  friend class BundleLoader;
  bool done_ = false;
  Ref<Asset> asset_;
  std::string error_;
};

class BundleLoader : public EngineService, public AssetOwner {
 public:
  static constexpr std::size_t kDefaultMaxBundleBytes = 4u << 20;  // 4 MiB
  static constexpr std::size_t kMaxManifestBytes = 1u << 20;

  explicit BundleLoader(Engine& engine);
  ~BundleLoader() override;
  BundleLoader(const BundleLoader&) = delete;
  BundleLoader& operator=(const BundleLoader&) = delete;

  // Destroys every loaded bundle's assets and forgets the manifest; running loads end with
  // nothing.
  void ClearAll();
  // The root that the manifest and the bundles are read from. Takes effect for the next
  // Initialize.
  void SetSource(std::string source);
  const std::string& Source() const { return source_; }
  // Whether a source is one the loader reads from: an absolute https address with a host, an
  // http address on 127.0.0.1, or a local folder path (no "scheme://").
  static bool SourceAllowed(std::string_view source);

  // Loads the manifest; nullptr when the source is not taken.
  std::shared_ptr<BundleOperation> Initialize();
  bool HasManifest() const { return manifestLoaded_; }
  bool InManifest(std::string_view bundle) const;

  // Loads a named asset of a bundle as (a subclass of) the type.
  using TypeTest = bool (*)(const Object* asset);
  std::shared_ptr<BundleOperation> LoadAssetAsync(std::string_view bundle, std::string_view name,
                                                  const std::type_info& type, TypeTest isA);
  template <class T>
  std::shared_ptr<BundleOperation> LoadAssetAsync(std::string_view bundle, std::string_view name) {
    return LoadAssetAsync(bundle, name, typeid(T),
                          [](const Object* a) { return dynamic_cast<const T*>(a) != nullptr; });
  }

  // Destroys that bundle's own assets; copies already made from them stay.
  void Unload(std::string_view bundle);
  bool IsLoaded(std::string_view bundle) const { return loaded_.count(std::string(bundle)) > 0; }

  // Bundle downloads under way: name and progress (0 to 1). Normally empty.
  struct InProgress {
    std::string bundle;
    float progress = 0;
  };
  std::vector<InProgress> InProgressList() const;

  std::size_t MaxBundleBytes() const { return maxBundleBytes_; }
  void SetMaxBundleBytes(std::size_t bytes) { maxBundleBytes_ = bytes; }

  std::unique_ptr<Object> Release(Object& asset) override;

 private:
  struct Entry {
    uint64_t size = 0;
    std::string sha256;
  };
  struct Waiter {
    std::shared_ptr<BundleOperation> operation;
    std::string name;
    const std::type_info* type = nullptr;
    TypeTest isA = nullptr;
  };
  struct Job {
    bool manifest = false;
    std::string bundle;
    uint64_t generation = 0;
    std::shared_ptr<HttpTransfer> transfer;  // http sources
    std::vector<Waiter> waiters;
    std::shared_ptr<BundleOperation> manifestOperation;
  };
  struct Loaded {
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets;
  };

  bool HttpSource() const;
  std::string FileAddress(std::string_view file) const;
  void StartJob(Job& job, std::string_view file, std::size_t cap);
  void Advance();
  // False with the reason when the job's bytes are not in hand yet (pending) or failed.
  bool TakeBytes(Job& job, std::size_t cap, std::vector<uint8_t>& bytes, std::string& error,
                 bool& pending);
  void FinishManifest(Job& job, const std::vector<uint8_t>& bytes, std::string error);
  void FinishBundle(Job& job, const std::vector<uint8_t>& bytes, std::string error);
  std::string ParseBundle(const std::string& bundle, const std::vector<uint8_t>& bytes);
  void Answer(Waiter& waiter, const std::string& bundle);
  static void Fail(BundleOperation& operation, std::string error);

  Engine& engine_;
  std::string source_;
  std::string activeSource_;
  uint64_t generation_ = 0;
  bool hooked_ = false;
  bool manifestLoaded_ = false;
  std::map<std::string, Entry, std::less<>> manifest_;
  std::map<std::string, Loaded, std::less<>> loaded_;
  std::vector<Job> jobs_;
  std::size_t maxBundleBytes_ = kDefaultMaxBundleBytes;
};

}  // namespace engine
