#include "game/ui/hud/GameHUD.h"

#include "engine/content/ClassRegistry.h"

// Before the input, which reads the on-screen tilt the HUD feeds it, and the player.
ENGINE_REGISTER_ORDER(GameHUD, -200);

void GameHUD::SetPowerupStack(int cars, bool hasRocket, bool hasSuperRocket, bool hasCopter) {
  m_Cars = cars;
  m_HasRocket = hasRocket;
  m_HasSuperRocket = hasSuperRocket;
  m_HasCopter = hasCopter;
}

void GameHUD::ShowMessage(const std::string& text, bool goldFont) {
  m_Messages.push_back({text, goldFont});
}

void GameHUD::ShowToken(int number, bool) {
  m_Tokens.push_back(number);
}

void GameHUD::ShowPitStopPop(int gold) {
  m_OpenPanel = "PitStopPanel";
  m_PanelGold = gold;
  m_PitstopButtonGreyed = false;
}

void GameHUD::ShowOutOfEnergyPanel(int gold) {
  m_OpenPanel = "OutOfEnergyPanel";
  m_PanelGold = gold;
}

void GameHUD::DeathCrossPressed(bool) {
  ++m_DeathCrossPresses;
}
