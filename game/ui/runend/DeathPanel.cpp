/*
 * Maps a death and its scene to one picture and one background, then switches scene objects on and
 * off to match. OnEnable reads both types from DeathSceneController, ChooseDeathPicture turns them
 * into a choice, and ShowBG records the background in _currentBG so that ShowCurrentKnockerBG can
 * later put the same one behind the knocker. OnEnable only switches a picture on; switching off is
 * left to Hide, and to the wall swap for the cart. The singletons are tested before use, so each
 * step is simply left out when its manager is absent.
 */
#include "game/ui/runend/DeathPanel.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/death/DeathSceneController.h"
#include "game/gameplay/death/DeathSequenceGuard.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"

ENGINE_REGISTER(DeathPanel);

namespace {

using BGs = DeathPanel::BGs;
using Picture = DeathPanel::Picture;

// Where the death's own background is not fixed by the death type.
BGs SceneBackground(SceneType lScene) {
  switch (lScene) {
    case SceneType::cave:
      return BGs::DarkRocks;
    case SceneType::ice:
      return BGs::Ice;
    case SceneType::surf:
      return BGs::Sunset;
    case SceneType::sky:
    case SceneType::jungle:
      break;
  }
  return BGs::BlueSky;
}

// The enum value doubles as the list index, so the assigned objects must follow the order of BGs:
// Ice is 2 and switches on the third entry while the others go off. Empty slots are skipped, and a
// list too short for the value ends with nothing shown.
void ShowOnly(const std::vector<engine::Ref<engine::SceneObject>>& objects, BGs bg) {
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i]) objects[i]->SetActive(static_cast<int>(i) == static_cast<int>(bg));
}

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

// Only a train death picks its picture by scene: surf gives Fly on Sunset, sky gives Train on
// BlueSky. Wall and energy fix the picture and leave the background to SceneBackground, while a
// mamoth death ignores the scene. Obstacle and dynomite leave the switch and end at Fly.
DeathPanel::Choice DeathPanel::ChooseDeathPicture(DeathType lDeathType, SceneType lSceneType) {
  switch (lDeathType) {
    case DeathType::train:
      switch (lSceneType) {
        case SceneType::surf:
          return {Picture::Fly, BGs::Sunset};
        case SceneType::jungle:
          return {Picture::Dizzy, BGs::Grass};
        case SceneType::cave:
          return {Picture::Train, BGs::DarkRocks};
        case SceneType::ice:
          return {Picture::Train, BGs::Ice};
        case SceneType::sky:
          break;
      }
      return {Picture::Train, BGs::BlueSky};
    case DeathType::mamoth:
      return {Picture::Mammut, BGs::Ice};
    case DeathType::wall:
      return {Picture::Cart, SceneBackground(lSceneType)};
    case DeathType::energy:
      return {Picture::Thirst, SceneBackground(lSceneType)};
    case DeathType::obstacle:
    case DeathType::dynomite:
      break;
  }
  return {Picture::Fly, SceneBackground(lSceneType)};
}

// Differs from SceneBackground: jungle gives Grass instead of BlueSky, and surf gives Rocks
// instead of Sunset, so the background can change when the wall picture replaces the cart.
DeathPanel::BGs DeathPanel::WallBackground(SceneType lSceneType) {
  switch (lSceneType) {
    case SceneType::jungle:
      return BGs::Grass;
    case SceneType::ice:
      return BGs::Ice;
    case SceneType::cave:
      return BGs::DarkRocks;
    case SceneType::sky:
    case SceneType::surf:
      break;
  }
  return BGs::Rocks;
}

void DeathPanel::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("TrainDeath", TrainDeath);
  v.Field("FlyDeath", FlyDeath);
  v.Field("CartDeath", CartDeath);
  v.Field("WallDeath", WallDeath);
  v.Field("ThirstDeath", ThirstDeath);
  v.Field("DizzyDeath", DizzyDeath);
  v.Field("MammutDeath", MammutDeath);
  v.Field("Backgrounds", Backgrounds);
  v.Field("KnockerBackgrounds", KnockerBackgrounds);
}

engine::Ref<engine::SceneObject> DeathPanel::PictureObject(Picture lPicture) const {
  switch (lPicture) {
    case Picture::Train:
      return TrainDeath;
    case Picture::Fly:
      return FlyDeath;
    case Picture::Cart:
      return CartDeath;
    case Picture::Wall:
      return WallDeath;
    case Picture::Thirst:
      return ThirstDeath;
    case Picture::Dizzy:
      return DizzyDeath;
    case Picture::Mammut:
      break;
  }
  return MammutDeath;
}

void DeathPanel::OnEnable() {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->CutMusic();
  // Without a death scene these defaults lead to Fly on BlueSky.
  DeathType lDeath = DeathType::obstacle;
  SceneType lScene = SceneType::sky;
  if (engine::Ref<DeathSceneController> scene = DeathSceneController::Instance()) {
    lDeath = scene->deathType;
    lScene = scene->sceneType;
  }
  const Choice lChoice = ChooseDeathPicture(lDeath, lScene);
  Show(PictureObject(lChoice.picture), true);
  ShowBG(lChoice.background);
}

void DeathPanel::ShowBG(BGs bg) {
  _currentBG = bg;
  ShowOnly(Backgrounds, bg);
}

// Leaves _currentBG alone; only ShowBG changes what ShowCurrentKnockerBG repeats.
void DeathPanel::ShowKnockerBG(BGs bg) {
  ShowOnly(KnockerBackgrounds, bg);
}

void DeathPanel::ShowCurrentKnockerBG() {
  ShowKnockerBG(_currentBG);
}

// The swap is handed to the fade-in as its action. Without a UI controller there is no curtain to
// wait for, so it happens at once.
void DeathPanel::ShowWallDeath() {
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui) {
    _WallDeathInTheBlack();
    return;
  }
  // The action runs after this call, so it keeps a Ref it can test and looks the controller up
  // again.
  engine::Ref<DeathPanel> self(this);
  ui->TriggerFadeIn(UIAction(
                        [self] {
                          // A sequence already ended (a tap during the fade) swaps nothing;
                          // the curtain still goes away.
                          if (self && !DeathSequenceGuard::Ended()) self->_WallDeathInTheBlack();
                          if (engine::Ref<UIController> root = UIController::Instance())
                            root->TriggerFadeOut(nullptr, true);
                        },
                        ui),
                    true);
}

// Only the cart has to go off, because ChooseDeathPicture gives Cart for a wall death. Going
// through ShowBG also updates _currentBG, so the knocker follows the new background.
void DeathPanel::_WallDeathInTheBlack() {
  Show(CartDeath, false);
  Show(WallDeath, true);
  SceneType lScene = SceneType::sky;
  if (engine::Ref<DeathSceneController> scene = DeathSceneController::Instance())
    lScene = scene->sceneType;
  ShowBG(WallBackground(lScene));
}

void DeathPanel::HidePictures() {
  for (const engine::Ref<engine::SceneObject>* picture :
       {&TrainDeath, &FlyDeath, &CartDeath, &WallDeath, &ThirstDeath, &DizzyDeath, &MammutDeath})
    Show(*picture, false);
}

void DeathPanel::Hide() {
  // The cues are cut before the menu music starts, and both steps run even when there is no panel
  // or UI controller.
  engine::Ref<AudioManager> audio = AudioManager::Instance();
  if (audio) audio->CutAllCues();
  if (engine::Ref<DeathPanel> panel = Instance()) panel->HidePictures();
  if (audio) audio->PlaySceneMusic("Menu");
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui) return;
  for (const char* name : {"DeathKnocker", "DeathAnimPanel", "DeathAnimClicker"})
    ui->DisplayPanel(name, false);
  engine::Ref<User> user = User::Instance();
  // Without a user the token test is false, which leads to "GameOverPanel".
  const bool lWheel = user && user->NumWheelOfFortuneTokens() != 0;
  ui->DisplayPanel(lWheel ? "WheelOfFortune" : "GameOverPanel", true);
}
