/*
 * Loads object definitions by name and assigns them to the fields of a generator that a test has
 * made. WireObjects loads the definition group, then walks a table of field addresses and names,
 * and Def turns each name into a resource path. GeneratorRun calls it while the generator's object
 * is still inactive.
 */
#pragma once
// The shipped object definitions wired on a generator built in code, as the
// shipped scene wires them.

#include <string>

#include "engine/content/Resources.h"
#include "game/gameplay/generator/Generator.h"

namespace shipped {

inline engine::Ref<PelkObjectDef> Def(const std::string& name) {
  return engine::Resources::Load<PelkObjectDef>("Levels/Objects/" + name);
}

inline void WireObjects(Generator& g) {
  g.m_PelkObjectDefs = engine::Resources::Load<ObjectDefGroup>("Levels/ObjectDefs");
  // Holds addresses of the generator's own fields, so a new definition needs just one more row.
  const std::pair<engine::Ref<PelkObjectDef>*, const char*> fields[] = {
      {&g.m_Coin, "coin"},
      {&g.m_CoinX2, "coin_x2"},
      {&g.m_Wall, "wall"},
      {&g.m_StartBanner, "start_banner"},
      {&g.m_Icicle, "icicle"},
      {&g.m_Elcroco, "elcroco"},
      {&g.m_Doncroco, "doncroco"},
      {&g.m_Scylla, "scylla"},
      {&g.m_ElcrocoSurf, "elcroco_surf"},
      {&g.m_DoncrocoSurf, "doncroco_surf"},
      {&g.m_ScyllaSurf, "scylla_surf"},
      {&g.m_PowerUpMysteryBox, "mystery_box"},
      {&g.m_PowerUpRocket, "rocket"},
      {&g.m_PowerUpKibToken, "token_kib"},
      {&g.m_PowerUpKubToken, "token_kub"},
      {&g.m_PowerUpKabToken, "token_kab"},
      {&g.m_PowerUpCar1Token, "token_car1"},
      {&g.m_PowerUpCar2Token, "token_car2"},
      {&g.m_PowerUpCar3Token, "token_car3"},
      {&g.m_PowerUpWitchToken, "witch_token"},
      {&g.m_PowerUpWheelToken, "wheel_token"},
      {&g.m_PowerUpTrollJuice, "troll_juice"},
      {&g.m_PowerUpHelmet, "helmet"},
      {&g.m_PowerUpJumpWheels, "jump_wheels"},
      {&g.m_PowerUpMagnet, "magnet"},
      {&g.m_Tutorial, "tutorial"},
      {&g.m_TutorialHelmet, "tutorial_helmet"},
  };
  // For the first row, "coin" loads "Levels/Objects/coin" into m_Coin.
  for (auto [field, name] : fields) *field = Def(name);
}

}  // namespace shipped
