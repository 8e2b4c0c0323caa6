#pragma once
// A weighted random choice among pools by challenge level: each entry weighs
// weight × e^(−(challenge − mean)² / (2·variance²)), its normal density at the
// challenge relative to the density at its mean. The generator draws the kind
// of enemy trolley with it.

#include <vector>

class PelkObjectPool;

class RandomField {
 public:
  struct Entry {
    PelkObjectPool* pool = nullptr;
    float weight = 0;
    float mean = 0;
    float variance = 0;
    float value = 0;  // the last computed chance
  };

  // Replaces the pool's entry, if any, by a new one at the end.
  void Add(PelkObjectPool* lPool, float lWeight, float lMean, float lVariance);
  void Remove(PelkObjectPool* lPool);
  // None when there is no entry, every value is 0 or the draw hits the total.
  PelkObjectPool* Get(float lChallengeLevel);
  // Every entry's value; answers their sum.
  float _CalculateChanceValues(float lChallengeLevel);
  static float NormalDistribution(float lX, float lMean, float lVariance);

  const std::vector<Entry>& Entries() const { return m_Entries; }

 private:
  std::vector<Entry> m_Entries;
};
