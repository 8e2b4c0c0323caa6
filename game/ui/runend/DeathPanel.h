#pragma once
// The backdrop of the death sequence on the panel "DeathAnimPanel": a picture and a background
// chosen by how and where the player died, the swap to the wall-hit picture through the black
// curtain, the knocker's background behind the death knock, and the static Hide that ends the
// sequence and opens the wheel of fortune or the results.
//
// The death scene keeps the one-end-per-sequence flag (DeathSequenceGuard); the panel keeps
// none of its own. Hide always runs its steps; the callers take the guard first.

#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/GameEnums.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/gameplay/level/LevelData.h"

class DeathPanel : public SingletonBehaviour<DeathPanel> {
 public:
  enum class BGs {
    BlueSky = 0,
    Rocks = 1,
    Ice = 2,
    Grass = 3,
    DarkRocks = 4,
    Sunset = 5,
    __COUNT__ = 6
  };

  // Which picture a death shows.
  enum class Picture { Train, Fly, Cart, Wall, Thirst, Dizzy, Mammut };
  struct Choice {
    Picture picture;
    BGs background;
  };
  // The picture and background of a death of the type in the scene.
  static Choice ChooseDeathPicture(DeathType lDeathType, SceneType lSceneType);
  // The background behind the wall-hit picture.
  static BGs WallBackground(SceneType lSceneType);

  void OnEnable() override;
  void Fields(engine::FieldVisitor& v) override;

  void ShowBG(BGs bg);
  void ShowKnockerBG(BGs bg);
  void ShowCurrentKnockerBG();
  void ShowWallDeath();
  // Ends the death sequence: cues cut, pictures off, the menu music, the death panels hidden,
  // then "WheelOfFortune" while the profile holds wheel tokens, else "GameOverPanel".
  static void Hide();

  BGs CurrentBG() const { return _currentBG; }
  engine::Ref<engine::SceneObject> PictureObject(Picture lPicture) const;

  engine::Ref<engine::SceneObject> TrainDeath;
  engine::Ref<engine::SceneObject> FlyDeath;
  engine::Ref<engine::SceneObject> CartDeath;
  engine::Ref<engine::SceneObject> WallDeath;
  engine::Ref<engine::SceneObject> ThirstDeath;
  engine::Ref<engine::SceneObject> DizzyDeath;
  engine::Ref<engine::SceneObject> MammutDeath;
  std::vector<engine::Ref<engine::SceneObject>> Backgrounds;
  std::vector<engine::Ref<engine::SceneObject>> KnockerBackgrounds;

 private:
  void HidePictures();
  void _WallDeathInTheBlack();

  BGs _currentBG = BGs::BlueSky;
};
