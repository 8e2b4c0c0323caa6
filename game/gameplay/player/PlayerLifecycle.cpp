// The player's life across runs: wake, the reset every run starts with, the
// start of motion, the riding character, the HUD's power-up stack and the
// presentation switches the trolley states use.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/Enum.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/base/Generic.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/death/CrackEffect.h"
#include "game/gameplay/player/CatalogueValue.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/profile/trolley/ModelProxy.h"
#include "game/profile/trolley/TrolleyModel.h"
#include "game/ui/hud/GameHUD.h"

namespace {

using namespace DuskNetClient::PelkCartRally::StoreItems;

constexpr std::string_view kCharacterPrefix = "char_";
constexpr std::string_view kCharacterFolder = "GameCharacters/";

// These two overloads accept an empty reference, so an effect that is not set up needs no test at
// the call.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// Switches the object that owns the particles. Starting or stopping the particles themselves is a
// separate call, which the methods below make where they need it.
void SetActive(const engine::Ref<engine::ParticleSystem>& particles, bool active) {
  if (particles) particles->Owner().SetActive(active);
}

// Starts from an empty list with its full capacity reserved, so filling it up to kScanCapacity
// does not reallocate.
void NewScanList(std::vector<SceneTraveler>& list) {
  list = {};
  list.reserve(PlayerController::kScanCapacity);
}

// The character key of a "char_" string when it names a character; the path
// to the model is made from that name alone, never from the stored text.
std::optional<CharacterEnum> CharacterOf(std::string_view lCharacter) {
  if (!lCharacter.starts_with(kCharacterPrefix)) return std::nullopt;
  std::optional<CharacterEnum> value =
      engine::ParseEnum<CharacterEnum>(lCharacter.substr(kCharacterPrefix.size()));
  // The value all parses like the rest but stands for no single character, so it is refused along
  // with unknown names.
  if (!value || *value == CharacterEnum::all) return std::nullopt;
  return value;
}

}  // namespace

// Sets up what lasts across runs: the generator connection, the seat's rest position and the debug
// entries. It leaves the player in a state that does nothing; ResetPlayer and StartPlayer prepare
// and begin a run.
void PlayerController::Awake() {
  SingletonBehaviour::Awake();
  p_ConnectGenerator();
  // The bob places the seat by its local position, so its rest is kept as one.
  if (m_CharParent) _initCharPos = m_CharParent->LocalPosition();
  m_playerTraveler = SceneTraveler();
  m_playerForwardsTraveler = SceneTraveler();
  NewScanList(m_planeScanPoints);
  NewScanList(m_forwardScanPoints);

  engine::Ref<PlayerController> self(this);
  // Builds one callback per pickup. The inner function copies both the reference and the pickup
  // kind, because it runs long after this call has returned, and it tests the reference before
  // using it.
  auto pickup = [self](PickupsEnum lPickup) {
    return [self, lPickup] {
      if (self) self->ObjectCollide(lPickup);
    };
  };
  // The debug pickups go through ObjectCollide and do not set flags directly, so they follow
  // whatever that method does for a pickup.
  Skywisp::AddFunction(-1, "Give mystery box pickup", pickup(PickupsEnum::MysteryBox), self);
  Skywisp::AddFunction(-1, "Give troll juice", pickup(PickupsEnum::TrollJuice), self);
  Skywisp::AddFunction(-1, "Give jump wheels", pickup(PickupsEnum::JumpWheels), self);
  Skywisp::AddFunction(-1, "Give magnet", pickup(PickupsEnum::Magnet), self);
  // The toggles start from the current cheat fields. ResetPlayer leaves those fields alone, so a
  // cheat carries over from run to run.
  Skywisp::AddToggle(
      -1, "Invincible", cheatInvincibility,
      [self](bool lValue) {
        if (self) self->SetCheatInvincibility(lValue);
      },
      self);
  Skywisp::AddToggle(
      -1, "Indefatigable", cheatNoEnergyDrain,
      [self](bool lValue) {
        if (self) self->SetCheatNoEnergyDrain(lValue);
      },
      self);

  // Gives the player a state object from the start, before any run has been reset.
  _currentState = MakeState<DoNothingState>();
  _usedSaveMe = false;
}

// Puts a run back to its start values and leaves the trolley waiting; StartPlayer must follow to
// set it in motion. The riding character is not replaced here, as that is the work of
// SetPlayerCharacter.
void PlayerController::ResetPlayer() {
  ++p_ResetCount;
  engine::Ref<User> user = User::Instance();

  // 1. A fresh trolley model from the placeholder.
  if (m_TrolleyModel) GetEngine().Destroy(*m_TrolleyModel);
  // Cleared at once, so if the placeholder gives no model the field is empty and does not refer to
  // the destroyed one. The reset then goes on without a model.
  m_TrolleyModel = {};
  engine::Ref<TrolleyModel> model;
  if (m_TrolleyProxy) model = m_TrolleyProxy->ReplaceProxy();
  if (model) {
    m_TrolleyModel = &model->Owner();
  } else {
    engine::Log::Error("[PlayerController] No trolley model for the run: the placeholder " +
                           std::string(m_TrolleyProxy ? "made none" : "is missing"),
                       this);
  }

  // 2. Batteries and energy.
  if (m_HUD) {
    m_HUD->SetNumExtraBatteries(user ? user->GetUtilityCount<Battery>() : 0);
    m_HUD->SetBatteryLevel(100);
  }
  _currentEnergy = Constants::PlayerStartEnergy;

  // 3. Helmets: only with a helmet utility, then as many as the upgrade gives.
  _currentHealth = 0;
  // Without a user or a helmet utility the health stays 0, and the first hit that costs a helmet
  // ends the run.
  if (user && user->GetUtilityCount<Helmet>() >= 1) {
    int helmets = 0;
    // If the upgrade gives no usable value, the utility still counts as one helmet. With a value
    // of 3, three losses bring the health from 3 to 0 and the fourth ends the run.
    _currentHealth = WholeUpgradeValue<HelmetUpgrade>(*user, helmets) ? helmets : 1;
  }

  // 4. The screen-crack overlay.
  if (engine::Ref<CrackEffect> crack = CrackEffect::Find()) crack->Hide();

  // 5. Track position.
  m_playerTraveler = SceneTraveler();
  // The travellers, scan lists and jump points are all emptied, so that none keeps a place on the
  // previous run's track.
  m_playerForwardsTraveler = SceneTraveler();
  NewScanList(m_planeScanPoints);
  NewScanList(m_forwardScanPoints);
  m_jumpLeftPoint = SceneTraveler();
  m_jumpRightPoint = SceneTraveler();

  // 6. Per-run uses and timed effects.
  _carsUsedThisRun = 0;
  _rocketsUsedThisRun = 0;
  _helisUsedThisRun = 0;
  _inPitstop = false;
  _inSummer = false;
  _hasJumpWheels = false;
  _lookingBack = false;
  _jumpWheelsTime = 0;
  if (m_HUD) m_HUD->HideJumpWHeelsTimer();
  _hasMagnet = false;
  _cartTilt = 0;
  _victoryPoseTimer = 0;
  // The use counters above must be cleared first, since the stack is worked out from them. The
  // distance is still that of the last run here, so the stack is worked out again at the end.
  ResetPowerupStack();

  // 7. Effects off.
  SetActive(m_RocketAnim, false);
  SetActive(m_MiniRocketAnim, false);
  SetActive(m_SuperRocketAnim, false);
  SetActive(m_SweatAnim, false);
  SetActive(m_MagnetSparks, false);
  SetActive(m_DustParticles, false);
  SetActive(m_SnowParticles, false);

  // 8. The run's counters.
  _preserveLastState = nullptr;
  // The flag is cleared here and its time in step 9. Both matter: UpdateTimers counts the time,
  // while the hit methods look at the flag.
  _isInvincible = false;
  _level = 1;
  _gold = 0;
  if (m_HUD) m_HUD->SetCoins("0");
  _distance = 0;
  if (m_HUD) {
    m_HUD->SetMeters(std::to_string(int64_t(_distance)));
    // Kept equal to the number just sent to the HUD, so the record of what is shown matches the
    // fresh text.
    p_MetersShown = int64_t(_distance);
    m_HUD->ResetTimer();
  }
  // Die replaces this with the name of the death type.
  m_ReasonForRunEnd = "None";
  m_ActivePowerupsUsed = 0;
  m_PassivePowerupsUsed = 0;
  m_PowerupDistance = 0;
  m_TwoWheelDistance = 0;
  _lastHitDist = 0;
  _lastHitChallenge = 0;

  // 9. Energy again, protection off.
  _currentEnergy = Constants::PlayerStartEnergy;
  _invulnerabilityTime = 0;
  _hitInvunerableTime = 0;
  _vunerableOnHitTime = 0;
  // The stars belong to the stun window cleared just above; with its time at 0, UpdateTimers would
  // no longer switch them off.
  SetActive(m_HeadStars, false);
  m_superRocketActive = false;

  // 10. Manoeuvres; the trolley waits, its state not started.
  _jumpState = JumpState::None;
  _inputBuffer = Input::None;
  _jumpTimeRemaining = 0;
  _currentJumpLength = 1;
  _jumpOffset = engine::Vector3::Zero();
  _currentState = MakeState<DoNothingState>();
  _heightMask = kGroundMask;
  m_RamTarget = {};
  m_PlayTime = 0;

  // 11. Sound and the no-damage record.
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->CutAllCues();
  if (user) user->NoDamageDistance(0);

  // 12. The HUD's start state.
  _usedSaveMe = false;
  if (m_HUD) m_HUD->SetRocketBoost(false);
  SetCarParticles(false);
  SetCopterParticles(false);
  if (m_HUD) m_HUD->ClearMessages();
  _tutorialRamState = 0;
  // Needed a second time because the distance was set to 0 after the first call. After a run
  // longer than kStartRocketsDistance, that call would have left the start rockets closed.
  ResetPowerupStack();
}

// Runs at the hits as well as at a start: TakeHit and TakeHitTrain call it in the middle of a run.
// It must therefore leave distance, gold, health and timers alone.
void PlayerController::StartPlayer() {
  if (m_CameraController) m_CameraController->BlendCamera({0, 4.5f, -7.75f}, 60, 2);
  // Someone already surfing speeds up as a surfer; a missing state or another family gets the
  // trolley version.
  if (_currentState && _currentState->family() == TrolleyState::Family::Surfing)
    p_EnterState(MakeState<SurfingSpeedUp>());
  else
    p_EnterState(MakeState<TrolleySpeedUp>());
  SetActive(m_DustParticles, true);
  // The object is made active first and the particles are then started on it.
  if (m_DustParticles) m_DustParticles->Play();
  if (m_HUD) m_HUD->SetRocketBoost(true);
  // The distance may have passed the limit for start rockets since the stack was last shown, so it
  // is worked out afresh.
  ResetPowerupStack();
}

// Replaces the riding character. _LoadCharacter calls back before it returns, so the steps run in
// order and the caller's callback comes last.
void PlayerController::SetPlayerCharacter(std::function<void()> lCallback) {
  engine::Ref<User> user = User::Instance();
  // The stored string is expected to carry the prefix already; the default name has it added here,
  // because CharacterOf refuses text without it.
  const std::string lCharString =
      user ? user->GetSafeCharString("")
           : std::string(kCharacterPrefix) + std::string(User::DEFAULT_CHARACTER);
  engine::Log::Info("Player controller setting character with charstring: " + lCharString, this);
  // The string is captured by reference, which holds only while the load calls back before this
  // method returns. A load that finished later would need its own copy.
  _LoadCharacter(lCharString, [this, &lCharString](engine::Template* lResource) {
    if (!lResource) {
      engine::Log::Info("RESOURCE IS NULL FOR CHAR SELECTION", this);
      return;
    }
    // The old character goes only once the new template is in hand, so a failed load leaves the
    // present one riding.
    Generic::DestroyChildren(m_CharacterAnchor);
    // Emptied before the new object is made, so a failure further down leaves no reference to a
    // destroyed character.
    m_CurrentChar = {};
    engine::SceneObject* lObject = engine::Instantiate(*lResource, m_CharacterAnchor.Get());
    if (!lObject) return;
    lObject->GetTransform().SetLocalPosition(engine::Vector3::Zero());
    // The result may be empty, which the animation, blink and health methods allow for by testing
    // it before use.
    m_CurrentChar = lObject->GetComponent<CharacterController>();
    if (!m_CurrentChar) {
      engine::Log::Error("[PlayerController] The character model " + std::string(kCharacterFolder) +
                             lCharString + " has no CharacterController",
                         this);
      return;
    }
    engine::Log::Info("m_CurrentChar set successfully to: " + m_CurrentChar->Name() + " (" +
                          std::string(m_CurrentChar->ClassName()) + ")(" + lObject->Name() + ")",
                      this);
  });
  // Called whether or not a character was loaded, so it signals the end of the attempt and not its
  // success.
  if (lCallback) lCallback();
}

// Calls back once, before returning, and passes null both for text that names no character and for
// a template that could not be loaded.
void PlayerController::_LoadCharacter(const std::string& lCharacter,
                                      const std::function<void(engine::Template*)>& lCallback) {
  engine::Template* lResource = nullptr;
  if (std::optional<CharacterEnum> lKey = CharacterOf(lCharacter)) {
    lResource = engine::Resources::Load<engine::Template>(std::string(kCharacterFolder) +
                                                          std::string(kCharacterPrefix) +
                                                          std::string(engine::EnumName(*lKey)))
                    .Get();
  }
  if (lCallback) lCallback(lResource);
}

// Works out the HUD's stack from the user's stock and this run's counters, and changes neither, so
// it can be called at any moment. Without a user it shows an empty stack.
void PlayerController::ResetPowerupStack() {
  engine::Ref<User> user = User::Instance();
  int cars = 0;
  bool rocket = false;
  bool superRocket = false;
  bool copter = false;
  if (user) {
    int perRun = 1;
    // An upgrade without a usable value counts as one car a run.
    if (!WholeUpgradeValue<McTrollT1Upgrade>(*user, perRun)) perRun = 1;
    // What is left of the run's allowance, never below 0. With 3 allowed and 1 used, 2 are left: a
    // stock of 5 shows 2 cars, a stock of 1 shows 1.
    const int64_t left = std::max<int64_t>(int64_t(perRun) - _carsUsedThisRun, 0);
    cars = int(std::min<int64_t>(user->GetUtilityCount<McTrollT1>(), left));
    // Both start rockets share this condition, so a counted rocket use, or reaching
    // kStartRocketsDistance, closes the two together.
    const bool startRocketOpen = _rocketsUsedThisRun == 0 && _distance < kStartRocketsDistance;
    rocket = startRocketOpen && user->GetUtilityCount<StartRocket>() >= 1;
    superRocket = startRocketOpen && user->GetUtilityCount<SuperStartRocket>() >= 1;
    // One copter use closes it for the run; distance plays no part.
    copter = _helisUsedThisRun == 0 && user->GetUtilityCount<TrollCopter>() >= 1;
  }
  if (m_HUD) m_HUD->SetPowerupStack(cars, rocket, superRocket, copter);
}

void PlayerController::SetAnimationState(CharAnim anim, bool loop) {
  engine::Log::Info(
      "set play " + std::string(engine::EnumName(anim)) + " and loop " + (loop ? "True" : "False"),
      this);
  // Tested after the log entry, so a request made without a character still leaves a trace.
  if (!m_CurrentChar) return;
  if (loop)
    m_CurrentChar->PlayLooped(anim, _currentHealth);
  else
    m_CurrentChar->Play(anim, _currentHealth);
}

// The tilt controls follow the trolley: they show only when it is visible and the HUD uses
// on-screen tilt, and hiding the trolley takes them away too.
void PlayerController::SetTrolleyVisible(bool visible) {
  SetActive(m_TrolleyModel, visible);
  if (!m_HUD) return;
  if (visible && m_HUD->useOnScreenTilt)
    m_HUD->ShowTiltControls();
  else
    m_HUD->HideTiltControls();
}

// Shows at most one of the two effects: in the ice world the snow, elsewhere the dust. The world
// is read at the time of the call, so a change of world takes effect here with the next call.
void PlayerController::SetParticles(bool enable) {
  SetActive(m_SnowParticles, enable && _inIceWorld);
  SetActive(m_DustParticles, enable && !_inIceWorld);
}

void PlayerController::SetCarParticles(bool enabled) {
  for (const engine::Ref<engine::ParticleSystem>& particles : {m_CarParticles1, m_CarParticles2}) {
    SetActive(particles, enabled);
    if (!particles) continue;
    // Switching off stops the particles as well as hiding them, so the next use begins with a
    // fresh Play.
    if (enabled)
      particles->Play();
    else
      particles->Stop();
  }
}

void PlayerController::SetCopterParticles(bool enabled) {
  // Switched off, the copter's particles are hidden but not stopped.
  for (const engine::Ref<engine::ParticleSystem>& particles :
       {m_CopterParticles1, m_CopterParticles2}) {
    SetActive(particles, enabled);
    if (particles && enabled) particles->Play();
  }
}

// Covers the three rockets that have an animation object here; other power-ups are passed over
// without an error, so callers need not filter them.
void PlayerController::SetVisiblePowerupAnim(Inventory powerup, bool visible) {
  switch (powerup) {
    case Inventory::MiniRocket:
      SetActive(m_MiniRocketAnim, visible);
      break;
    case Inventory::SuperStartRocket:
      SetActive(m_SuperRocketAnim, visible);
      break;
    case Inventory::StartRocket:
      SetActive(m_RocketAnim, visible);
      break;
    default:
      break;
  }
}
