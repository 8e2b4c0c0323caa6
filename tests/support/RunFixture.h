#pragma once
// Starts a run as soon as the game scene starts, for tests and for the test build of pelk: it
// makes the kept managers that the preload scene would have made (the profile, the texts, the
// cues, the run controller), sets the profile's character and power-up stack, starts the run
// through GameController::StartRun and writes the run's manoeuvres and progress to the log.
//
// The run starts as the game starts one: the knock intro plays, and its end starts the
// trolley. A scripted tap ends the intro m_IntroSeconds after the run's start (a tap gives
// no swipe command); with a negative m_IntroSeconds the intro plays to its own end.
//
//   RunFixture::AddRunScene(engine);
//   engine.LoadScene(RunFixture::kSceneName);   // "scene" with the fixture added

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "game/gameplay/player/PlayerController.h"

class RunFixture : public engine::Behaviour {
 public:
  // The scene that builds the game scene "scene" and adds the fixture; once loaded, the
  // engine's scene name is "scene".
  static constexpr const char* kSceneName = "run";
  static void AddRunScene(engine::Engine& engine);

  // Puts a profile store file into a data directory before an engine opens it.
  static void PutProfile(const std::filesystem::path& dataDir,
                         const std::filesystem::path& profileFile);
  // The profile fixture with "ShowTutorial" false, as the profile store writes it.
  static std::filesystem::path NoTutorialProfile();
  // The error lines every offline start of the shipped game scene writes: the run controller
  // without a back-end link, its link made the primary one and offline, the client finding no
  // back end (the cross-promotion document's request too), and the menu's figure naming each
  // load.
  static bool OfflineStartLine(std::string_view text) {
    return text == "DELAYED INIT ON GAMECONTROLLER SETTING CONENCTION LOST" ||
           text == "PRIMARY CHECK" || text == "SET PRIMARY NODE TO OFFLINE MODE" ||
           text.starts_with("[DuskNet] ") || text.starts_with("MenuAnims/") ||
           text.starts_with("[CrossPromoPopup]refused: ");
  }

  void Start() override;
  void LateUpdate() override;

  // The tap that ends the knock intro comes this long after the start; none when negative.
  float m_IntroSeconds = 1;
  // Where that tap lands: a corner that no button of the HUD covers.
  static constexpr float kTapX = 2, kTapY = 2;
  // A progress line every this many frames; 0 writes none.
  int m_ReportEvery = 60;

 private:
  engine::Routine p_Run();
  void p_TapAfter(float seconds);

  PlayerController::JumpState p_LastJumpState = PlayerController::JumpState::None;
  int p_LastRail = -1;
  int64_t p_Frames = 0;
};
