#pragma once
// The registration for push notifications that the run controller starts whenever the back
// end comes up, and two small conversions.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

class DuskNetter;

class PushNotifications {
 public:
  // Waits waitTime seconds of game time, then hands the registration to the device's push
  // service. The back end is told nothing, so the device never counts as registered.
  static engine::Routine RegisterForPushNotifications(std::shared_ptr<DuskNetter> duskNetter,
                                                      float waitTime);
  // A two-letter code for the device's system language; "en" for any language not listed.
  static std::string GetSystemLanguageCode();
  // Lower-case hexadecimal, two digits per byte (a push token's text form).
  static std::string ByteArrayToString(const std::vector<uint8_t>& ba);
};
