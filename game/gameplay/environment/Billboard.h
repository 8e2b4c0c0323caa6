#pragma once
// The class-wide camera data that camera-facing objects turn to. Only the
// rotation stands here for now, identity until a camera writes it; the
// billboards themselves and the camera's writing come with the scenery's work.

#include "engine/math/Quaternion.h"

class Billboard {
 public:
  // The camera's rotation without roll. Cleared with every engine.
  static engine::Quaternion& s_Direction();
};
