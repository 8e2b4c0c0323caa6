#pragma once
// Prepares the engine's content-bundle loader with the bundle root and loads single assets of
// named bundles for callers that wait for them. The game's own bundles are named but none is
// delivered as a bundle (every switch below is off): the cue clips, characters, menu and
// mini-game figures and knock pictures come from the resources. Only promotion bundles load.

#include <functional>
#include <string>
#include <string_view>

#include "engine/content/BundleLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/foundation/base/SingletonBehaviour.h"

class DVBundleManager : public SingletonBehaviour<DVBundleManager> {
 public:
  static constexpr std::string_view AUDIO = "audio";
  static constexpr std::string_view IN_GAME_CHARS = "characters_ingame";
  static constexpr std::string_view MENU_CHARS = "characters_menu";
  static constexpr std::string_view MINI_GAME_CHARS = "characters_minigame";
  static constexpr std::string_view KNOCK_TEXTURES = "characters_knock";
  static constexpr bool AUDIO_BUNDLED = false;
  static constexpr bool IN_GAME_CHARS_BUNDLED = false;
  static constexpr bool MENU_CHARS_BUNDLED = false;
  static constexpr bool MINI_GAME_CHARS_BUNDLED = false;
  static constexpr bool KNOCK_TEXTURES_BUNDLED = false;

  // The loader is prepared: false from each (re)start of the preparation until the manifest
  // has loaded.
  inline static bool Initialized = false;

  void Awake() override;
  void Start() override;
  void Fields(engine::FieldVisitor& v) override;

  // The root in use: the development address.
  const std::string& BundleRootURL() const { return m_DevUrl; }
  // Marks the manager not prepared and prepares the loader again.
  void ReInit();

  // Waits until a manager is prepared, loads the asset of type T and hands it (or nothing)
  // to the callback. Without a callback, or when the loader offers no operation, it ends
  // without calling back.
  template <class T>
  static engine::Routine LoadBundledAsset(std::string lBundle, std::string lAssetName,
                                          std::function<void(engine::Ref<T>)> lCallback) {
    if (!lCallback) co_return;
    co_await engine::Until([] { return Instance() && Initialized; });
    engine::BundleLoader& loader = engine::Engine::Current().Service<engine::BundleLoader>();
    std::shared_ptr<engine::BundleOperation> operation =
        loader.LoadAssetAsync<T>(lBundle, lAssetName);
    if (!operation) co_return;
    auto done = [operation] { return operation->Done(); };
    co_await engine::Until(done);
    lCallback(operation->GetAsset().template As<T>());
  }

  // Writes nothing (the manager's own log hooks).
  static void DebugLog(std::string_view) {}
  static void DebugLogWarning(std::string_view) {}
  static void DebugLogError(std::string_view) {}

  // Scene data: the two root addresses (or local folders). Only the development one is read.
  std::string m_LiveUrl;
  std::string m_DevUrl;

 private:
  engine::Routine _Prepare();
};
