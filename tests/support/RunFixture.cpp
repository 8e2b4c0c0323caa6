/*
 * Starts a run in the game scene without going through the menu and logs what the trolley does.
 * AddRunScene registers a scene that loads the game scene and adds one fixture object, whose Start
 * launches p_Run. That routine fills in missing managers, prepares the player, starts the run and
 * its knock intro and waits until the trolley moves, with p_TapAfter planning a tap during the
 * intro if asked. LateUpdate works beside it from frame to frame and only reads the player's
 * state.
 */
#include "tests/support/RunFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Enum.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Prefs.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/gameplay/death/KnockCallbacks.h"
#include "game/gameplay/generator/Generator.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"

// After the player, so that its lines see the frame as the player left it.
ENGINE_REGISTER_ORDER(RunFixture, 100);

// Only registers the scene; the function inside runs when the scene is loaded, and the fixture
// object is made after the call that loads the game scene.
void RunFixture::AddRunScene(engine::Engine& engine) {
  engine.AddScene(kSceneName, [](engine::Engine& e) {
    e.LoadScene("scene");
    e.CreateObject("RunFixture").AddComponent<RunFixture>();
  });
}

void RunFixture::PutProfile(const std::filesystem::path& dataDir,
                            const std::filesystem::path& profileFile) {
  // Both calls report through the error code and don't throw. A directory that could not be made
  // shows up as a failed copy, so one check at the end is enough.
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  std::filesystem::copy_file(profileFile, dataDir / engine::PrefsService::kProfileFile,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) engine::Log::Error("RunFixture: the profile could not be put in place: " + ec.message());
}

std::filesystem::path RunFixture::NoTutorialProfile() {
  return std::filesystem::path(PELK_TEST_FIXTURES) / "profile" / "no_tutorial.prefs.json";
}

void RunFixture::Start() {
  StartRoutine("_Run", p_Run());
}

// Spreads over several frames: one wait if managers had to be made, then one until the trolley
// moves. A missing part logs an error and ends the routine there.
engine::Routine RunFixture::p_Run() {
  // The managers that the preload scene would have made and kept.
  if (!User::Instance() || !AudioManager::Instance() || !LocalisationManager::Instance() ||
      !GameController::Instance()) {
    // One object takes the managers that are missing; those that exist are kept, so none is made
    // twice.
    engine::SceneObject& managers = GetEngine().CreateObject("Managers");
    if (!User::Instance()) managers.AddComponent<User>();
    if (!LocalisationManager::Instance()) managers.AddComponent<LocalisationManager>();
    if (!AudioManager::Instance()) managers.AddComponent<AudioManager>();
    if (!GameController::Instance()) managers.AddComponent<GameController>();
    // The audio manager loads its cues once it has started.
    co_await engine::NextFrame();
    if (engine::Ref<AudioManager> audio = AudioManager::Instance())
      audio->AndroidLoadFromResources();
  }
  engine::Ref<PlayerController> player = PlayerController::Instance();
  engine::Ref<Generator> generator = Generator::Instance();
  engine::Ref<GameController> controller = GameController::Instance();
  if (!player || !generator || !controller) {
    engine::Log::Error("RunFixture: the scene has no player, generator or run controller", this);
    co_return;
  }
  // As the play button does: the profile's character, its knock picture, its power-ups.
  player->SetPlayerCharacter({});
  engine::Ref<User> user = User::Instance();
  // Without a user the picture falls back to that of CharacterEnum::pelk.
  KnockCallbacks::LoadCharacterTexture(user ? user->GetCharacterEnum("") : CharacterEnum::pelk, {});
  player->ResetPowerupStack();
  // As the play button does: the menu hides and the HUD shows, then the run
  // starts, then the knock intro.
  if (engine::Ref<UIController> ui = UIController::Instance()) {
    ui->DisplayPanel("MainMenu", false);
    ui->DisplayPanel("GameHUD", true);
  }
  controller->StartRun();
  engine::Log::Info("Run started on " + std::string(generator->CurrentScene()
                                                        ? generator->CurrentScene()->m_name
                                                        : "no scene"));
  engine::Ref<GameHUD> hud = GameHUD::Instance();
  engine::Ref<engine::SceneObject> knocker = hud ? hud->m_Knocker : nullptr;
  KnockCallbacks* knock = knocker ? knocker->GetComponent<KnockCallbacks>() : nullptr;
  if (!knock) {
    engine::Log::Error("RunFixture: the HUD has no knock intro to start the run", this);
    co_return;
  }
  // A negative value means no tap, so the intro plays out; zero still taps, as early as p_TapAfter
  // can.
  if (m_IntroSeconds >= 0) p_TapAfter(m_IntroSeconds);
  // An object that is already active would not react to being activated again, so its animation is
  // started directly.
  if (knocker->ActiveSelf())
    knock->PlayAnim();
  else
    knocker->SetActive(true);
  // A player that is gone or has no state also ends the wait, so the routine can't hang on it.
  co_await engine::Until([player] {
    return !player || !player->currentState() ||
           player->currentState()->family() != TrolleyState::Family::Nothing;
  });
  if (!player) co_return;
  engine::Log::Info("Trolley moving at frame " + std::to_string(engine::Time::FrameCount()));
}

void RunFixture::p_TapAfter(float seconds) {
  engine::InputService& input = GetEngine().Service<engine::InputService>();
  auto* script = dynamic_cast<engine::ScriptedInput*>(input.Source());
  // A scripted source already in use is kept, with what it has planned; a new one is put in only
  // where there is no source at all.
  if (!script && !input.Source()) script = &input.Use(engine::ScriptedInput());
  if (!script) return;  // real devices: the intro plays to its end
  const float dt = engine::Time::DeltaTime();
  // Turns seconds into whole frames: 1.5 s at 0.02 s a frame is 75. A frame time of 0, as when
  // time is stopped, gives 0 and avoids the division.
  const int64_t frames = dt > 0 ? std::lround(seconds / dt) : 0;
  // Down the frame before, up in the frame the wait is over.
  const int64_t up = engine::Time::FrameCount() + std::max<int64_t>(frames, 1);
  script->Tap(engine::ScriptedInput::AtFrame(up - 1), engine::Vector2(kTapX, kTapY));
}

void RunFixture::LateUpdate() {
  engine::Ref<PlayerController> player = PlayerController::Instance();
  if (!player) return;
  // Counts only frames that have a player, so it can lag behind the engine's frame number printed
  // in the lines.
  ++p_Frames;
  const int rail =
      player->m_playerTraveler.IsValid() ? player->m_playerTraveler.GetTrackIndex() : -1;
  const PlayerController::JumpState state = player->CurrentJumpState();
  // Logs a jump once, in the frame its state changes. None and Landed write no line but are still
  // stored below, so the next jump of the same kind is reported again.
  if (state != p_LastJumpState && state != PlayerController::JumpState::None &&
      state != PlayerController::JumpState::Landed) {
    engine::Log::Info(engine::Format("Frame {0}: {1} from rail {2} to rail {3}",
                                     engine::Time::FrameCount(), engine::EnumName(state),
                                     p_LastRail, rail));
  }
  p_LastJumpState = state;
  // Stored after the report, so that the line above can name the rail of the frame before as the
  // start of the jump.
  p_LastRail = rail;
  // Zero or less turns these lines off; 60 writes one at every 60th counted frame.
  if (m_ReportEvery > 0 && p_Frames % m_ReportEvery == 0) {
    engine::Log::Info(engine::Format(
        "Frame {0}: {1} m at {2:F1} units/s, lean {3:F2}, rail {4}, lanes {5}{6}",
        engine::Time::FrameCount(), player->distanceAsDisplayString(), TrolleyState::Speed(),
        player->_cartTilt, rail, player->m_jumpLeftPoint.IsValid() ? "<" : "-",
        player->m_jumpRightPoint.IsValid() ? ">" : "-"));
  }
}
