// The player's manoeuvres: which buffered command runs, waits or is dropped in
// every phase, the turn-back's placement, the slam's starting height, the ram
// target and the lean.

#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "tests/game/gameplay/traveller/TravelTestUtil.h"

namespace {

using engine::Vector3;
using Input = PlayerController::Input;
using JumpState = PlayerController::JumpState;

constexpr float kEps = 1e-5f;

class PlayerManoeuvresTest : public travel::ChainTest {
 protected:
  PlayerManoeuvresTest() : piece_(Add(Shipped("Trainyard/straight"))) {
    player = &engine.CreateObject("Player").AddComponent<PlayerController>();
    // The frame step is not under test: the cases call the manoeuvres directly.
    player->SetEnabled(false);
    state = MakeState<TrolleyIdle>();
    state->canSwitch = state->canJump = state->canSlam = state->canLean = true;
    state->jumpAnim = state->bigJumpAnim = state->duckAnim = CharAnim::none;
    player->currentState(state);
    player->m_playerTraveler = Lane(1);
    player->m_jumpLeftPoint = Lane(0);
    player->m_jumpRightPoint = Lane(2);
    // Symmetric, 0 at both ends, 1 at the top.
    player->_jumpCurve = engine::AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}});
  }

  SceneTraveler Lane(int rail, float distance = 10) {
    SceneTraveler t(&piece_, rail);
    t.Advance(distance);
    return t;
  }

  // Where the placement puts the trolley on the rail plane.
  Vector3 Placement() const {
    const float t = player->_jumpTimeRemaining / player->_currentJumpLength;
    return player->m_playerTraveler.position() + player->_jumpOffset * t;
  }

  MapPiece& piece_;
  PlayerController* player = nullptr;
  std::shared_ptr<TrolleyIdle> state;
};

enum class Result { Carried, Kept, Dropped };

struct Outcome {
  Result result;
  JumpState phase;  // for Kept and Dropped: unchanged
  int mask;
  float remaining;
};

struct Before {
  JumpState phase;
  float remaining;
  float length;
  int mask;
};

// The flag of the state that allows the command.
bool& FlagFor(TrolleyState& s, Input command) {
  switch (command) {
    case Input::Left:
    case Input::Right:
      return s.canSwitch;
    case Input::Up:
      return s.canJump;
    default:
      return s.canSlam;
  }
}

TEST_F(PlayerManoeuvresTest, BufferedCommandRunsWaitsOrIsDroppedByPhaseAndState) {
  constexpr Outcome kKept{Result::Kept, {}, 0, 0};
  constexpr Outcome kDrop{Result::Dropped, {}, 0, 0};
  constexpr Outcome kToLeft{Result::Carried, JumpState::JumpLeft, 14, 0.45f};
  constexpr Outcome kToRight{Result::Carried, JumpState::JumpRight, 14, 0.45f};
  // Back for as long as the switch had run: 0.45 - 0.2.
  constexpr Outcome kBack{Result::Carried, JumpState::Return, 14, 0.25f};
  constexpr Outcome kUp{Result::Carried, JumpState::JumpUp, 14, 0.6f};
  constexpr Outcome kSlam{Result::Carried, JumpState::Slam, 3, 0.8f};
  const struct {
    Before before;
    Outcome left, right, up, down;
  } cases[] = {
      {{JumpState::None, 0, 1, 7}, kToLeft, kToRight, kUp, kSlam},
      {{JumpState::JumpUp, 0.3f, 0.6f, 14}, kToLeft, kToRight, kKept, kSlam},
      // More than a quarter of the slam left, then exactly a quarter.
      {{JumpState::Slam, 0.5f, 0.6f, 3}, kToLeft, kToRight, kUp, kDrop},
      {{JumpState::Slam, 0.15f, 0.6f, 3}, kToLeft, kToRight, kUp, kKept},
      {{JumpState::JumpLeft, 0.2f, 0.45f, 14}, kKept, kBack, kKept, kKept},
      {{JumpState::JumpRight, 0.2f, 0.45f, 14}, kBack, kKept, kKept, kKept},
      {{JumpState::Return, 0.2f, 0.45f, 14}, kKept, kKept, kKept, kKept},
      {{JumpState::RammingLeft, 0.3f, 0.4f, 14}, kKept, kKept, kKept, kKept},
      {{JumpState::RammingRight, 0.3f, 0.4f, 14}, kKept, kKept, kKept, kKept},
      {{JumpState::Landed, 0, 0.45f, 7}, kKept, kKept, kKept, kSlam},
  };
  for (const auto& c : cases) {
    const std::pair<Input, Outcome> columns[] = {
        {Input::Left, c.left}, {Input::Right, c.right}, {Input::Up, c.up}, {Input::Down, c.down}};
    for (const auto& [command, allowed] : columns) {
      for (bool flag : {true, false}) {
        SCOPED_TRACE(::testing::Message()
                     << "phase " << int(c.before.phase) << " remaining " << c.before.remaining
                     << " command " << int(command) << " flag " << flag);
        state->canSwitch = state->canJump = state->canSlam = true;
        FlagFor(*state, command) = flag;
        player->m_playerTraveler = Lane(1);
        player->_jumpState = c.before.phase;
        player->_jumpTimeRemaining = c.before.remaining;
        player->_currentJumpLength = c.before.length;
        player->_heightMask = c.before.mask;
        player->_inputBuffer = command;

        player->ProcessInput();

        // A forbidding state drops the command whatever the phase.
        Outcome want = flag ? allowed : kDrop;
        if (want.result != Result::Carried)
          want = {want.result, c.before.phase, c.before.mask, c.before.remaining};
        EXPECT_EQ(player->_inputBuffer, want.result == Result::Kept ? command : Input::None);
        EXPECT_EQ(player->_jumpState, want.phase);
        EXPECT_EQ(player->_heightMask, want.mask);
        EXPECT_NEAR(player->_jumpTimeRemaining, want.remaining, kEps);
      }
    }
  }
}

TEST_F(PlayerManoeuvresTest, SwitchWithoutATargetOnThatSideIsDropped) {
  player->m_jumpLeftPoint = SceneTraveler();
  player->_inputBuffer = Input::Left;
  player->ProcessInput();
  EXPECT_EQ(player->_inputBuffer, Input::None);
  EXPECT_EQ(player->_jumpState, JumpState::None);

  player->_inputBuffer = Input::Right;
  player->ProcessInput();
  EXPECT_EQ(player->_jumpState, JumpState::JumpRight);
  EXPECT_EQ(player->m_playerTraveler.GetTrackIndex(), Lane(2).GetTrackIndex());
}

// A switch cuts a jump up: the height is given up and the trolley follows the
// switch from the rail it left, reaching the target as the switch ends.
TEST_F(PlayerManoeuvresTest, SwitchStartsAtTheOldRailAndTurnsBackWithoutAJump) {
  const Vector3 from = Lane(1).position();
  player->_jumpState = JumpState::JumpUp;
  player->_jumpTimeRemaining = 0.3f;
  player->_currentJumpLength = 0.6f;
  player->_inputBuffer = Input::Left;
  player->ProcessInput();
  EXPECT_NEAR(player->_currentJumpLength, 0.45f, kEps);
  EXPECT_NEAR(Vector3::Distance(Placement(), from), 0, kEps);

  // 0.2 s later the trolley is part-way; the scan finds the old rail on the right.
  player->_jumpTimeRemaining -= 0.2f;
  const Vector3 partWay = Placement();
  EXPECT_GT(Vector3::Distance(partWay, from), 0.1f);
  player->m_jumpRightPoint = Lane(1);
  player->_inputBuffer = Input::Right;
  player->ProcessInput();

  EXPECT_EQ(player->_jumpState, JumpState::Return);
  EXPECT_NEAR(player->_jumpTimeRemaining, 0.2f, kEps);
  EXPECT_NEAR(Vector3::Distance(Placement(), partWay), 0, kEps);
  // The return lands on the rail it started from.
  player->_jumpTimeRemaining = 0;
  EXPECT_NEAR(Vector3::Distance(Placement(), from), 0, kEps);
}

// The slam starts from the height the trolley has reached and keeps the
// length of what ran before.
TEST_F(PlayerManoeuvresTest, SlamStartsFromThePresentHeight) {
  const struct {
    JumpState phase;
    float remaining, length, height;
  } cases[] = {
      {JumpState::None, 0, 1, 0},
      {JumpState::JumpUp, 0.3f, 0.6f, 1},      // half-way up a jump
      {JumpState::JumpUp, 0.45f, 0.6f, 0.5f},  // a quarter of the way
      {JumpState::Landed, 0, 0.45f, 0},
  };
  for (const auto& c : cases) {
    player->_jumpState = c.phase;
    player->_jumpTimeRemaining = c.remaining;
    player->_currentJumpLength = c.length;
    player->_inputBuffer = Input::Down;
    player->ProcessInput();
    EXPECT_NEAR(player->_jumpOffset.y, c.height, kEps) << c.remaining;
    EXPECT_NEAR(player->_currentJumpLength, c.length, kEps);
  }
}

TEST_F(PlayerManoeuvresTest, JumpUpFromASlamStartsFromTheRail) {
  const struct {
    bool wheels;
    float length;
  } cases[] = {{false, 0.6f}, {true, 1.4f}};
  for (const auto& c : cases) {
    player->_hasJumpWheels = c.wheels;
    player->_jumpState = JumpState::Slam;
    player->_jumpOffset = {0, 0.7f, 0};
    player->_jumpTimeRemaining = 0.5f;
    player->_inputBuffer = Input::Up;
    player->ProcessInput();
    EXPECT_EQ(player->_jumpState, JumpState::JumpUp);
    EXPECT_EQ(player->_jumpOffset, Vector3::Zero());
    EXPECT_NEAR(player->_jumpTimeRemaining, c.length, kEps);
    EXPECT_NEAR(player->_currentJumpLength, c.length, kEps);
  }
}

// An enemy standing at the target (its sphere of 1.1 at its traveller against
// the ram's 1.7) is rammed instead of switched onto; the player stays on its
// rail. The enemy is found by its traveller, wherever its transform stands.
TEST_F(PlayerManoeuvresTest, SwitchTowardsAnEnemyRamsIt) {
  const struct {
    float distance;
    bool alive;
    bool rams;
  } cases[] = {
      {0, true, true},
      {2.79f, true, true},
      {2.81f, true, false},
      {0, false, false},  // destroyed since it was registered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    engine::SceneObject& object = engine.CreateObject("Enemy");
    object.GetTransform().SetPosition(Vector3(100, 0, 0));  // display only
    const engine::Ref<engine::SceneObject> enemyObject(&object);
    const engine::Ref<PelkObjectRuntime> enemy(&object.AddComponent<PelkObjectRuntime>());
    enemy->m_ChangingTraveller = player->m_jumpLeftPoint;
    enemy->m_ChangingTraveller.Advance(-c.distance);
    EnemyTrolleyHelper::m_ActiveEnemies().push_back(enemy);
    if (!c.alive) engine.Destroy(enemyObject);

    player->m_playerTraveler = Lane(1);
    player->EndJumpNow();
    player->_inputBuffer = Input::Left;
    player->ProcessInput();

    EXPECT_EQ(bool(player->m_RamTarget), c.rams);
    EXPECT_EQ(player->_jumpState, c.rams ? JumpState::RammingLeft : JumpState::JumpLeft);
    EXPECT_NEAR(player->_jumpTimeRemaining, c.rams ? 0.4f : 0.45f, kEps);
    EXPECT_NEAR(player->_currentJumpLength, c.rams ? 0.4f : 0.45f, kEps);
    EXPECT_EQ(player->_heightMask, 14);
    EXPECT_EQ(player->m_playerTraveler.GetTrackIndex(), c.rams ? 1 : 0);
    EXPECT_EQ(c.rams, player->m_RamTarget == enemy);

    player->CancelRam();
    EXPECT_FALSE(player->m_RamTarget);
    EnemyTrolleyHelper::Reset();
    engine.Destroy(enemyObject);
  }
}

TEST_F(PlayerManoeuvresTest, TiltSetsTheDesiredLeanAndMovesTowardsIt) {
  constexpr float kFrame = 1 / 60.0f;
  const float small = (0.121f - 0.09f) * (1 / 0.91f) * 3;  // 0.1022
  const struct {
    float desired, cart, input, frame;
    bool canLean;
    float desiredAfter, cartAfter;
  } cases[] = {
      {0, 0, 0.12f, kFrame, true, 0, 0},  // not above the hysteresis
      {0, 0, 0.121f, kFrame, true, small, small * kFrame * 9},
      {0, 0, 0.5f, kFrame, true, 1.25f, 1.25f * kFrame * 9},  // 1.35 clamped
      {0, 0, -0.5f, kFrame, true, -1.25f, -1.25f * kFrame * 9},
      // While leaning, down to the threshold; the smallest lean is 0.09.
      {0.5f, 0, 0.10f, kFrame, true, 0.09f, 0.09f * kFrame * 9},
      {0.5f, 0, 0.09f, kFrame, true, 0, 0},
      {0.5f, 0, -0.05f, kFrame, true, 0, 0},
      // An input equal to the present lean leaves the desired one.
      {0.5f, 0.3f, 0.3f, kFrame, true, 0.5f, 0.3f + 0.2f * kFrame * 9},
      // A long frame reaches the target and stops there.
      {0, 0, 0.5f, 0.25f, true, 1.25f, 1.25f},
      {0, 0, 0.5f, 0.1f, true, 1.25f, 1.25f * 0.1f * 9},
      // A state that forbids leaning keeps the desired lean for later.
      {0.7f, 0, 0, kFrame, false, 0.7f, 0.7f * kFrame * 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.input << " from " << c.desired << " frame " << c.frame);
    state->canLean = c.canLean;
    player->_desiredTilt = c.desired;
    player->_cartTilt = c.cart;
    engine.GetTime().deltaTime = c.frame;
    player->Tilt(c.input);
    EXPECT_NEAR(player->_desiredTilt, c.desiredAfter, kEps);
    EXPECT_NEAR(player->_cartTilt, c.cartAfter, kEps);
  }
}

}  // namespace
