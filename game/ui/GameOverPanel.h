#pragma once
// The panel shown when a run is over: coins, metres and the way on. The run
// keeps a reference to it and hands it the score when the run ends, which may
// be before the panel has woken; the panel's widgets, tweens and buttons come
// with the panel's own work.

#include <string>

#include "engine/core/Behaviour.h"

class GameOverPanel : public engine::Behaviour {
 public:
  void SetScore(const std::string& coins, const std::string& meters, bool newBest) {
    m_Coins = coins;
    m_Meters = meters;
    m_NewBest = newBest;
    ++m_Scores;
  }

  std::string m_Coins;
  std::string m_Meters;
  bool m_NewBest = false;
  int m_Scores = 0;  // how often a score was handed over
};
