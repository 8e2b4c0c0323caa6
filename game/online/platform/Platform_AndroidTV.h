#pragma once
// Tells whether the device is a television: the system's features first, then "TV" in the
// device's name or model. The answer is fixed once known.

#include <cstdint>

#include "game/foundation/base/SingletonBehaviour.h"

class Platform_AndroidTV : public SingletonBehaviour<Platform_AndroidTV> {
 public:
  bool IsAndroidTV();

  // -1 not yet known, 0 not a TV, 1 a TV.
  int8_t isAndroidTV = -1;
};
