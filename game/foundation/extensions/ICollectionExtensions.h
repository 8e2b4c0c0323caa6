#pragma once
// Weighted random choice over a collection: entry i is chosen with probability
// weight(i) / sum for positive weights and rand01 in [0, 1).
//
// Each weight is read once, in order, and summed in float (zero and negative
// weights too). The pick is the first entry with a positive weight whose
// running total exceeds sum * rand01; nothing found, or rand01 = 1, gives -1.

#include <array>
#include <cstddef>
#include <functional>
#include <ranges>
#include <type_traits>
#include <vector>

class ICollectionExtensions {
 public:
  // Any sized collection, weighed by index.
  template <std::ranges::sized_range C>
  static int RandomWeightedSelect(const C& collection, float rand01,
                                  const std::function<float(int)>& weightFunc) {
    const int count = static_cast<int>(std::ranges::size(collection));
    std::vector<float> weights(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) weights[static_cast<size_t>(i)] = weightFunc(i);
    return _Pick(weights, rand01);
  }

  // A list, weighed by element.
  template <class T>
  static int RandomWeightedSelect(
      const std::vector<T>& collection, float rand01,
      const std::type_identity_t<std::function<float(const T&)>>& weightFunc) {
    return _PickElements(collection, rand01, weightFunc);
  }

  // An array, weighed by element.
  template <class T, size_t N>
  static int RandomWeightedSelect(
      const std::array<T, N>& collection, float rand01,
      const std::type_identity_t<std::function<float(const T&)>>& weightFunc) {
    return _PickElements(collection, rand01, weightFunc);
  }

 private:
  template <class C, class F>
  static int _PickElements(const C& collection, float rand01, const F& weightFunc) {
    std::vector<float> weights;
    weights.reserve(collection.size());
    for (const auto& element : collection) weights.push_back(weightFunc(element));
    return _Pick(weights, rand01);
  }

  static int _Pick(const std::vector<float>& weights, float rand01) {
    float sum = 0.0f;
    for (float w : weights) sum += w;
    const float threshold = sum * rand01;
    float running = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i) {
      running += weights[i];
      if (weights[i] > 0.0f && threshold < running) return static_cast<int>(i);
    }
    return -1;
  }
};
