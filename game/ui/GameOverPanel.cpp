/*
 * Shows the result of a run and leads on from it. SetScore fills in the texts and the high-score
 * state, which OnEnable then uses when it starts the coin tween and music, counts the display and
 * posts the distance, so SetScore has to come before the panel is enabled. A video can double the
 * coins once per score. The ways out share one path: InTheDark brings the curtain in, the work
 * behind it switches panels and calls GameController, and FadeBack lifts the curtain. The
 * games-service buttons sign in first when needed.
 */
#include "game/ui/GameOverPanel.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Enum.h"
#include "engine/content/Fields.h"
#include "engine/core/Handlers.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/online/adverts/PelkAdverts.h"
#include "game/online/client/Leaderboards.h"
#include "game/online/notifications/NotificationManager.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/profile/User.h"
#include "game/ui/KnockTexture.h"
#include "game/ui/MessagePopup.h"
#include "game/ui/UIController.h"

ENGINE_REGISTER(GameOverPanel);
ENGINE_HANDLER(GameOverPanel, PressedGameCenter1);
ENGINE_HANDLER(GameOverPanel, PressedGameCenter2);
ENGINE_HANDLER(GameOverPanel, PressedReplay);
ENGINE_HANDLER(GameOverPanel, PressedUpgrades);
ENGINE_HANDLER(GameOverPanel, PressedShop);
ENGINE_HANDLER(GameOverPanel, PressedBack);
ENGINE_HANDLER(GameOverPanel, DoubleCoins);
ENGINE_HANDLER(GameOverPanel, PlayNextScaleTween);

namespace {

void PlayClick() {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance())
    audio->PlayCue(AudioCueName::menu_select, false);
}

void DisplayPanel(std::string_view name, bool show) {
  if (engine::Ref<UIController> ui = UIController::Instance()) ui->DisplayPanel(name, show);
}

void FadeBack() {
  if (engine::Ref<UIController> ui = UIController::Instance()) ui->TriggerFadeOut(nullptr, true);
}

const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}

// A plain non-negative decimal integer that fits an int32, or none.
std::optional<int32_t> ParseCoins(std::string_view text) {
  // Ten digits are enough for the largest int32, 2147483647, and even 9999999999 fits the int64
  // sum, so the loop cannot overflow. "2147483648" passes here and fails at the range test; "-5"
  // and "1,250" fail on a character.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

void GameOverPanel::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Meters", m_Meters);
  v.Field("m_Coins", m_Coins);
  v.Field("m_CoinScale", m_CoinScale);
  v.Field("m_CongratsText", m_CongratsText);
  v.Field("m_HighscoreParticles", m_HighscoreParticles);
  v.Field("m_DoubleCoinsButton", m_DoubleCoinsButton);
  v.Field("m_DisplayedCountKey", m_DisplayedCountKey);
}

void GameOverPanel::SetScore(const std::string& gold, const std::string& meters, bool highscore) {
  // Numbers the score shown; an advert answer compares it with the number it started under and
  // leaves a newer score's panel alone. A video still pending is not forgotten here, so
  // p_AdvertPending goes on blocking a second one.
  ++m_Scores;
  m_HasDoubled = false;
  if (m_DoubleCoinsButton) m_DoubleCoinsButton->SetAlpha(1);
  m_HighScore = highscore;
  p_Gold = gold;
  p_Meters = meters;
  if (m_Meters) m_Meters->SetText(meters);
  if (m_Coins) m_Coins->SetText(gold);
  if (m_CongratsText) {
    // Stays empty without a high score, which clears the congratulation of an earlier run.
    std::string congrats;
    if (highscore) {
      engine::Ref<LocalisationManager> texts = LocalisationManager::Instance();
      congrats = texts ? texts->GetLocalisation("newhiscore_text")
                       : LocalisationManager::MissingText("newhiscore_text");
    }
    m_CongratsText->SetText(congrats);
  }
}

// --- Display --------------------------------------------------------------------------------

void GameOverPanel::OnEnable() {
  if (m_CoinScale) {
    m_CoinScale->ResetToBeginning();
    m_CoinScale->PlayForward();
  }
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->PlaySceneMusic("Menu");
  // Makes the button clickable again after an earlier doubling had switched its collider off. If
  // the same score is enabled again, m_HasDoubled still refuses a second doubling.
  SetDoubleCoinsButton(1, true);
  CountDisplay();
  SubmitScore();
  if (m_HighscoreParticles) m_HighscoreParticles->SetActive(m_HighScore);
}

void GameOverPanel::SetDoubleCoinsButton(float alpha, bool clickable) {
  if (!m_DoubleCoinsButton) return;
  m_DoubleCoinsButton->SetAlpha(alpha);
  if (engine::BoxCollider* box = m_DoubleCoinsButton->GetComponent<engine::BoxCollider>())
    box->SetEnabled(clickable);
}

// Counts displays in the profile until NOTIFICATION_DISPLAY, the one count that sets up
// notifications. With a limit of 3, say, a stored 2 gives 3, registers and stores 3; from then on
// the count comes to 4 and is not written, so the stored value stays at 3.
void GameOverPanel::CountDisplay() {
  engine::Ref<User> user = User::Instance();
  if (!user) return;
  int32_t stored = 0;
  user->GetSetting(m_DisplayedCountKey, stored);
  const int32_t count = stored + 1;
  Skywisp::Log("Game over screen display count: " + std::to_string(count));
  if (count < NOTIFICATION_DISPLAY) {
    Skywisp::Log("Game over screen display count not reached limit yet...still waiting.");
    user->SetSetting(m_DisplayedCountKey, count);
    return;
  }
  if (count > NOTIFICATION_DISPLAY) {
    Skywisp::Log(
        "Game over screen display count reached criteria previously, nothing else to do now.");
    return;
  }
  Skywisp::Log(
      "Game over screen display count meets criteria, register for notifications if not "
      "already.");
  if (engine::Ref<NotificationManager> notifications = NotificationManager::Instance()) {
    if (notifications->IsRegistered()) {
      Skywisp::Log("Already registered for notifications.");
    } else {
      Skywisp::Log("Not already registered for notifications, registering now.");
      notifications->RegisterForNotifications(
          RunControllerNetter::Get(),
          std::string(engine::EnumName(GameController::CurrentLocale())));
    }
    notifications->EnableLocalNotifications();
    notifications->TriggerCreateNotifications();
  } else {
    Skywisp::LogError(
        "GameOverPanel: no NotificationManager, the notification registration is skipped.");
  }
  // Stored also when no notification manager was found, so the set-up is not tried again at a
  // later display.
  user->SetSetting(m_DisplayedCountKey, count);
}

void GameOverPanel::SubmitScore() {
  // The run controller's netter, GameController.DuskNetter.
  std::shared_ptr<DuskNetter> netter = RunControllerNetter::Get();
  if (!netter) return;
  engine::Ref<PlayerController> player = PlayerController::Instance();
  // Without a player the score posted is 0. The distance is rounded down, 1234.9 to 1234, and held
  // to int32's limits before the cast, since converting a double beyond them is undefined.
  const double distance = player ? player->distance() : 0.0;
  const double floored = std::floor(distance);
  const int32_t score =
      floored >= std::numeric_limits<int32_t>::max()   ? std::numeric_limits<int32_t>::max()
      : floored <= std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                       : static_cast<int32_t>(floored);
  using DuskNetClient::Leaderboards::Standard::SubmitScore;
  auto request = std::make_shared<SubmitScore>();
  request->Score = score;
  request->LeaderboardKey = "Distance";
  netter->Send(request);
  request->dusknetRequestCompleteCallback = [score](DuskNetRequest& r) {
    if (r.dusknetError)
      Skywisp::Log("Error posting high-score: " + r.dusknetError->message.value_or(""));
    else
      Skywisp::Log("High score posted successfully: " + std::to_string(score));
  };
}

// Chains the tweens on one object: with three, the end of the first starts the second and the end
// of the third starts nothing. Writing i + 1 < size also keeps an empty list from wrapping round,
// as size - 1 would.
void GameOverPanel::PlayNextScaleTween(engine::Tween& tween) {
  std::vector<engine::Tween*> chain = engine::Tween::FindAll<engine::Tween>(tween.Owner());
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    if (chain[i] != &tween) continue;
    chain[i + 1]->ResetToBeginning();
    chain[i + 1]->PlayForward();
    return;
  }
}

// --- Double coins ---------------------------------------------------------------------------

void GameOverPanel::DoubleCoins() {
  // One video at a time: a second press before the first answers shows no second one.
  if (m_HasDoubled || p_AdvertPending) return;
  engine::Ref<PelkAdverts> adverts = PelkAdverts::Instance();
  if (!adverts || !adverts->IsAdSectorAvailable(PelkAdverts::AdSector::COIN_OFFER)) {
    MessagePopup::ShowMessage("ERROR", "NO VIDEO AVAILABLE", "OK", nullptr);
    return;
  }
  // The amount is read back from the label, so what is added is what the player sees; p_Gold
  // serves when there is no label.
  const std::string shown = m_Coins ? m_Coins->Text() : p_Gold;
  const std::optional<int32_t> amount = ParseCoins(shown);
  if (!amount) {
    Skywisp::LogError("GameOverPanel.DoubleCoins: the coins shown are not a whole number: \"" +
                      shown + "\"");
    return;
  }
  // Set before the call, so an answer given during DisplayAdvert itself can clear it; set
  // afterwards, it would stay on and block later videos.
  p_AdvertPending = true;
  engine::Ref<GameOverPanel> self(this);
  const int display = m_Scores;
  // Shared by every copy of the callback, so a repeated answer to one video cannot add the gold
  // twice.
  auto answered = std::make_shared<bool>(false);
  adverts->DisplayAdvert(PelkAdverts::AdSector::COIN_OFFER,
                         [self, display, answered, coins = *amount](AdvertDisplayResult result) {
                           if (*answered) return;
                           *answered = true;
                           if (self) self->p_AdvertPending = false;
                           if (result != AdvertDisplayResult::Complete) return;
                           // The gold is added even if the panel has gone or shows a newer score;
                           // only the changes to the panel below depend on that. For 120 coins the
                           // profile gets 120 and the label then reads 240.
                           if (engine::Ref<User> user = User::Instance()) user->AddGold(coins);
                           if (!self || self->m_Scores != display) return;
                           self->m_HasDoubled = true;
                           // Doubled in 64 bits: twice 2147483647 is 4294967294, past int32's
                           // range.
                           if (self->m_Coins)
                             self->m_Coins->SetText(std::to_string(int64_t{coins} * 2));
                           self->SetDoubleCoinsButton(0.5f, false);
                         });
}

// --- Ways on --------------------------------------------------------------------------------

void GameOverPanel::InTheDark(std::function<void()> lWork) {
  // Without a UI root the work is dropped, so the button changes nothing.
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui) return;
  ui->TriggerFadeIn(UIAction(std::move(lWork), this), true);
}

void GameOverPanel::PressedReplay() {
  PlayClick();
  engine::Ref<GameOverPanel> self(this);
  InTheDark([self] {
    // The character's texture is loaded while the curtain is in, and the rest waits for its
    // callback: the old run ends before the new one starts, and the curtain lifts only then.
    // Without a profile the character is pelk.
    engine::Ref<User> user = User::Instance();
    const CharacterEnum character = user ? user->GetCharacterEnum("") : CharacterEnum::pelk;
    KnockTexture::Load(character, [self] {
      Skywisp::Log("LoadCharacterTexture callback complete.");
      if (self && self->m_HighscoreParticles) self->m_HighscoreParticles->SetActive(false);
      engine::Ref<GameController> game = GameController::Instance();
      if (game) game->EndRun();
      DisplayPanel("GameHUD", true);
      DisplayPanel("GameOverPanel", false);
      if (game) game->StartRun();
      FadeBack();
    });
  });
}

void GameOverPanel::PressedUpgrades() {
  PlayClick();
  engine::Ref<GameOverPanel> self(this);
  InTheDark([self] {
    // The panel may have gone by the time the curtain is in, hence the test; the way to the shop
    // is taken regardless.
    if (self && self->m_HighscoreParticles) self->m_HighscoreParticles->SetActive(false);
    DisplayPanel("GameOverPanel", false);
    DisplayPanel("GameHUD", false);
    if (engine::Ref<GameController> game = GameController::Instance()) game->ReturnToUpgradesShop();
    FadeBack();
  });
}

void GameOverPanel::PressedShop() {
  engine::Ref<GameOverPanel> self(this);
  InTheDark([self] {
    if (self && self->m_HighscoreParticles) self->m_HighscoreParticles->SetActive(false);
    DisplayPanel("GameOverPanel", false);
    DisplayPanel("GameHUD", false);
    if (engine::Ref<GameController> game = GameController::Instance()) game->ReturnToTrolleyShop();
    PlayClick();
    FadeBack();
  });
}

void GameOverPanel::PressedBack() {
  engine::Ref<GameOverPanel> self(this);
  InTheDark([self] {
    if (self && self->m_HighscoreParticles) self->m_HighscoreParticles->SetActive(false);
    DisplayPanel("GameOverPanel", false);
    DisplayPanel("GameHUD", false);
    if (engine::Ref<GameController> game = GameController::Instance()) game->ReturnToMainMenu();
    PlayClick();
    FadeBack();
  });
}

// --- Games service --------------------------------------------------------------------------

void GameOverPanel::PressedGameCenter1() {
  PlayClick();
  engine::Ref<DAchievementManager> service = DAchievementManager::Instance();
  if (!service) return;
  // Kept in the callback because the sign-in may answer after the panel has gone; that answer is
  // then ignored. A player already logged in goes straight to the request.
  engine::Ref<GameOverPanel> self(this);
  if (service->LoggedIn())
    _AcheivementRequest(true);
  else
    service->Init(
        [self](bool ok) {
          if (self) self->_AcheivementRequest(ok);
        },
        true);
}

void GameOverPanel::PressedGameCenter2() {
  PlayClick();
  engine::Ref<DAchievementManager> service = DAchievementManager::Instance();
  if (!service) return;
  engine::Ref<GameOverPanel> self(this);
  if (service->LoggedIn())
    _LeaderboardRequest(true);
  else
    service->Init(
        [self](bool ok) {
          if (self) self->_LeaderboardRequest(ok);
        },
        true);
}

void GameOverPanel::_AcheivementRequest(bool lSuccess) {
  Skywisp::Log(std::string("_AcheivementRequest. lSuccess? ") + TrueFalse(lSuccess));
  if (!lSuccess) return;
  if (engine::Ref<DAchievementManager> service = DAchievementManager::Instance())
    service->ShowAchievements();
}

void GameOverPanel::_LeaderboardRequest(bool lSuccess) {
  // Sounds with the answer, before the result is tested, so a failed sign-in clicks too.
  PlayClick();
  Skywisp::Log(std::string("_LeaderboardRequest. lSuccess? ") + TrueFalse(lSuccess));
  if (!lSuccess) return;
  if (engine::Ref<DAchievementManager> service = DAchievementManager::Instance())
    service->ShowLeaderboards();
}
