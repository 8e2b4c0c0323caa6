/*
 * Prepares the engine's bundle loader and reports readiness through the static Initialized flag.
 * Start and ReInit run the same routine, which clears the loader, sets its source and raises the
 * flag only after loading without error.
 */
#include "game/online/bundles/DVBundleManager.h"

#include "engine/content/Fields.h"
#include "game/foundation/audio/AudioHooks.h"

ENGINE_REGISTER(DVBundleManager);

namespace {

const bool kReset = [] {
  engine::Engine::AddResetHook([] { DVBundleManager::Initialized = false; });
  return true;
}();

}  // namespace

void DVBundleManager::Fields(engine::FieldVisitor& v) {
  v.Field("m_LiveUrl", m_LiveUrl);
  v.Field("m_DevUrl", m_DevUrl);
}

void DVBundleManager::Awake() {
  (void)kReset;
  SingletonBehaviour::Awake();
  AudioHooks::LoadBundledAsset = [](std::string bundle, std::string assetName,
                                    AudioHooks::AssetCallback callback) {
    std::function<void(engine::Ref<engine::Asset>)> forward;
    // An empty callback stays empty instead of being wrapped, since calling an empty std::function
    // throws.
    if (callback) forward = [callback](engine::Ref<engine::Asset> asset) { callback(asset); };
    return LoadBundledAsset<engine::Asset>(std::move(bundle), std::move(assetName),
                                           std::move(forward));
  };
}

void DVBundleManager::Start() {
  ReInit();
}

void DVBundleManager::ReInit() {
  // The running routine is stopped before the flag is lowered, so an earlier preparation cannot
  // raise it again for the old source.
  StopRoutine("_Prepare");
  Initialized = false;
  StartRoutine("_Prepare", _Prepare());
}

engine::Routine DVBundleManager::_Prepare() {
  engine::BundleLoader& loader = GetEngine().Service<engine::BundleLoader>();
  loader.ClearAll();
  loader.SetSource(BundleRootURL());
  std::shared_ptr<engine::BundleOperation> operation = loader.Initialize();
  if (!operation) co_return;
  auto done = [operation] { return operation->Done(); };
  co_await engine::Until(done);
  // The manifest failed to load: waiters wait on.
  if (!operation->Error().empty()) co_return;
  Initialized = true;
}
