// Collected pickups, the power-ups and the run's gold.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Random.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/base/TimedDestroy.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/foundation/utils/TextReplace.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/CatalogueValue.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/hud/GameHUD.h"

namespace {

using namespace DuskNetClient::PelkCartRally::StoreItems;

constexpr float kEnergyKiss = 30;
constexpr int kWitchTokensForHunt = 250;
// The lengths used when there is no profile or WholeUpgradeValue returns false for the matching
// upgrade.
constexpr int kJumpWheelsSeconds = 5;
constexpr int kMagnetSeconds = 1;
constexpr float kCoinEffectScale = 1.35f;

// A run total kept in an int.
int ClampToInt(int64_t value) {
  // The clamp runs in 64 bits before the cast, so a total beyond the int range stays at the
  // nearest limit instead of wrapping round.
  return int(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string Text(std::string_view key) {
  engine::Ref<LocalisationManager> texts = LocalisationManager::Instance();
  return texts ? texts->GetLocalisation(key) : LocalisationManager::MissingText(key);
}

void PlayCue(AudioCueName cue, bool loop = false) {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->PlayCue(cue, loop);
}

// A start rocket of either kind given to the profile.
template <class T>
void GrantUtility(User& user) {
  T item;
  item.Value = 1;
  user.UtilityPurchased(&item);
}

// One of the profile's items of type T used, counted for this run.
template <class T>
void UseItem(const engine::Ref<User>& user, int& usedThisRun) {
  // The run's counter goes up even without a profile; only the stored item needs one.
  if (user) user->UtilityUsed<T>();
  ++usedThisRun;
}

}  // namespace

void PlayerController::ObjectCollide(PickupsEnum pickup) {
  engine::Ref<User> user = User::Instance();
  auto message = [this](const std::string& text) {
    if (m_HUD) m_HUD->ShowMessage(text, true);
  };
  // A helmet pickup: as many helmets as the upgrade gives, one without.
  auto helmets = [&] {
    // The count replaces the current health and is not added to it, so a second pickup refills the
    // helmets and does not stack them. It is set back to 1 when the lookup fails, whatever the
    // lookup left in it.
    int count = 1;
    if (!user || !WholeUpgradeValue<HelmetUpgrade>(*user, count)) count = 1;
    _currentHealth = count;
  };
  auto dailyToken = [&](int number, TokenType token) {
    message(Text("pickup_daily_challenge_token"));
    if (m_HUD) m_HUD->ShowToken(number, user ? user->UsingCarIcons() : true);
    if (user) user->CollectDailyToken(token);
    PlayCue(AudioCueName::pickup_collected);
  };

  switch (pickup) {
    case PickupsEnum::MiniRocket:
      UsePowerup(Inventory::MiniRocket, false);
      message(Text("pickup_mini_rocket"));
      PlayCue(AudioCueName::pickup_collected);
      break;
    case PickupsEnum::Helmet:
      helmets();
      PlayCue(AudioCueName::pickup_collected);
      break;
    case PickupsEnum::Magnet:
      UsePowerup(Inventory::Magnet, false);
      message(Text("pickup_magnet"));
      PlayCue(AudioCueName::pickup_collected);
      break;
    case PickupsEnum::TrollJuice:
      UsePowerup(Inventory::TrollJuice, false);
      message(Text("pickup_troll_juice"));
      PlayCue(AudioCueName::energy_pickup);
      break;
    case PickupsEnum::JumpWheels:
      UsePowerup(Inventory::JumpWheels, false);
      message(Text("pickup_jumpwheels"));
      PlayCue(AudioCueName::pickup_collected);
      break;
    case PickupsEnum::MysteryBox: {
      // One draw picks the prize by ranges: 0-9 a wheel token, 10-29 helmets, 30-54 gold, 55-74 a
      // start rocket, 75 and above energy. Two ranges are split again: 30-49 gives 100 gold and
      // 50-54 gives 1000; 55-69 gives the plain rocket and 70-74 the super one. Moving one bound
      // changes the odds of both neighbours.
      const int r = engine::Random::Range(0, 95);
      if (r < 10) {
        if (user) user->CollectWheelOfFortuneToken();
        message(Text("pickup_minigame_token"));
      } else if (r < 30) {
        // Without a helmet upgrade the box gives what a helmet pickup gives.
        helmets();
        message(Text("pickup_helmet"));
        PlayCue(AudioCueName::pickup_collected);
        // The state's own animation is set again once the health has its new value.
        if (_currentState)
          SetAnimationState(_currentState->stateAnimation, _currentState->loopingAnim);
      } else if (r < 55) {
        const int amount = r < 50 ? 100 : 1000;
        // The raw path skips the stone and the halving, so the gold received equals the amount put
        // into the message.
        AddGoldRaw(amount);
        PlayCue(AudioCueName::sack_collected);
        std::string text = Text("pickup_gold");
        ReplaceAll(text, "%s", std::to_string(amount));
        message(text);
      } else if (r < 75) {
        const bool super = r >= 70;
        if (user) {
          if (super)
            GrantUtility<SuperStartRocket>(*user);
          else
            GrantUtility<StartRocket>(*user);
        }
        message(Text(super ? "pickup_start_super_rocket" : "pickup_start_rocket"));
        ResetPowerupStack();
      } else {
        // The sum is capped, so a kiss near full energy gives less than its 30.
        _currentEnergy = std::min(Constants::PlayerStartEnergy, _currentEnergy + kEnergyKiss);
        PlayCue(AudioCueName::kiss);
        std::string text = Text("mystery_energy_kiss");
        // The text holds a backslash, an n and a slash as three plain characters; they become one
        // real line break here.
        ReplaceAll(text, "\\n/", "\n");
        message(text);
      }
      break;
    }
    case PickupsEnum::DailyToken1:
      dailyToken(1, TokenType::Kib);
      break;
    case PickupsEnum::DailyToken2:
      dailyToken(2, TokenType::Kub);
      break;
    case PickupsEnum::DailyToken3:
      dailyToken(3, TokenType::Kab);
      break;
    case PickupsEnum::WheelToken:
      if (user) user->CollectWheelOfFortuneToken();
      message(Text("pickup_minigame_token"));
      PlayCue(AudioCueName::pickup_collected);
      break;
    case PickupsEnum::WitchToken: {
      // The number is read after the new token is counted, so the message includes it: the twelfth
      // token shows "12/ 250". Without a profile it stays at 0.
      int tokens = 0;
      if (user) {
        user->CollectWitchToken();
        tokens = user->NumWitchTokens();
      }
      std::string text = Text("pickup_witch_hunt_token");
      ReplaceAll(text, "%d/%d",
                 std::to_string(tokens) + "/ " + std::to_string(kWitchTokensForHunt));
      message(text);
      // True from 250 tokens on, so each later token shows the completion text again, right after
      // the count.
      if (tokens > kWitchTokensForHunt - 1) message(Text("achievement_witch_hunt_complete"));
      PlayCue(AudioCueName::witch_laugh);
      break;
    }
    case PickupsEnum::TutorialHelmet:
      helmets();
      PlayCue(AudioCueName::pickup_collected);
      if (m_HUD) m_HUD->TutorialHelmet();
      if (user) user->TutorialHelmetCollected(true);
      if (_currentState)
        SetAnimationState(_currentState->stateAnimation, _currentState->loopingAnim);
      break;
    default:
      break;
  }
}

// Applies a power-up to the run. When the state forbids power-ups it returns before the counters,
// the profile and the current manoeuvre are touched. A free use counts as passive and takes
// nothing from the profile. Rockets, car and copter replace the current state; the other items
// change fields of the player and leave the state running.
void PlayerController::UsePowerup(Inventory item, bool forFree) {
  if (!_currentState || !_currentState->canUsePowerup) return;
  if (forFree)
    ++m_PassivePowerupsUsed;
  else
    ++m_ActivePowerupsUsed;

  engine::Ref<User> user = User::Instance();
  // A state power-up: the manoeuvre stops where it is and the new state takes over.
  auto enter = [this](std::shared_ptr<TrolleyState> state) {
    // The phase, its remaining time and the height mask are cleared before the new state starts,
    // so it does not inherit a half-done jump or lane switch.
    EndJumpNow();
    p_EnterState(std::move(state));
  };

  switch (item) {
    case Inventory::StartRocket:
      enter(MakeState<TrolleyRocket>());
      if (!forFree) UseItem<StartRocket>(user, _rocketsUsedThisRun);
      ResetPowerupStack();
      break;
    case Inventory::SuperStartRocket:
      enter(MakeState<TrolleySuperRocket>());
      m_superRocketActive = true;
      if (!forFree) UseItem<SuperStartRocket>(user, _rocketsUsedThisRun);
      ResetPowerupStack();
      break;
    case Inventory::MiniRocket:
      // No stored item is used up and the power-up stack is left alone, unlike with the start
      // rockets.
      enter(MakeState<TrolleyMiniRocket>());
      break;
    case Inventory::MCTroll:
      enter(MakeState<DrivingStart>());
      if (!forFree) UseItem<McTrollT1>(user, _carsUsedThisRun);
      ResetPowerupStack();
      break;
    case Inventory::Trollcopter:
      enter(MakeState<FlyingStart>());
      if (!forFree) UseItem<TrollCopter>(user, _helisUsedThisRun);
      ResetPowerupStack();
      break;
    case Inventory::Battery:
      if (!forFree && user) user->UtilityUsed<Battery>();
      // The count is read after the use, so the HUD shows what is left.
      if (m_HUD) m_HUD->SetNumExtraBatteries(user ? user->GetUtilityCount<Battery>() : 0);
      break;
    case Inventory::JumpWheels: {
      int seconds = kJumpWheelsSeconds;
      if (!user || !WholeUpgradeValue<JumpWheelsUpgrade>(*user, seconds))
        seconds = kJumpWheelsSeconds;
      // The time is set and not added: a second pickup restarts the timer at the full length.
      _jumpWheelsTime = float(seconds);
      if (m_HUD) m_HUD->ShowJumpWheelsTimer(float(seconds));
      _hasJumpWheels = true;
      break;
    }
    case Inventory::Magnet: {
      int seconds = kMagnetSeconds;
      if (!user || !WholeUpgradeValue<GoldMagnetUpgrade>(*user, seconds)) seconds = kMagnetSeconds;
      _magnetTime = float(seconds);
      _hasMagnet = true;
      PlayCue(AudioCueName::magnet, true);
      if (m_MagnetSparks) m_MagnetSparks->SetActive(true);
      break;
    }
    case Inventory::TrollJuice: {
      // The upgrade's value is a percentage of the start energy, not of the present energy: 50
      // adds half of PlayerStartEnergy. Without a profile or an upgrade it stays 0 and the energy
      // does not change.
      double percent = 0;
      if (user)
        if (std::shared_ptr<TrollJuiceUpgrade> upgrade =
                user->GetCurrentUpgrade<TrollJuiceUpgrade>())
          percent = upgrade->Value;
      // A value that is not finite gives nothing; a huge one stops at the float range.
      if (!std::isfinite(percent)) percent = 0;
      const double energy = double(_currentEnergy) + percent / 100 * Constants::PlayerStartEnergy;
      _currentEnergy = float(std::clamp<double>(energy, std::numeric_limits<float>::lowest(),
                                                std::numeric_limits<float>::max()));
      break;
    }
    case Inventory::Helmet:
    case Inventory::None:
      break;
  }
}

// Adds collected coins to the run's gold. The stone's bonus comes first, then the halving, each
// with its own remainder kept between calls, so that single coins are not rounded away. The work
// is done in 64 bits and clamped at the end.
void PlayerController::AddGold(int inGold) {
  const int old = _gold;
  int64_t amount = inGold;
  engine::Ref<User> user = User::Instance();
  // The philosopher's stone pays half as much again; an odd half waits for the next one.
  if (user && user->HasPhilosophersStone()) {
    // Two pickups of 1 in a row, with _restGold at 0: the first has tripled 3 and half 1, pays 0
    // of it, gives 1 and keeps 1 in _restGold; the second pays that 1 and gives 2. Together that
    // is 3 for 2 coins.
    const int64_t tripled = 3 * amount;
    const int64_t half = (tripled + 1) / 2 - tripled / 2;
    const int64_t paid = std::min<int64_t>(half, _restGold);
    _restGold = int(half - paid);
    amount = tripled / 2 + paid;
  }
  amount += _goldCarry;
  // Coins count half, the odd one carried to the next pickup, except on the
  // summer track with a good enough surfboard.
  bool fullCoins = false;
  if (engine::Ref<Generator> generator = Generator::Instance();
      generator && generator->summerPlaying()) {
    std::shared_ptr<SurfboardUpgrade> surfboard =
        user ? user->GetCurrentUpgrade<SurfboardUpgrade>() : nullptr;
    fullCoins = surfboard && surfboard->Level >= 2;
  }
  if (!fullCoins) {
    // Two pickups of 5, starting with no carry: the first adds 2 and carries 1, the second halves
    // 6, adds 3 and carries nothing. The low bit must be taken before the shift drops it.
    _goldCarry = int(amount & 1);
    amount >>= 1;
  }
  _gold = ClampToInt(int64_t(_gold) + amount);
  // A coin that went wholly into the carry leaves the total as it was, so the HUD is not redrawn.
  if (_gold > old && m_HUD) m_HUD->SetCoins(std::to_string(_gold));
}

void PlayerController::AddGoldRaw(int inGold) {
  _gold = ClampToInt(int64_t(_gold) + inGold);
  if (m_HUD) m_HUD->SetCoins(std::to_string(_gold));
}

// Takes up to the given amount and returns what could not be paid. With 30 gold and an amount of
// 50 the gold drops to 0 and 20 is returned; with enough gold the result is 0.
int PlayerController::TakeGold(int amount) {
  int64_t left = int64_t(_gold) - amount;
  int64_t shortfall = 0;
  if (left < 0) {
    shortfall = -left;
    left = 0;
  }
  _gold = ClampToInt(left);
  if (m_HUD) m_HUD->SetCoins(std::to_string(_gold));
  return ClampToInt(shortfall);
}

void PlayerController::PlayGoldEffect() {
  // Without a coin point the effect is placed at the player's own transform.
  engine::Transform* point = m_CoinPoint ? &m_CoinPoint->GetTransform() : &GetTransform();
  TimedDestroy::Spawn(m_CoinEffect, point->Position(), Billboard::s_Direction, point,
                      kCoinEffectScale);
}
