#pragma once
// Hands out the elements of an array in random order, each exactly once per
// round of length draws. The bag reorders the caller's array in place and does
// not copy it: the array must outlive the bag.

#include <span>
#include <stdexcept>
#include <utility>

#include "engine/core/Random.h"

namespace DVBase {

template <class T>
class ShuffleBag {
 public:
  // Throws std::invalid_argument for an empty array. The generator defaults to one of its own
  // with the platform's default seeding; tests pass a seeded one.
  explicit ShuffleBag(std::span<T> array, engine::Rng random = engine::Rng())
      : m_random(std::move(random)), m_bag(array) {
    if (m_bag.empty()) throw std::invalid_argument("ShuffleBag needs at least one element");
    m_cursor = static_cast<int>(m_bag.size()) - 1;
  }

  // The next element of the round. The last one of a round is the element left at position 0,
  // and that draw starts the next round from the array as it now stands.
  T Next() {
    if (m_cursor < 1) {
      m_cursor = static_cast<int>(m_bag.size()) - 1;
      return m_bag[0];
    }
    const int k = m_random.Next(0, m_cursor + 1);
    T taken = m_bag[static_cast<size_t>(k)];
    m_bag[static_cast<size_t>(k)] = m_bag[static_cast<size_t>(m_cursor)];
    m_bag[static_cast<size_t>(m_cursor)] = taken;
    --m_cursor;
    return taken;
  }

 private:
  engine::Rng m_random;
  std::span<T> m_bag;
  // The highest position not yet drawn this round.
  int m_cursor = 0;
};

}  // namespace DVBase
