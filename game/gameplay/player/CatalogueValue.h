#pragma once
// Store catalogue values are doubles; the run takes some of them as whole
// numbers (helmets, cars per run, seconds of jump wheels and magnet).

#include "game/profile/User.h"

// The value truncated toward zero and clamped to the int range. False (result
// untouched) for a value that is not finite: such an entry counts as none.
bool WholeCatalogueValue(double value, int& result);

// The profile's current upgrade of type T as a whole number; false when the
// profile has none or its value is not finite.
template <class T>
bool WholeUpgradeValue(User& user, int& result) {
  std::shared_ptr<T> upgrade = user.GetCurrentUpgrade<T>();
  return upgrade && WholeCatalogueValue(upgrade->Value, result);
}
