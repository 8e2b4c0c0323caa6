// The trolley's states and speed model, driven the way the player's frame
// drives them: the engine steps, then the current state updates with the same
// time step. The player controller is there for the states to reach, disabled
// so that only the test updates the states.

#include "game/gameplay/player/TrolleyState.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/io/Prefs.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/traveller/SceneTraveler.h"
#include "game/profile/User.h"
#include "game/ui/hud/GameHUD.h"
#include "tests/engine/EngineTest.h"
#include "tests/support/HudRig.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using namespace DuskNetClient::PelkCartRally::StoreItems;

// Tests that pin the trolley's speed arithmetic, the values its states are made with, the
// hand-overs between states and cloning. The fixture builds an engine with a player, a camera and
// a HUD; Enter puts a state in the controller and starts it, and Frame steps the engine and then
// updates whichever state is current. What a state did is read back from the player, the camera,
// the HUD rig and the speed, which is held outside the states and shared by them. Some states
// write that speed merely by being made, so the order of making a state and setting the speed
// matters throughout.
constexpr float kDt60 = 1.0f / 60;
constexpr float kDt30 = 1.0f / 30;

// A profile directory of the test's own, kept until its engine is gone.
struct ProfileDirectory {
  // The process id and the test's name together keep test processes running side by side out of
  // one another's directories. The directory is also cleared first, because an aborted run leaves
  // its files behind and process ids come round again.
  ProfileDirectory()
      : dir(fs::temp_directory_path() /
            ("pelk-states-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
  }
  ~ProfileDirectory() { fs::remove_all(dir); }
  fs::path dir;
};

// The order of the bases matters: ProfileDirectory is built before EngineTest and destroyed after
// it, so the directory is removed once the engine can no longer write to it. Swapping the two
// would delete the files under a live engine.
class TrolleyStateTest : public ProfileDirectory, public engine::testing::EngineTest {
 protected:
  TrolleyStateTest() {
    // The data directory is set before the first component is created, so whatever the later lines
    // build already finds the test's own preferences.
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    player = &engine.CreateObject("Player").AddComponent<PlayerController>();
    player->SetEnabled(false);
    // The start state drains 0.75 a second, so 150 lasts it 200 s, far longer than its runs here.
    // A test that wants an empty battery lowers the energy itself.
    player->_currentEnergy = 150;
    rig = HudRig::Build(engine);
    rig.Show();
    hud = rig.hud;
    cam = &engine.CreateObject("Camera").AddComponent<GameCam>();
  }

  User& Profile() {
    // The profile is made on first use because its absence is a case of its own: a test that has
    // not called this yet runs without a User.
    if (!user) user = &engine.CreateObject("Profile").AddComponent<User>();
    return *user;
  }

  // The shipped levels, a run started on Trainyard, the player's traveller
  // held by the test.
  Generator& RunTrainyard() {
    // The object is created inactive so that the scene definitions are in place before the
    // generator wakes. The traveller hook likewise has to be installed before StartGenerator,
    // since the run is to use the fixture's traveller.
    engine::SceneObject& object = engine.CreateObject("Generator", nullptr, false);
    generator = &object.AddComponent<Generator>();
    generator->m_SceneDefinitions = engine::Resources::Load<SceneGroup>("Levels/SceneGroup");
    object.SetActive(true);
    Generator::Hooks().PlayerTraveler = [this] { return &traveler; };
    generator->StartGenerator(nullptr);
    return *generator;
  }

  // Makes the state current and starts it, as the player's rules do.
  template <class T>
  std::shared_ptr<T> Enter() {
    // Making the state comes first and may already write the speed, so a test that needs a given
    // speed sets it after this call for such states. The state being replaced gets no OnStateEnd,
    // unlike in a hand-over from inside an update. The controller holds one reference and the
    // returned pointer another, so a caller that drops the result leaves the controller as the
    // owner.
    auto state = MakeState<T>();
    player->currentState(state);
    state->OnStateStart();
    return state;
  }

  // One frame of the player: the engine's step, then the current state's update.
  float Frame(float dt) {
    engine.Step(dt);
    // The local shared pointer keeps the state alive through Update even when that update puts
    // another state in the controller. The returned value is the distance moved in the frame.
    const std::shared_ptr<TrolleyState> state = player->currentState();
    return state->Update(dt, false);
  }

  // Tilts the trolley so that its forward has this much of world up.
  void Slope(float s) {
    // The vector has length 1 by construction: s = 0.5 gives (0, 0.5, 0.866). The value must lie
    // within -1 and 1, or the square root is NaN; positive means uphill.
    const engine::Vector3 forward{0, s, std::sqrt(1 - s * s)};
    player->GetTransform().SetRotation(engine::Quaternion::LookRotation(forward));
  }

  template <class T>
  bool CurrentIs() const {
    // The exact class is compared, so a state derived from T does not count as T. The null test
    // has to come first, as there is no object to take the type of otherwise.
    return player->currentState() && typeid(*player->currentState()) == typeid(T);
  }

  // The components belong to the engine and these are plain pointers to them. The user and
  // generator pointers stay null until Profile or RunTrainyard is called.
  PlayerController* player = nullptr;
  HudRig rig;
  GameHUD* hud = nullptr;
  GameCam* cam = nullptr;
  User* user = nullptr;
  Generator* generator = nullptr;
  SceneTraveler traveler;
};

// ---- The speed model ------------------------------------------------------------------------

TEST_F(TrolleyStateTest, TargetSpeedGrowsWithTheDistanceSinceTheLastHit) {
  struct Case {
    float distance, lastHitDist, lastHitChallenge, target;
  };
  // The cap of 55 is reached between 6044 and 6045. After a hit the curve is entered at a smaller
  // x instead of starting from zero: the last row's x = 1300 gives 35.55, between the 33.13 of
  // 1000 and the 40.17 of 2000.
  const Case cases[] = {
      {0, 0, 0, 21.08485f},       {1000, 0, 0, 33.12605f}, {2000, 0, 0, 40.16970f},
      {6044, 0, 0, 54.99762f},    {6045, 0, 0, 55},        {20000, 0, 0, 55},
      {3000, 2000, 2, 35.55396f},  // a hit at 2000: x = 300 + 1000
  };
  for (const Case& c : cases) {
    player->distance(c.distance);
    player->_lastHitDist = c.lastHitDist;
    player->_lastHitChallenge = c.lastHitChallenge;
    EXPECT_NEAR(TrolleyState::CalculateTrolleySpeed(false), c.target, 2e-5f) << c.distance;
  }
  // The float boundary of the cap.
  player->_lastHitDist = player->_lastHitChallenge = 0;
  player->distance(6044);
  EXPECT_LT(TrolleyState::CalculateTrolleySpeed(false), 55.0f);
  player->distance(6045);
  // Exact equality, unlike the tolerance in the table, shows that the target is clamped to 55 and
  // does not merely come near it.
  EXPECT_EQ(TrolleyState::CalculateTrolleySpeed(false), 55.0f);
  // Without a scene being played the multiplier is 1, and that is said once.
  EXPECT_EQ(CountLines(LogType::Error, "No scene is being played"), 1);
}

// The multiplier applies after the cap, so a slow scene lowers the top speed too: 55 x 0.8 = 44.
// The hand-over from the start waits for 55, which is then out of reach.
TEST_F(TrolleyStateTest, SceneMultiplierScalesTheCappedTarget) {
  Generator& run = RunTrainyard();
  ASSERT_TRUE(run.CurrentScene());
  run.CurrentScene()->m_playerSpeedMultiplier = 0.8f;
  player->distance(0);
  EXPECT_NEAR(TrolleyState::CalculateTrolleySpeed(false), 21.08485f * 0.8f, 2e-5f);
  player->distance(20000);
  EXPECT_FLOAT_EQ(TrolleyState::CalculateTrolleySpeed(false), 44);
  EXPECT_EQ(CountLines(LogType::Error, "No scene"), 0);
  Generator::Hooks().PlayerTraveler = nullptr;  // the player stays where it is

  // Below multiplier 1 the start never reaches top speed and never hands over.
  Enter<TrolleySpeedUp>();
  // These 1200 frames are 20 s, enough to settle from 25 to 44. The tolerance of 0.001 also shows
  // that acceleration stops at the target, because an unlimited step adds 5 / 60 = 0.083, more
  // than the friction takes away.
  for (int i = 0; i < 1200; ++i) Frame(kDt60);
  EXPECT_TRUE(CurrentIs<TrolleySpeedUp>());
  EXPECT_NEAR(TrolleyState::Speed(), 44, 1e-3f);
}

TEST_F(TrolleyStateTest, NextSpeedFollowsFrictionSlopeCapAndAcceleration) {
  struct Case {
    const char* what;
    float desired, current, dt, slope, next;
  };
  // The expected values fit this order: friction takes 5% of the speed per second, the slope acts,
  // and 5 per second is added below the target. Downhill from 20 over 0.1 s: friction leaves 19.9;
  // the drop is 19.9 x 0.1 x 0.5 = 0.995, which adds 19.64 x 0.995 = 19.54 to the squared speed,
  // giving 20.385; acceleration adds 0.5 for 20.885. The capped row ends at 1.5 x 30 = 45, above
  // the target, so nothing is added.
  const Case cases[] = {
      {"from standstill", 21.08f, 0, kDt60, 0, 5 * kDt60},
      {"above the target only friction", 21.08f, 25, kDt60, 0, 24.979166f},
      {"below the target accelerates", 55, 10, 0.1f, 0, 10.45f},
      {"capped at 1.5 times the target", 30, 60, kDt60, 0, 45},
      {"downhill speeds up", 55, 20, 0.1f, -0.5f, 20.885088f},
      {"uphill slows down", 55, 20, 0.1f, 0.5f, 19.902788f},
      {"uphill at a low speed stops, then accelerates", 55, 0.5f, 0.1f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    Slope(c.slope);
    const float next = TrolleyState::CalculateModifiedTrolleySpeed(c.desired, c.current, c.dt);
    // The last row is the one at risk of NaN. Friction leaves 0.4975, squared 0.2475, while the
    // climb takes 0.489 from it; the negative remainder must become a speed of 0 before the root
    // is taken, and 0.5 is then added.
    EXPECT_FALSE(std::isnan(next)) << c.what;
    EXPECT_NEAR(next, c.next, 2e-4f) << c.what;
  }
}

TEST_F(TrolleyStateTest, SpeedKeepsItsPreviousValueOnEveryWrite) {
  // Each write moves the old speed into PrevSpeed, so after two writes in one frame PrevSpeed
  // holds the value between them. The copter and surfing tests below read it that way.
  TrolleyState::Speed(10);
  TrolleyState::Speed(12);
  EXPECT_EQ(TrolleyState::PrevSpeed(), 10);
  EXPECT_EQ(TrolleyState::Speed(), 12);
}

TEST(TrolleyStateSpeed, IsZeroInEveryNewEngine) {
  {
    // The first engine is destroyed before the second is built, and two writes are made in it so
    // that both the speed and its previous value are non-zero. Either one surviving the engine
    // would show in the second.
    engine::Engine first;
    TrolleyState::Speed(33);
    TrolleyState::Speed(34);
  }
  engine::Engine second;
  EXPECT_EQ(TrolleyState::Speed(), 0);
  EXPECT_EQ(TrolleyState::PrevSpeed(), 0);
}

TEST_F(TrolleyStateTest, HitSlowsTheTrolleyTowardsTheTarget) {
  struct Case {
    bool summer;
    int surfboardLevel;  // -1: no record
    float before, after;
  };
  // A hit keeps a quarter of the speed and takes three quarters from the target, which is the
  // surfing speed in the summer rows: 0.25 x 50 + 0.75 x 40 = 42.5, and with the level 1 board
  // 12.5 + 22.5 = 35. From 10 the blend would be 18.3, so the old speed stays. The rows without a
  // record must come first, because an upgrade once set stays in the profile.
  const Case cases[] = {
      {false, -1, 50, 0.25f * 50 + 0.75f * 21.08485f},  // at run distance 0
      {false, -1, 10, 10},                              // never speeds up
      {true, -1, 50, 42.5f},
      {true, 0, 50, 42.5f},
      {true, 1, 50, 35},
  };
  for (const Case& c : cases) {
    if (c.surfboardLevel >= 0) {
      SurfboardUpgrade board;
      board.Level = c.surfboardLevel;
      Profile().SetUpgrade(&board);
    }
    TrolleyState::Speed(c.before);
    TrolleyState::SlowDownFromHit(c.summer);
    EXPECT_NEAR(TrolleyState::Speed(), c.after, 1e-4f) << c.summer << " " << c.surfboardLevel;
  }
}

// ---- The states as made ---------------------------------------------------------------------

TEST_F(TrolleyStateTest, StatesAreMadeWithTheirTableValues) {
  using A = CharAnim;
  constexpr float kKept = -1;  // the construction leaves Speed alone
  struct Row {
    const char* name;
    std::function<std::shared_ptr<TrolleyState>()> make;
    bool trolley;
    // Five fixed places, a dash where the flag is off. Comparing one string covers the five flags,
    // and a failure shows at once which of them differ.
    const char* allows;  // L J S P D
    A anim;
    bool looped, endWithAnim;
    A jump, bigJump, duck;
    float endTime, speedMod, speed;
  };
  const Row rows[] = {
      {"DoNothingState", MakeState<DoNothingState>, true, "-----", A::idle, false, true, A::idle,
       A::idle, A::idle, 0, 1, kKept},
      {"TrolleySpeedUp", MakeState<TrolleySpeedUp>, true, "LJSPD", A::idle, true, true, A::jump,
       A::bigjump, A::duck, 0, 1, 25},
      {"TrolleyIdle", MakeState<TrolleyIdle>, true, "LJSPD", A::idle, true, true, A::jump,
       A::bigjump, A::duck, 0, 1, kKept},
      {"TrolleySlowDown", MakeState<TrolleySlowDown>, true, "-----", A::slowdown, true, true,
       A::jump, A::bigjump, A::duck, 0, 1, kKept},
      {"TrolleyStopped", MakeState<TrolleyStopped>, true, "-----", A::resting, true, true, A::jump,
       A::bigjump, A::duck, 0, 1, 0},
      {"TrolleyFullRested", MakeState<TrolleyFullRested>, true, "-----", A::rested, false, false,
       A::jump, A::bigjump, A::duck, 0, 1, 0},
      {"TrolleyRocket", MakeState<TrolleyRocket>, true, "LJS-D", A::idle, true, true, A::jump,
       A::bigjump, A::duck, 7, 5, kKept},
      {"TrolleySuperRocket", MakeState<TrolleySuperRocket>, true, "LJS-D", A::idle, true, true,
       A::jump, A::bigjump, A::duck, 14, 8, kKept},
      {"TrolleyMiniRocket", MakeState<TrolleyMiniRocket>, true, "LJS-D", A::idle, true, true,
       A::jump, A::bigjump, A::duck, 6, 2, kKept},
      {"DrivingStart", MakeState<DrivingStart>, false, "-JS--", A::drivestart, false, true, A::none,
       A::none, A::none, 0, 3, kKept},
      {"DrivingIdle", MakeState<DrivingIdle>, false, "-JS--", A::drive, true, true, A::none,
       A::none, A::none, 24, 3, kKept},
      {"DrivingEnd", MakeState<DrivingEnd>, false, "L----", A::driveend, false, true, A::none,
       A::none, A::none, 0, 1, kKept},
      {"FlyingStart", MakeState<FlyingStart>, false, "--S--", A::launch, false, true, A::none,
       A::none, A::none, 0, 3, kKept},
      {"FlyingIdle", MakeState<FlyingIdle>, false, "--S--", A::fly, true, true, A::none, A::none,
       A::none, 9, 3, kKept},
      {"FlyingEnd", MakeState<FlyingEnd>, false, "L----", A::land, false, true, A::none, A::none,
       A::none, 0, 1, kKept},
      {"SurfingIdle", MakeState<SurfingIdle>, false, "LJS-D", A::surf, true, true, A::sjump,
       A::sbigjump, A::sduck, 0, 1, kKept},
      {"SurfingSlowDown", MakeState<SurfingSlowDown>, false, "-----", A::surf, true, true, A::sjump,
       A::sbigjump, A::sduck, 0, 1, kKept},
      {"SurfingStopped", MakeState<SurfingStopped>, false, "-----", A::surf, true, true, A::sjump,
       A::sbigjump, A::sduck, 0, 1, 0},
      {"SurfingSpeedUp", MakeState<SurfingSpeedUp>, false, "LJS-D", A::surf, true, true, A::sjump,
       A::sbigjump, A::sduck, 0, 1, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // 7 is none of the speeds in the table, so a state that writes the speed can be told from one
    // that leaves it. No profile exists here, which is why SurfingIdle and SurfingSlowDown count
    // as leaving it; with a surfboard record they write the board's speed, as the next test shows.
    TrolleyState::Speed(7);
    const auto s = row.make();
    const std::string allows = {s->canLean ? 'L' : '-', s->canJump ? 'J' : '-',
                                s->canSwitch ? 'S' : '-', s->canUsePowerup ? 'P' : '-',
                                s->canSlam ? 'D' : '-'};
    EXPECT_EQ(s->trolleyVisible, row.trolley);
    EXPECT_EQ(allows, row.allows);
    EXPECT_EQ(s->stateAnimation, row.anim);
    EXPECT_EQ(s->loopingAnim, row.looped);
    EXPECT_EQ(s->endWithAnim, row.endWithAnim);
    EXPECT_EQ(s->jumpAnim, row.jump);
    EXPECT_EQ(s->bigJumpAnim, row.bigJump);
    EXPECT_EQ(s->duckAnim, row.duck);
    EXPECT_EQ(s->endTime, row.endTime);
    EXPECT_EQ(s->speedMod, row.speedMod);
    EXPECT_EQ(s->speedIncrement, 1);
    EXPECT_EQ(s->currentTime, 0);
    EXPECT_FALSE(s->nextState);
    EXPECT_EQ(TrolleyState::Speed(), row.speed == kKept ? 7 : row.speed);
  }
}

TEST_F(TrolleyStateTest, SurfboardSpeedComesWithTheSurfingStates) {
  EXPECT_EQ(TrolleyState::CalculateTrolleySpeed(true), 40);  // no record
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    SurfboardUpgrade board;
    board.Level = level;
    Profile().SetUpgrade(&board);
    const float surf = level > 0 ? 30 : 40;
    EXPECT_EQ(TrolleyState::CalculateTrolleySpeed(true), surf);
    for (auto make : std::vector<std::function<std::shared_ptr<TrolleyState>()>>{
             MakeState<SurfingIdle>, MakeState<SurfingSlowDown>}) {
      // The start value 7 is neither 30 nor 40, so the speed read afterwards was written while the
      // state was being made. The state itself is dropped at once and is never started. A level 0
      // record gives the same 40 as no record, but it does make the construction write it.
      TrolleyState::Speed(7);
      make();
      EXPECT_EQ(TrolleyState::Speed(), surf);
    }
    // Entering the surfing start: 2 as it is made, then at once the board's
    // speed, as its successor is made when it starts.
    const auto start = Enter<SurfingSpeedUp>();
    EXPECT_EQ(TrolleyState::PrevSpeed(), 2);
    EXPECT_EQ(TrolleyState::Speed(), surf);
    ASSERT_TRUE(start->nextState);
    EXPECT_EQ(typeid(*start->nextState), typeid(SurfingIdle));
  }
}

TEST_F(TrolleyStateTest, CopterTimeComesFromTheCatalogueValue) {
  struct Case {
    const char* what;
    double value;  // NaN: no record
    float endTime;
  };
  // The time is 9 s multiplied by the record's value: 1.5 gives 13.5. Both the value and the
  // product must fit a float, or the time falls back to 9: 1e300 fails by itself, while 3e38 still
  // fits and only 9 x 3e38 overflows. The row without a record comes first, since later rows leave
  // theirs in the profile.
  const Case cases[] = {
      {"no record", std::nan(""), 9},
      {"value 1.5", 1.5, 13.5f},
      {"value beyond a float", 1e300, 9},
      {"time beyond a float", 3e38, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Profile();
    if (!std::isnan(c.value)) {
      TrollCopterUpgrade copter;
      copter.Level = 1;
      copter.Value = c.value;
      Profile().SetUpgrade(&copter);
    }
    const auto start = Enter<FlyingStart>();
    ASSERT_TRUE(start->nextState);
    EXPECT_EQ(start->nextState->endTime, c.endTime);
    // Invulnerability is set when the launch starts, yet it is measured from the flight that
    // follows, plus 3 s: 12 for a flight of 9, 16.5 for one of 13.5. The rockets and the car have
    // the same margin below.
    EXPECT_EQ(player->_invulnerabilityTime, c.endTime + 3);
    EXPECT_TRUE(player->_isInvincible);
  }
}

// ---- Hand-overs -----------------------------------------------------------------------------

TEST_F(TrolleyStateTest, StartSlowsToTheTargetThenHandsOverAtTopSpeed) {
  const auto start = Enter<TrolleySpeedUp>();
  EXPECT_EQ(TrolleyState::Speed(), 25);
  // At run distance 0 the target is 21.08: friction first.
  Frame(kDt60);
  EXPECT_LT(TrolleyState::Speed(), 25);

  player->distance(7000);  // target 55
  // Both counts begin with the frame already run above. The time is added up in float in the same
  // steps as the state's own clock, which is why it can be compared exactly with currentTime
  // afterwards.
  int frames = 1;
  float time = kDt60;
  float before = 0;
  while (CurrentIs<TrolleySpeedUp>() && frames < 10000) {
    // Kept from ahead of the frame, so that after the loop it holds the last speed before the
    // hand-over. Together with the final speed it shows that the change came in the very frame
    // that reached 55.
    before = TrolleyState::Speed();
    Frame(kDt60);
    ++frames;
    time += kDt60;
  }
  EXPECT_TRUE(CurrentIs<TrolleyIdle>());
  EXPECT_LT(before, 55);
  EXPECT_GE(TrolleyState::Speed(), 55);
  // The start's own base update still ran in the frame it handed over.
  EXPECT_EQ(start->currentTime, time);
  // The start drained energy every frame.
  EXPECT_NEAR(player->_currentEnergy, 150 - 0.75f * time, 1e-2f);
  // The idle state never ends by itself; every start makes a fresh successor.
  const auto idle = player->currentState();
  ASSERT_TRUE(idle->nextState);
  EXPECT_NE(idle->nextState, idle);
  // Ten seconds pass without an end because the idle state has an end time of 0, which sets no
  // limit, and a looping animation. The battery is still far from empty, which would be the other
  // way out.
  for (int i = 0; i < 600; ++i) Frame(kDt60);
  EXPECT_EQ(player->currentState(), idle);
}

// The update in which a float sum of dt first reaches the time.
int FramesUntil(float time, float dt) {
  // Counting repeats the float additions because dividing would give the wrong frame: 7 s at 30
  // frames a second is 210 steps on paper, but their float sum falls just short and the rocket
  // ends in frame 211. The step must be greater than 0, or the loop does not end.
  float sum = 0;
  int frames = 0;
  while (sum < time) {
    sum += dt;
    ++frames;
  }
  return frames;
}

TEST_F(TrolleyStateTest, RocketsEndByTimeInTheFrameTheFloatSumReachesTheirTime) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<TrolleyState>()> make;
    float dt;
    float invulnerability;
    int frame;  // 0: counted here in float
  };
  // The two plain rocket rows carry fixed frame numbers, so the float behaviour is checked against
  // something other than the counting helper; the remaining rows use the helper.
  const Case cases[] = {
      {"rocket at 60", MakeState<TrolleyRocket>, kDt60, 10, 420},
      {"rocket at 30", MakeState<TrolleyRocket>, kDt30, 10, 211},
      {"super rocket at 60", MakeState<TrolleySuperRocket>, kDt60, 17, 0},
      {"super rocket at 30", MakeState<TrolleySuperRocket>, kDt30, 17, 0},
      {"mini rocket at 60", MakeState<TrolleyMiniRocket>, kDt60, 9, 0},
      {"mini rocket at 30", MakeState<TrolleyMiniRocket>, kDt30, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rocket = c.make();
    player->currentState(rocket);
    rocket->OnStateStart();
    EXPECT_EQ(player->_invulnerabilityTime, c.invulnerability);
    EXPECT_EQ(cam->_blendTargetFov, 80);
    const bool super = typeid(*rocket) == typeid(TrolleySuperRocket);
    EXPECT_EQ(player->m_superRocketActive, super);

    const int expected = c.frame ? c.frame : FramesUntil(rocket->endTime, c.dt);
    int frames = 0;
    // The local pointer still holds the rocket, so comparing addresses stays valid after the
    // controller has let it go. The limit of 2000 frames turns a rocket that never ends into a
    // failure and not a hang.
    while (player->currentState() == rocket && frames < 2000) {
      Frame(c.dt);
      ++frames;
    }
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(CurrentIs<TrolleyIdle>());
    EXPECT_EQ(player->currentState(), rocket->nextState);
    EXPECT_EQ(cam->_blendTargetFov, 60);
    EXPECT_FALSE(player->m_superRocketActive);
  }
}

TEST_F(TrolleyStateTest, RocketReplacedFromOutsideKeepsItsEffects) {
  // The wide view and the super rocket flag are undone when a rocket ends by itself. Enter
  // replaces it without ending it, so both are still there under the new state, and code that
  // swaps states from outside has to reset them.
  Enter<TrolleySuperRocket>();
  Frame(kDt60);
  Enter<TrolleySpeedUp>();
  EXPECT_TRUE(player->m_superRocketActive);
  EXPECT_EQ(cam->_blendTargetFov, 80);
}

TEST_F(TrolleyStateTest, EmptyBatterySlowsToAStopThatEndsInItsFirstUpdate) {
  Profile();
  TrolleyState::Speed(30);
  Enter<TrolleyIdle>();
  // One frame at 60 drains 0.75 / 60 = 0.0125, so 0.001 is gone in the next update. Making the
  // stopped state, the successor of the slow-down, writes speed 0 at once; the slow-down therefore
  // finds itself standing in its first update and hands over there. The panel opens with the
  // stopped state, one frame after the run-out is counted.
  player->_currentEnergy = 0.001f;
  Frame(kDt60);
  ASSERT_TRUE(CurrentIs<TrolleySlowDown>());
  EXPECT_EQ(TrolleyState::Speed(), 0);  // its stopped successor has been made
  EXPECT_EQ(Profile().TotalTimeRunOutOfEnergry(), 1);
  EXPECT_FALSE(rig.Open("OutOfEnergyPanel"));

  Frame(kDt60);
  ASSERT_TRUE(CurrentIs<TrolleyStopped>());
  EXPECT_TRUE(rig.Open("OutOfEnergyPanel"));
  EXPECT_EQ(player->_invulnerabilityTime, 1);
  EXPECT_EQ(cam->_blendTargetFov, 60);

  // Standing, the battery comes back at 0.5 per second.
  for (int i = 0; i < 120; ++i) Frame(kDt60);
  EXPECT_NEAR(player->_currentEnergy, 1, 1e-3f);
  EXPECT_EQ(rig.BatteryShown(), 0);
  EXPECT_TRUE(rig.glow->Enabled());
  EXPECT_EQ(rig.glow->GetColor(), engine::Color(1, 0, 0, 1));
  EXPECT_TRUE(CurrentIs<TrolleyStopped>());
}

TEST_F(TrolleyStateTest, SurfingSlowsToAStopOfItsOwn) {
  // No profile is made here, so this also covers running out of energy without a User. The surfing
  // states must keep to their own family: ending in TrolleyStopped would bring back the trolley
  // and its animations.
  Enter<SurfingIdle>();
  player->_currentEnergy = 0.001f;
  Frame(kDt60);
  ASSERT_TRUE(CurrentIs<SurfingSlowDown>());
  Frame(kDt60);
  ASSERT_TRUE(CurrentIs<SurfingStopped>());
  EXPECT_TRUE(rig.Open("OutOfEnergyPanel"));
  EXPECT_EQ(TrolleyState::Speed(), 0);
}

// The controller is the state's only owner and the update replaces it there:
// the state must live until its own update returns (ASan checks this).
TEST_F(TrolleyStateTest, StateReplacedInsideItsOwnUpdateStaysAliveUntilItReturns) {
  struct Case {
    const char* what;
    std::function<void()> enter;
  };
  const Case cases[] = {
      {"drained to a stop",
       [this] {
         Enter<TrolleyIdle>();
         player->_currentEnergy = 0.001f;
       }},
      {"rocket time up", [this] { Enter<TrolleyRocket>()->currentTime = 7; }},
      {"copter animation over", [this] { Enter<FlyingStart>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.enter();
    std::weak_ptr<TrolleyState> watched = player->currentState();
    // Frame is not used here because its local shared pointer would keep the state alive and hide
    // the case under test. A raw and a weak pointer add no ownership, and the enter functions drop
    // what Enter returns. The weak pointer having expired afterwards shows that the update's own
    // hold on the state was released.
    TrolleyState* raw = player->currentState().get();
    engine.Step(kDt60);
    raw->Update(kDt60, false);
    EXPECT_TRUE(watched.expired());
    EXPECT_NE(player->currentState().get(), nullptr);
  }
}

TEST_F(TrolleyStateTest, StateEndsAtMostOncePerUpdate) {
  // Both ends due in one update: the time is up and the animation is not playing.
  struct Counting : TrolleyState {
    // The counters are references to the test's variables, so they can still be read once a state
    // is gone, and a clone adds to the same ones.
    Counting(int& ends, int& starts) : ends(ends), starts(starts) {}
    void OnStateStart() override { ++starts; }
    void OnStateEnd() override {
      ++ends;
      TrolleyState::OnStateEnd();
    }
    std::shared_ptr<TrolleyState> NewOfSameClass() const override {
      return std::make_shared<Counting>(ends, starts);
    }
    int& ends;
    int& starts;
  };
  int ends = 0, starts = 0;
  auto state = std::make_shared<Counting>(ends, starts);
  // One update brings the clock from 0 to exactly this time, and with no character a non-looping
  // animation counts as over. An update that checked both ends without stopping after the first
  // would count two ends. The state is put in the controller without being started, so only its
  // successor's start is of interest.
  state->endTime = kDt60;
  state->loopingAnim = false;
  int nextEnds = 0, nextStarts = 0;
  state->nextState = std::make_shared<Counting>(nextEnds, nextStarts);
  player->currentState(state);
  Frame(kDt60);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(nextStarts, 1);
  EXPECT_EQ(player->currentState(), state->nextState);
}

TEST_F(TrolleyStateTest, CopterStepsTheSpeedTwicePerFrame) {
  player->distance(7000);  // target 55
  Enter<FlyingIdle>();
  // From 0 the two steps can be followed by hand: 5 / 60 = 0.083333, then friction leaves 0.083264
  // and another 0.083333 makes 0.166597. PrevSpeed holds the first of them. The bobbing advances
  // once per frame, at 2 and 0.5 a second.
  TrolleyState::Speed(0);
  Frame(kDt60);
  EXPECT_FLOAT_EQ(TrolleyState::PrevSpeed(), 0.0833333358f);
  EXPECT_FLOAT_EQ(TrolleyState::Speed(), 0.166597217f);
  EXPECT_FLOAT_EQ(player->currentState()->verticalBob, 2 * kDt60);
  EXPECT_FLOAT_EQ(player->currentState()->horizontalBob, 0.5f * kDt60);

  // The running state steps once.
  Enter<TrolleyIdle>();
  TrolleyState::Speed(0);
  Frame(kDt60);
  EXPECT_FLOAT_EQ(TrolleyState::Speed(), 0.0833333358f);
}

TEST_F(TrolleyStateTest, CarAndCopterRunTheirCourseWithoutACharacter) {
  // Without a character no animation plays: the animated stints end at once.
  Enter<DrivingStart>();
  EXPECT_EQ(player->_invulnerabilityTime, 27);
  Frame(kDt60);
  ASSERT_TRUE(CurrentIs<DrivingIdle>());
  EXPECT_EQ(cam->_blendTargetFov, 72);
  int frames = 0;
  while (CurrentIs<DrivingIdle>() && frames < 5000) {
    Frame(kDt60);
    ++frames;
  }
  ASSERT_TRUE(CurrentIs<DrivingEnd>());
  // The count matches only if a state gets its first update in the frame after the hand-over.
  // Updating it in the same frame would give it one step in advance and make the count one lower.
  EXPECT_EQ(frames, FramesUntil(24, kDt60));
  EXPECT_EQ(cam->_blendTargetFov, 60);
  Frame(kDt60);
  EXPECT_TRUE(CurrentIs<TrolleyIdle>());

  Enter<FlyingStart>();
  Frame(kDt60);
  ASSERT_TRUE(CurrentIs<FlyingIdle>());
  EXPECT_EQ(cam->_blendTargetFov, 72);
  frames = 0;
  while (CurrentIs<FlyingIdle>() && frames < 5000) {
    Frame(kDt60);
    ++frames;
  }
  ASSERT_TRUE(CurrentIs<FlyingEnd>());
  EXPECT_EQ(frames, FramesUntil(9, kDt60));
  Frame(kDt60);
  EXPECT_TRUE(CurrentIs<TrolleyIdle>());
}

TEST_F(TrolleyStateTest, StatesMoveThePlayerAtTheirPace) {
  RunTrainyard();
  ASSERT_TRUE(traveler.current());
  struct Case {
    const char* name;
    std::function<void()> enter;
    float speedMod;
  };
  const Case cases[] = {
      {"idle", [this] { Enter<TrolleyIdle>(); }, 1},
      {"rocket", [this] { Enter<TrolleyRocket>(); }, 5},
      {"car", [this] { Enter<DrivingIdle>(); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // None of the three states writes the speed when made, so 20 survives Enter. The expected
    // distance uses the speed read after the frame, which is the stepped one; for the rocket that
    // is about 5 x 20 / 60 = 1.67.
    TrolleyState::Speed(20);
    c.enter();
    const float moved = Frame(kDt60);
    // The speed step runs before the move.
    EXPECT_NEAR(moved, c.speedMod * TrolleyState::Speed() * kDt60, 1e-4f);
  }
}

// ---- Cloning --------------------------------------------------------------------------------

TEST_F(TrolleyStateTest, EveryStateCarriesItsFamily) {
  using F = TrolleyState::Family;
  struct Row {
    std::function<std::shared_ptr<TrolleyState>()> make;
    F family;
    bool powerup;
  };
  // The powerup flag follows the family: rockets, car and copter are powerups, including their
  // start and end states, while surfing is not.
  const Row rows[] = {
      {MakeState<DoNothingState>, F::Nothing, false},
      {MakeState<TrolleySpeedUp>, F::Running, false},
      {MakeState<TrolleyIdle>, F::Running, false},
      {MakeState<TrolleySlowDown>, F::Running, false},
      {MakeState<TrolleyStopped>, F::Running, false},
      {MakeState<TrolleyFullRested>, F::Running, false},
      {MakeState<TrolleyRocket>, F::Rocket, true},
      {MakeState<TrolleySuperRocket>, F::Rocket, true},
      {MakeState<TrolleyMiniRocket>, F::Rocket, true},
      {MakeState<DrivingStart>, F::Driving, true},
      {MakeState<DrivingIdle>, F::Driving, true},
      {MakeState<DrivingEnd>, F::Driving, true},
      {MakeState<FlyingStart>, F::Flying, true},
      {MakeState<FlyingIdle>, F::Flying, true},
      {MakeState<FlyingEnd>, F::Flying, true},
      {MakeState<SurfingIdle>, F::Surfing, false},
      {MakeState<SurfingSlowDown>, F::Surfing, false},
      {MakeState<SurfingStopped>, F::Surfing, false},
      {MakeState<SurfingSpeedUp>, F::Surfing, false},
  };
  for (const Row& row : rows) {
    const std::shared_ptr<TrolleyState> state = row.make();
    const TrolleyState& made = *state;
    SCOPED_TRACE(typeid(made).name());
    EXPECT_EQ(state->family(), row.family);
    EXPECT_EQ(state->IsPowerup(), row.powerup);
    // A clone is of the same family; copying fields leaves the family alone.
    const std::shared_ptr<TrolleyState> clone = state->NewOfSameClass();
    EXPECT_EQ(clone->family(), row.family);
    const auto other = MakeState<TrolleyIdle>();
    // The source's fields go into a running state, which must still report Running whatever family
    // the source has. The family belongs to the class and is not one of the copied fields.
    TrolleyState::CopyFields(*state, *other);
    EXPECT_EQ(other->family(), F::Running);
  }
}

TEST_F(TrolleyStateTest, CloneIsMadeAsItsClassAndSharesTheSuccessor) {
  // The fields are given values that differ from those a start is made with, so one that
  // CopyFields missed would keep its initial value and fail below.
  const auto source = MakeState<TrolleySpeedUp>();
  source->trolleyVisible = false;
  source->canLean = source->canJump = source->canSwitch = source->canUsePowerup = false;
  source->canSlam = false;
  source->loopingAnim = false;
  source->endWithAnim = false;
  source->stateAnimation = CharAnim::drive;
  source->jumpAnim = CharAnim::sjump;
  source->bigJumpAnim = CharAnim::sbigjump;
  source->duckAnim = CharAnim::sduck;
  source->nextState = MakeState<TrolleyIdle>();
  source->currentTime = 1.5f;
  source->endTime = 2.5f;
  source->speedMod = 3.5f;
  source->speedIncrement = 0.5f;
  source->verticalBob = 4.5f;
  source->horizontalBob = 5.5f;

  TrolleyState::Speed(40);
  // Cloning takes two steps: this call makes a fresh state of the class without the source's field
  // values, and CopyFields then transfers them. Making it runs the usual construction, which
  // writes 25 over the running speed, so a caller that clones in mid-run must put the speed back.
  const auto clone = source->NewOfSameClass();
  EXPECT_EQ(typeid(*clone), typeid(TrolleySpeedUp));
  EXPECT_EQ(TrolleyState::Speed(), 25);  // made as a start is made
  TrolleyState::Speed(40);
  TrolleyState::CopyFields(*source, *clone);
  EXPECT_EQ(TrolleyState::Speed(), 40);  // copying leaves the speed alone

  EXPECT_EQ(clone->trolleyVisible, false);
  EXPECT_FALSE(clone->canLean || clone->canJump || clone->canSwitch || clone->canUsePowerup ||
               clone->canSlam || clone->loopingAnim || clone->endWithAnim);
  EXPECT_EQ(clone->stateAnimation, CharAnim::drive);
  EXPECT_EQ(clone->jumpAnim, CharAnim::sjump);
  EXPECT_EQ(clone->bigJumpAnim, CharAnim::sbigjump);
  EXPECT_EQ(clone->duckAnim, CharAnim::sduck);
  // The same object is expected, not an equal one: source and clone hand over to one shared
  // successor.
  EXPECT_EQ(clone->nextState, source->nextState);
  EXPECT_EQ(clone->currentTime, 1.5f);
  EXPECT_EQ(clone->endTime, 2.5f);
  EXPECT_EQ(clone->speedMod, 3.5f);
  EXPECT_EQ(clone->speedIncrement, 0.5f);
  EXPECT_EQ(clone->verticalBob, 4.5f);
  EXPECT_EQ(clone->horizontalBob, 5.5f);
}

}  // namespace
