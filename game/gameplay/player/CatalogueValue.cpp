/*
 * Brings a double into the int range before the cast, which is undefined outside it; 2.9 gives 2
 * and -2.9 gives -2.
 */
#include "game/gameplay/player/CatalogueValue.h"

#include <cmath>
#include <limits>

bool WholeCatalogueValue(double value, int& result) {
  if (!std::isfinite(value)) return false;
  constexpr double kMin = double(std::numeric_limits<int>::min());
  constexpr double kMax = double(std::numeric_limits<int>::max());
  if (value <= kMin) {
    result = std::numeric_limits<int>::min();
  } else if (value >= kMax) {
    result = std::numeric_limits<int>::max();
  } else {
    result = int(std::trunc(value));
  }
  return true;
}
