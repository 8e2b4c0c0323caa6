#pragma once
// Watches the first seconds of every run for a crash of the advert web views. A run start
// raises the check before the run and begins it once the run is under way. Until the detector
// has its server rules nothing is ever checked; tests derive from it to see the calls.

#include "game/foundation/base/SingletonBehaviour.h"

class WebViewCrashDetector : public SingletonBehaviour<WebViewCrashDetector> {
 public:
  virtual void setCheckFlag() {}
  virtual void beginCheck() {}
};
