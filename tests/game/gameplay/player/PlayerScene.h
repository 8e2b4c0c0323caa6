#pragma once
// A small run scene around a player controller: a profile over a real store
// file, the English texts, the shipped cue table, the HUD and the run camera,
// and a player with its trolley placeholder, seat, character anchor, effect
// objects and particle systems. The HUD is the rig's, shown as at a run start. The player is left
// disabled, as the run controller leaves it between runs, so stepping the engine runs only the
// managers around it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/profile/trolley/ModelProxy.h"
#include "game/ui/hud/GameHUD.h"
#include "tests/support/HudRig.h"

namespace player_test {

namespace fs = std::filesystem;
using namespace DuskNetClient::PelkCartRally::StoreItems;

class PlayerScene : public ::testing::Test {
 protected:
  PlayerScene() {
    dir = fs::temp_directory_path() /
          ("pelk-player-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  ~PlayerScene() override {
    engine.reset();
    fs::remove_all(dir);
  }

  // The scene; with a console, it is there before the player wakes.
  void Boot(bool withConsole = false, double step = 1.0 / 60) {
    engine.emplace(engine::EngineConfig{.fixedStep = step, .seed = 1});
    engine->Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
    engine->Service<engine::PrefsService>().SetDataDirectory(dir);
    engine->Service<engine::PrefsService>().Device().SetString("GameLanguage", "en");
    user = &engine->CreateObject("Profile").AddComponent<User>();
    engine->CreateObject("Texts").AddComponent<LocalisationManager>();
    audio = &engine->CreateObject("Audio").AddComponent<AudioManager>();
    rig = BuildRig();
    rig.Show();
    hud = static_cast<CountingHUD*>(rig.hud);
    camera = &engine->CreateObject("Camera").AddComponent<GameCam>();
    if (withConsole) console = &engine->CreateObject("Skywisp").AddComponent<Skywisp>();
    engine->Step();
    audio->AndroidLoadFromResources();

    engine::SceneObject& root = engine->CreateObject("Player", nullptr, false);
    engine::SceneObject& trolleyParent = engine->CreateObject("Trolley", &root.GetTransform());
    engine::SceneObject& proxyObject =
        engine->CreateObject("TrolleyProxy", &trolleyParent.GetTransform());
    proxyObject.GetTransform().SetLocalPosition({0, 0.25f, 0});
    proxy = &proxyObject.AddComponent<ModelProxy>();
    proxy->m_ModelTemplate = engine::Resources::Load<engine::Template>("Trolley/PlayerTrolley");
    engine::SceneObject& seat = engine->CreateObject("CharParent", &root.GetTransform());
    root.GetTransform().SetLocalPosition({5, 0, 0});
    seat.GetTransform().SetLocalPosition({0, 1.2f, -0.3f});
    engine::SceneObject& anchor = engine->CreateObject("CharacterAnchor", &seat.GetTransform());

    player = &root.AddComponent<PlayerController>();
    player->SetEnabled(false);
    PlayerController& p = *player;
    p.m_HUD = hud;
    p.m_CameraController = camera;
    p.m_TrolleyProxy = proxy;
    p.m_CharParent = &seat.GetTransform();
    p.m_CharacterAnchor = &anchor.GetTransform();
    for (auto* field : {&p.m_RocketAnim, &p.m_MiniRocketAnim, &p.m_SuperRocketAnim, &p.m_SweatAnim,
                        &p.m_MagnetSparks, &p.m_HeadStars})
      *field = &engine->CreateObject("Effect", &root.GetTransform());
    for (auto* field : {&p.m_DustParticles, &p.m_SnowParticles, &p.m_CarParticles1,
                        &p.m_CarParticles2, &p.m_CopterParticles1, &p.m_CopterParticles2}) {
      auto& particles = engine->CreateObject("Particles", &root.GetTransform())
                            .AddComponent<engine::ParticleSystem>();
      particles.SetPlayOnAwake(false);
      *field = &particles;
    }
    root.SetActive(true);
  }

  // The HUD of the scene; a fixture may give it one that records more.
  // The HUD rig of the scene; a test may build it over a HUD of its own (a CountingHUD).
  virtual HudRig BuildRig() { return HudRig::Build<CountingHUD>(*engine); }

  // A state of type T that takes power-ups (or not) as the test says.
  template <class T>
  std::shared_ptr<T> State(bool canUsePowerup) {
    std::shared_ptr<T> state = MakeState<T>();
    state->canUsePowerup = canUsePowerup;
    player->_currentState = state;
    return state;
  }

  void Utilities(std::string_view type, int count) {
    user->SetSetting(std::string(User::UTILITY_COUNT_PREFIX) + std::string(type), count);
  }
  int Utility(std::string_view type) {
    int32_t count = 0;
    user->GetSetting(std::string(User::UTILITY_COUNT_PREFIX) + std::string(type), count);
    return count;
  }
  template <class T>
  void Upgrade(double value, int level = 1) {
    T upgrade;
    upgrade.Value = value;
    upgrade.Level = level;
    user->SetUpgrade(&upgrade);
  }

  AudioCue& Cue(AudioCueName name) { return *audio->allCues[size_t(name)]; }
  // Whether a channel of the cue's group plays looped.
  bool PlaysLooped(AudioCueName name) {
    for (const auto& source : Cue(name).m_AudioSourceGroup->m_Sources)
      if (source->IsPlaying() && source->Loop()) return true;
    return false;
  }

  std::vector<std::string> Messages() const {
    EXPECT_FALSE(rig.whiteAnim->Enabled()) << rig.white->Text();
    EXPECT_TRUE(hud->PopupWhiteTextStack().empty());
    return rig.GoldTexts();
  }

  int CountLines(engine::LogType type, std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.type == type && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  fs::path dir;
  std::optional<engine::Engine> engine;
  std::vector<engine::LogLine> lines;
  User* user = nullptr;
  AudioManager* audio = nullptr;
  HudRig rig;
  CountingHUD* hud = nullptr;
  GameCam* camera = nullptr;
  Skywisp* console = nullptr;
  ModelProxy* proxy = nullptr;
  PlayerController* player = nullptr;
};

}  // namespace player_test
