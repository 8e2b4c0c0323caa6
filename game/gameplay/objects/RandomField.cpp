/*
 * Draws one pool at random, in proportion to how well each entry fits the challenge level. Get has
 * _CalculateChanceValues store a value in each entry, then walks the same entries with a running
 * sum.
 */
#include "game/gameplay/objects/RandomField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

void RandomField::Add(PelkObjectPool* lPool, float lWeight, float lMean, float lVariance) {
  Remove(lPool);
  m_Entries.push_back({lPool, lWeight, lMean, lVariance, 0});
}

void RandomField::Remove(PelkObjectPool* lPool) {
  auto at = std::find_if(m_Entries.begin(), m_Entries.end(),
                         [lPool](const Entry& e) { return e.pool == lPool; });
  if (at != m_Entries.end()) m_Entries.erase(at);
}

float RandomField::_CalculateChanceValues(float lChallengeLevel) {
  float total = 0;
  for (Entry& e : m_Entries) {
    const float d = lChallengeLevel - e.mean;
    // The variance is used as a standard deviation and must not be 0. Weight 2, mean 10 and
    // variance 5 give 2 × e^(−0.5), about 1.21, at challenge 15.
    e.value = e.weight * std::exp(-(d * d) / (2 * e.variance * e.variance));
    total += e.value;
  }
  return total;
}

PelkObjectPool* RandomField::Get(float lChallengeLevel) {
  const float total = _CalculateChanceValues(lChallengeLevel);
  const float r = total * engine::Random::Range(0.0f, 1.0f);
  float sum = 0;
  for (const Entry& e : m_Entries) {
    sum += e.value;
    // With values 1 and 3 a draw of 0.5 gives r = 2, which the second sum, 4, exceeds.
    if (r < sum) return e.pool;
  }
  return nullptr;
}

float RandomField::NormalDistribution(float lX, float lMean, float lVariance) {
  constexpr float kTwoPi = 6.28318530718f;
  const float d = lX - lMean;
  return 1 / std::sqrt(kTwoPi * lVariance * lVariance) *
         std::exp(-(d * d) / (2 * lVariance * lVariance));
}
