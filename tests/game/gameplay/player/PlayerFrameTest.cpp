// The player's frame on the shipped game scene and on small tracks: the
// trolley follows its rail through a Trainyard run, runs repeat for a seed and
// a step, the rail scan picks its lane-switch targets, the waiting frames
// before a run, landings, the ram strike and a death inside the frame.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/render/DebugDraw.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/character/CharacterController.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/level/Worlds.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/hud/GameHUD.h"
#include "tests/engine/EngineTest.h"
#include "tests/game/gameplay/traveller/TravelTestUtil.h"

namespace {

using engine::LogType;
using engine::Quaternion;
using engine::Vector3;
using JumpState = PlayerController::JumpState;

float Gap(const Vector3& a, const Vector3& b) {
  return (a - b).Magnitude();
}

// Drives the player along the track at a fixed pace, as the running states do.
class DriveState : public TrolleyState {
 public:
  explicit DriveState(float lPace = 30) : pace(lPace) {}
  std::shared_ptr<TrolleyState> NewOfSameClass() const override {
    return std::make_shared<DriveState>(pace);
  }
  float Update(float, bool invincible) override {
    ++updates;
    engine::Ref<PlayerController> player = PlayerController::Instance();
    return Generator::Instance()->UpdatePlayer(player ? player->environmentController() : nullptr,
                                               invincible, pace);
  }
  float pace;
  int updates = 0;
};

// Dies twice in its update and still reports a distance.
class DyingState : public TrolleyState {
 public:
  std::shared_ptr<TrolleyState> NewOfSameClass() const override {
    return std::make_shared<DyingState>();
  }
  float Update(float, bool) override {
    ++updates;
    PlayerController::Instance()->Die(DeathType::obstacle, false);
    PlayerController::Instance()->Die(DeathType::train, false);
    return 5;
  }
  int updates = 0;
};

class RamTarget : public PelkObjectRuntime {
 public:
  void RammedByPlayer() override { ++rammed; }
  int rammed = 0;
};

// The shipped game scene, a Trainyard run started without the tutorial.
class GameScene {
 public:
  explicit GameScene(uint32_t seed = 11, double step = 1.0 / 60)
      : dir(std::filesystem::temp_directory_path() /
            ("pelk-frame-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        engine(engine::EngineConfig{.fixedStep = step, .seed = seed}) {
    engine.Logs().Subscribe([this](const engine::LogLine& line) { lines.push_back(line); });
    // The profile comes from the start-up scene and is kept across the load.
    std::filesystem::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.CreateObject("Profile").AddComponent<User>();
    EXPECT_TRUE(engine.LoadScene("scene"));
    // The test starts the run and drives the player itself; the scene has both switched off.
    player = PlayerController::Instance().Get();
    generator = Generator::Instance().Get();
    player->SetEnabled(true);
    generator->SetEnabled(true);
    Generator::Hooks().GetShowTutorial = [] { return false; };
  }

  void Start(std::shared_ptr<TrolleyState> state) {
    generator->StartGenerator(player->environmentController());
    player->currentState(std::move(state));
  }

  int CountLines(LogType type, std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.type == type && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  ~GameScene() { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  // Before the engine: its teardown may still log.
  std::vector<engine::LogLine> lines;
  engine::Engine engine;
  PlayerController* player = nullptr;
  Generator* generator = nullptr;
};

TEST(PlayerFrame, TheTrolleyKeepsToItsRailThroughATrainyardRun) {
  // A few layouts, so that the run meets curves and slopes whatever a seed draws.
  float turnedMost = 0, climbedMost = 0;
  for (uint32_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    GameScene scene(seed);
    ASSERT_TRUE(scene.player && scene.generator);
    ASSERT_TRUE(scene.player->m_Trolley && scene.player->m_HUD && scene.player->m_CameraController);
    // The yard's scenes only: a marker into another world puts in that world's state.
    scene.generator->m_SkywispAllowSceneForce = true;
    scene.generator->m_SkywispForceScene = WorldsEnum::trainyard;
    scene.Start(std::make_shared<DriveState>(30));
    ASSERT_FALSE(scene.generator->onTutorial());
    // About the rails: the track's obstacles must not end the run, nor a low
    // battery send it into the pit stop.
    scene.player->SetCheatInvincibility(true);
    scene.player->SetCheatNoEnergyDrain(true);

    const float lift = scene.player->_jumpCurve.Evaluate(1);
    float lowest = 1e9f, highest = -1e9f, turned = 0;
    Vector3 lastHeading = scene.player->playerTraveller().tangentNormalized();
    for (int frame = 0; frame < 60 * 60; ++frame) {
      scene.engine.Step();
      const SceneTraveler traveller = scene.player->playerTraveller();
      ASSERT_TRUE(traveller.IsValid()) << "frame " << frame;
      const Vector3 pos = traveller.position();
      const Vector3 up = traveller.cameraRotation() * Vector3::Up();
      ASSERT_LT(Gap(scene.player->getPosition(), pos), 1e-3f) << "frame " << frame;
      ASSERT_LT(Gap(scene.player->m_Trolley->Position(), pos + up * lift), 1e-3f)
          << "frame " << frame;
      ASSERT_EQ(scene.player->m_Trolley->Rotation(), traveller.rotation()) << "frame " << frame;
      ASSERT_LT(Gap(scene.player->m_CameraController->_target, pos), 1e-3f) << "frame " << frame;
      lowest = std::min(lowest, pos.y);
      highest = std::max(highest, pos.y);
      const Vector3 heading = traveller.tangentNormalized();
      turned += Vector3::Angle(lastHeading, heading);
      lastHeading = heading;
    }
    turnedMost = std::max(turnedMost, turned);
    climbedMost = std::max(climbedMost, highest - lowest);
    EXPECT_NEAR(scene.player->distance(), 30.0f * 60, 1.0f);
    ASSERT_TRUE(scene.player->m_HUD->m_Meters);
    EXPECT_EQ(scene.player->m_HUD->m_Meters->Text(), scene.player->distanceAsDisplayString());
    EXPECT_NEAR(scene.player->PlayTime(), 60.0f, 1e-2f);
    EXPECT_EQ(scene.player->ReasonForRunEnd(), "None");
    // The shipped fork models carry no signpost renderers, and the main menu's figure names
    // the template it loads on the error channel; nothing else may fail.
    for (const auto& line : scene.lines) {
      if (line.text.find("has no renderer") == std::string::npos &&
          !line.text.starts_with("MenuAnims/")) {
        EXPECT_NE(line.type, LogType::Error) << line.text;
      }
    }
  }
  EXPECT_GT(turnedMost, 90.0f);  // through curves
  EXPECT_GT(climbedMost, 1.0f);  // and over slopes
}

TEST(PlayerFrame, ARunRepeatsForTheSameSeedAndStep) {
  const auto run = [](uint32_t seed, double step) {
    GameScene scene(seed, step);
    scene.Start(std::make_shared<DriveState>(45));
    std::vector<float> trace;
    for (int frame = 0; frame < 40 * 30; ++frame) {
      scene.engine.Step();
      const Vector3 p = scene.player->m_Trolley->Position();
      trace.insert(trace.end(), {p.x, p.y, p.z, scene.player->distance()});
    }
    return trace;
  };
  const std::vector<float> first = run(5, 1.0 / 30);
  EXPECT_EQ(first, run(5, 1.0 / 30));
  EXPECT_NE(first, run(5, 1.0 / 60));
}

// The primary projection is the one of the player's place after the frame's
// manoeuvres, on the frames that switch lanes as on the others.
TEST(PlayerFrame, ThePrimaryProjectionFollowsTheLaneSwitches) {
  GameScene scene;
  scene.Start(MakeState<TrolleyIdle>());
  scene.player->SetCheatInvincibility(true);
  scene.player->SetCheatNoEnergyDrain(true);
  int switches = 0;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    if (frame % 20 == 0)
      (frame / 20 % 2 ? scene.player->ControlRight() : scene.player->ControlLeft());
    const int rail = scene.player->playerTraveller().GetTrackIndex();
    const MapPiece* piece = scene.player->playerTraveller().current();
    scene.engine.Step();
    const SceneTraveler traveller = scene.player->playerTraveller();
    ASSERT_TRUE(traveller.IsValid()) << "frame " << frame;
    switches += traveller.current() == piece && traveller.GetTrackIndex() != rail;
    const SceneTraveler expected = traveller.ProjectOntoPrimaryCurve();
    const SceneTraveler& projection = scene.player->PrimaryProjection();
    ASSERT_EQ(projection.current(), expected.current()) << "frame " << frame;
    ASSERT_EQ(projection.GetTrackIndex(), expected.GetTrackIndex()) << "frame " << frame;
    ASSERT_EQ(Gap(projection.position(), expected.position()), 0.0f) << "frame " << frame;
  }
  EXPECT_GT(switches, 5);
}

TEST(PlayerFrame, WaitingBeforeTheRunOnlyBobsShowsSparksAndCountsTime) {
  GameScene scene;
  scene.Start(MakeState<DoNothingState>());
  PlayerController& p = *scene.player;
  const SceneTraveler before = p.playerTraveller();
  const Vector3 trolleyBefore = p.m_Trolley->Position();
  p._jumpTimeRemaining = 0.3f;
  p._endActionWait = 0.1f;
  for (int i = 0; i < 29; ++i) scene.engine.Step();
  p._cartTilt = 0.5f;  // the late step takes the lean back, as the state allows none
  scene.engine.Step();

  EXPECT_TRUE(p.PrimaryProjection().IsValid());  // step 3
  EXPECT_EQ(p._jumpTimeRemaining, 0.3f);         // no timers
  EXPECT_EQ(p._endActionWait, 0.1f);             // no wait
  EXPECT_EQ(p.distance(), 0.0f);                 // no move
  EXPECT_EQ(Gap(p.playerTraveller().position(), before.position()), 0.0f);
  EXPECT_EQ(Gap(p.m_Trolley->Position(), trolleyBefore), 0.0f);  // no placement
  EXPECT_NEAR(p.m_CharParent->LocalPosition().y, p._initCharPos.y + 1.0f / 3, 1e-6f);  // bob
  EXPECT_TRUE(p.m_RightTiltAnchor->Owner().ActiveSelf());                              // sparks
  EXPECT_FALSE(p.m_LeftTiltAnchor->Owner().ActiveSelf());
  EXPECT_NEAR(p.PlayTime(), 0.5f, 1e-5f);
}

struct LandingCase {
  JumpState state;
  bool summer;
  float tilt;
  int replayFrame;  // frame, counted from the landing frame as 0, when the animation comes back
  bool sparks;
};

void PrintTo(const LandingCase& c, std::ostream* os) {
  *os << "state " << int(c.state) << (c.summer ? " in summer" : "") << " tilt " << c.tilt;
}

class PlayerLanding : public ::testing::TestWithParam<LandingCase> {};

// A step of 1/64 s: 0.25 s is 16 frames exactly, 0.4 s ends in the 26th.
TEST_P(PlayerLanding, WaitsBeforeTheStateAnimationAndShowsSparksInTheMiddle) {
  const LandingCase c = GetParam();
  GameScene scene(3, 1.0 / 64);
  auto state = std::make_shared<DriveState>(20);
  state->stateAnimation = CharAnim::drive;
  state->canLean = true;
  scene.Start(state);
  PlayerController& p = *scene.player;
  engine::SceneObject& rider =
      *engine::Instantiate(*engine::Resources::Load<engine::Template>("GameCharacters/char_pelk"));
  p.m_CurrentChar = rider.GetComponent<CharacterController>();
  scene.engine.Step();

  p._jumpState = c.state;
  p._inSummer = c.summer;
  p._cartTilt = c.tilt;
  p._heightMask = 14;
  p._currentJumpLength = 0.6f;
  p._jumpTimeRemaining = 1.0f / 64;
  const auto& sparks = p.GetTransform().Find("Tilter/TrolleyBase/LandingSparks")->Owner();
  int replayed = -1;
  bool sparksShown = false;
  for (int frame = 0; frame < 40 && replayed < 0; ++frame) {
    scene.engine.Step();
    if (frame == 0) {
      EXPECT_EQ(p.CurrentJumpState(), JumpState::None);  // Landed lasts within the frame
      EXPECT_EQ(p._heightMask, 7);
      sparksShown = sparks.ActiveSelf();
    }
    if (rider.GetComponent<CharacterController>()->pCurrentAnimation == CharAnim::drive)
      replayed = frame;
  }
  EXPECT_EQ(replayed, c.replayFrame);
  EXPECT_EQ(sparksShown, c.sparks);
  for (int i = 0; i < 20; ++i) scene.engine.Step();
  EXPECT_FALSE(sparks.ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerLanding,
                         ::testing::Values(LandingCase{JumpState::JumpLeft, false, 0, 26, true},
                                           LandingCase{JumpState::JumpRight, false, 0, 26, true},
                                           LandingCase{JumpState::JumpUp, false, 0, 16, true},
                                           LandingCase{JumpState::Return, false, 0, 16, true},
                                           LandingCase{JumpState::RammingRight, false, 0, 16, true},
                                           LandingCase{JumpState::Slam, false, 0, 0, true},
                                           LandingCase{JumpState::JumpUp, true, 0, 0, true},
                                           LandingCase{JumpState::JumpUp, false, 0.5f, 16, false},
                                           LandingCase{JumpState::JumpLeft, false, -0.5f, 26,
                                                       false}));

struct RamCase {
  double step;
  int lose;  // 0 keeps the target, 1 pools it (inactive), 2 destroys it, after the first frame
  int strikes;
};

void PrintTo(const RamCase& c, std::ostream* os) {
  *os << "step " << c.step << " lose " << c.lose;
}

class PlayerRam : public ::testing::TestWithParam<RamCase> {};

TEST_P(PlayerRam, StrikesOnceWhenTheRamIsHalfOver) {
  const RamCase c = GetParam();
  GameScene scene(3, c.step);
  scene.Start(std::make_shared<DriveState>(0));
  PlayerController& p = *scene.player;
  scene.engine.Step();
  engine::SceneObject& enemy = scene.engine.CreateObject("Enemy");
  enemy.GetTransform().SetPosition(p.getPosition() + Vector3{-4, 0, 0});
  RamTarget& target = enemy.AddComponent<RamTarget>();
  p.m_RamTarget = &target;
  p._jumpState = JumpState::RammingLeft;
  p._jumpTimeRemaining = p._currentJumpLength = 0.4f;

  const Vector3 targetPlace = enemy.GetTransform().Position();
  int strikes = 0;
  scene.engine.Step();
  strikes += target.rammed;
  target.rammed = 0;
  if (c.lose == 1) enemy.SetActive(false);
  if (c.lose == 2) scene.engine.Destroy(enemy);
  for (int i = 0; i < 6; ++i) {
    const bool ramming = p.CurrentJumpState() == JumpState::RammingLeft;
    scene.engine.Step();
    if (c.lose != 2) {  // a destroyed target's memory goes at the end of the frame
      strikes += target.rammed;
      target.rammed = 0;
    }
    if (ramming && p.CurrentJumpState() == JumpState::RammingLeft) {
      // The collision point moves towards the last place the target was seen.
      const float a = p._ramCurve.Evaluate(1 - p.CurrentJumpCoeficient());
      const Vector3 pos = p.getPosition();
      EXPECT_LT(Gap(p._collisionPoint, pos + std::min(0.5f * a, 1.0f) * (targetPlace - pos)),
                1e-4f);
    }
  }
  EXPECT_EQ(strikes, c.strikes);
  EXPECT_EQ(p.CurrentJumpState(), JumpState::None);
}

// 0.4 - 0.2 ends exactly on 0.2 left; 0.1 steps cross it a frame later.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerRam,
                         ::testing::Values(RamCase{0.2, 0, 1}, RamCase{0.1, 0, 1},
                                           RamCase{0.1, 1, 1}, RamCase{0.1, 2, 0}));

TEST(PlayerFrame, ADeathInTheStateUpdateEndsTheFrame) {
  GameScene scene;
  auto state = std::make_shared<DyingState>();
  scene.Start(state);
  PlayerController& p = *scene.player;
  scene.engine.Step();
  EXPECT_EQ(state->updates, 1);
  EXPECT_EQ(p.ReasonForRunEnd(), "obstacle");
  EXPECT_FALSE(p.Enabled());
  EXPECT_EQ(p.distance(), 0.0f);  // the distances, placement and play time were skipped
  EXPECT_EQ(p.PlayTime(), 0.0f);
  EXPECT_EQ(scene.CountLines(LogType::Info, "the run ended by"), 1);
  scene.engine.Step();
  EXPECT_EQ(state->updates, 1);
}

TEST(PlayerFrame, ThePropertiesConvertSafely) {
  GameScene scene;
  PlayerController& p = *scene.player;
  struct Case {
    float distance;
    const char* shown;
    const char* remaining;
  };
  for (const Case& c : {Case{0, "0", "500"}, Case{499.99f, "499", "0"}, Case{500, "500", "0"},
                        Case{1e12f, "2147483647", "0"}, Case{-1e12f, "-2147483648", "2147483647"},
                        Case{std::nanf(""), "0", "0"}}) {
    p.distance(c.distance);
    EXPECT_EQ(p.distanceAsDisplayString(), c.shown) << c.distance;
    EXPECT_EQ(p.remainingFirst500(), c.remaining) << c.distance;
  }
  for (const auto& [energy, percent] : {std::pair{150.0f, 100}, {149.9f, 99}, {0.0f, 0}}) {
    p._currentEnergy = energy;
    EXPECT_EQ(p.CurrentEnergyPercentage(), percent) << energy;
  }
  for (const auto& [tilt, side] : {std::pair{0.2f, Side::middle},
                                   {0.21f, Side::right},
                                   {-0.2f, Side::middle},
                                   {-0.21f, Side::left}}) {
    p._cartTilt = tilt;
    EXPECT_EQ(p.CurrentTiltSetting(), side) << tilt;
  }
  // Without a trolley model the controller's object stands in.
  p.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_LT(Gap(p.TrolleyForward(), p.GetTransform().Forward()), 1e-6f);
  EXPECT_LT(Gap(p.TrueTrolleyPosition(), p.getPosition()), 1e-6f);
  p._jumpTimeRemaining = 0.8f;
  p._currentJumpLength = 0;
  EXPECT_EQ(p.CurrentJumpCoeficient(), 0.0f);
}

// The scan on straight rails along +z, the player on rail 0 at x = 0, z = 5.
class PlayerScan : public travel::ChainTest {
 protected:
  PlayerScan() : player(engine.CreateObject("Player").AddComponent<PlayerController>()) {}

  // Rails from (x, y, z0) to (x, y, 20), rail 0 the player's.
  MapPiece& Lay(const std::vector<Vector3>& starts, bool disableForwardJumping = false) {
    std::vector<TrackPath*> rails{Rail({travel::Line({0, 0, 0}, {0, 0, 20})})};
    for (const Vector3& s : starts) rails.push_back(Rail({travel::Line(s, {s.x, s.y, 20})}));
    Track* track = Made(rails, {});
    track->disableForwardJumping = disableForwardJumping;
    MapPiece& piece = Add(track);
    player.m_playerTraveler = SceneTraveler(&piece, 0, 0, 0.25f);
    return piece;
  }

  PlayerController& player;
};

TEST_F(PlayerScan, TargetsLieTwoToFiveUnitsAsideAndTheFirstOfEqualsWins) {
  struct Case {
    std::vector<Vector3> rails;
    int left, right;  // rail index of the target, -1 none
  };
  const Case cases[] = {
      {{{2, 0, 0}}, -1, 1},
      {{{5, 0, 0}}, -1, 1},
      {{{-2, 0, 0}}, 1, -1},
      {{{-5, 0, 0}}, 1, -1},
      {{{1.99f, 0, 0}}, -1, -1},
      {{{5.01f, 0, 0}}, -1, -1},
      {{{-1.99f, 0, 0}}, -1, -1},
      {{{-5.01f, 0, 0}}, -1, -1},
      {{{5, 0, 0}, {3, 4, 0}}, -1, 1},  // both 5 away: the earlier stays
      {{{3, 4, 0}, {5, 0, 0}}, -1, 1},
      {{{4, 0, 0}, {3, 0, 0}}, -1, 2},  // a nearer one wins
      {{{-3, 0, 0}, {4, 0, 0}}, 1, 2},
  };
  for (const Case& c : cases) {
    Lay(c.rails);
    player.ScanTrack(0);
    EXPECT_EQ(player.m_planeScanPoints.size(), c.rails.size() + 1);
    EXPECT_EQ(player.m_jumpLeftPoint.GetTrackIndex(), c.left) << c.rails[0].x;
    EXPECT_EQ(player.m_jumpRightPoint.GetTrackIndex(), c.right) << c.rails[0].x;
  }
}

TEST_F(PlayerScan, ARailBeginningAheadIsATargetOnlyForAnEmptySide) {
  // At 10 units a second the look-ahead is 6 units on, at z = 11.
  struct Case {
    std::vector<Vector3> rails;
    bool disableForwardJumping;
    int left, right;
  };
  const Case cases[] = {
      {{{-2.5f, 0, 10}}, false, 1, -1},                 // the fork ahead
      {{{-4.5f, 0, 0}, {-2.5f, 0, 10}}, false, 1, -1},  // a plane target is kept, though farther
      {{{-4.5f, 0, 0}, {2.5f, 0, 10}}, false, 1, 2},    // the empty side takes the fork
      {{{-2.5f, 0, 10}}, true, -1, -1},
  };
  for (const Case& c : cases) {
    Lay(c.rails, c.disableForwardJumping);
    player.ScanTrack(10);
    EXPECT_EQ(player.m_jumpLeftPoint.GetTrackIndex(), c.left);
    EXPECT_EQ(player.m_jumpRightPoint.GetTrackIndex(), c.right);
    EXPECT_EQ(player.m_forwardScanPoints.empty(), c.disableForwardJumping);
    // A target from ahead is moved back level with the player.
    for (const SceneTraveler* target : {&player.m_jumpLeftPoint, &player.m_jumpRightPoint})
      if (target->IsValid()) {
        EXPECT_NEAR(target->position().z, 5.0f, 1e-4f);
      }
  }
}

TEST_F(PlayerScan, ThePlayerOffTheTrackScansNothingAndStaysPut) {
  Lay({{-3, 0, 0}});
  player.m_playerTraveler = SceneTraveler();
  player.ScanTrack(10);
  EXPECT_TRUE(player.m_planeScanPoints.empty());
  EXPECT_TRUE(player.m_forwardScanPoints.empty());
  EXPECT_FALSE(player.m_jumpLeftPoint.IsValid());
  player.GetTransform().SetPosition({1, 2, 3});
  player.PositionTrolley();
  EXPECT_EQ(Gap(player.getPosition(), {1, 2, 3}), 0.0f);
}

TEST_F(PlayerScan, TheGeneratorReachesThePlayerUntilItGoes) {
  GeneratorHooks& hooks = Generator::Hooks();
  ASSERT_TRUE(hooks.PlayerTraveler && hooks.Distance && hooks.Die && hooks.SetLevel);
  EXPECT_EQ(hooks.PlayerTraveler(), &player.m_playerTraveler);
  player.distance(42);
  hooks.SetLevel(3);
  EXPECT_EQ(hooks.Distance(), 42.0f);
  EXPECT_EQ(player.level(), 3);
  // A second controller neither takes the hooks nor clears them when it goes.
  engine::SceneObject& other = engine.CreateObject("Other");
  other.AddComponent<PlayerController>();
  engine.Destroy(other);
  EXPECT_EQ(hooks.PlayerTraveler(), &player.m_playerTraveler);
  hooks.Die(DeathType::wall, false);
  EXPECT_EQ(player.ReasonForRunEnd(), "wall");
  engine.Destroy(player.Owner());
  EXPECT_FALSE(hooks.PlayerTraveler || hooks.Distance || hooks.Die || hooks.InitPosition);
}

}  // namespace

namespace {

int CountSpheres(const engine::Color& color, bool solid) {
  int n = 0;
  for (const engine::DebugSphere& s : engine::DebugDraw::Spheres())
    if (s.color == color && s.solid == solid) ++n;
  return n;
}

TEST(PlayerFrame, TheAuthoringAidDrawsTheScanTargetsAndSpheres) {
  GameScene scene;
  scene.Start(std::make_shared<DriveState>(30));
  PlayerController& player = *scene.player;
  for (int i = 0;
       i < 120 && !(player.m_jumpLeftPoint.IsValid() && player.m_jumpRightPoint.IsValid()); ++i)
    scene.engine.Step();
  ASSERT_TRUE(player.m_jumpLeftPoint.IsValid() && player.m_jumpRightPoint.IsValid());
  player._cartTilt = -0.5f;
  player.DrawGizmos();
  EXPECT_EQ(CountSpheres(engine::Color::Red(), true), int(player.m_planeScanPoints.size()));
  EXPECT_EQ(CountSpheres(engine::Color::Green(), true), int(player.m_forwardScanPoints.size()));
  EXPECT_EQ(CountSpheres(engine::Color::Magenta(), true), 2);   // both lane-switch targets
  EXPECT_EQ(CountSpheres(engine::Color::Magenta(), false), 1);  // the collision sphere
  EXPECT_EQ(CountSpheres(engine::Color::Yellow(), false), 1);   // the left side sphere
  EXPECT_EQ(CountSpheres(engine::Color::Green(), false), 0);
}

}  // namespace
