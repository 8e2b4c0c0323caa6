/*
 * Starts the device's push registration after a delay and offers two conversions, one from the
 * system language to a short code and one from bytes to hexadecimal. The functions share no state
 * and can be called in any order.
 */
#include "game/online/notifications/PushNotifications.h"

#include <string_view>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/io/Md5.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Platform.h"

engine::Routine PushNotifications::RegisterForPushNotifications(
    std::shared_ptr<DuskNetter> duskNetter, float waitTime) {
  // The routine holds its own copy of the shared pointer, so the client stays alive during the
  // wait. Afterwards the pointer only decides which description is passed on.
  co_await engine::Seconds(waitTime);
  engine::Engine::Current().Service<engine::LocalNotifications>().RegisterForPush(
      duskNetter ? "PushNotifications with the back-end client"
                 : "PushNotifications without a back-end client");
}

std::string PushNotifications::GetSystemLanguageCode() {
  // The system languages with a code of their own; Estonian, Greek and the others between
  // them answer "en" like every language outside the list.
  static constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
      {"Czech", "cs"},    {"Danish", "da"},  {"Dutch", "nl"},     {"English", "en"},
      {"Finnish", "fi"},  {"French", "fr"},  {"German", "de"},    {"Italian", "it"},
      {"Japanese", "ja"}, {"Korean", "ko"},  {"Norwegian", "no"}, {"Portuguese", "pt"},
      {"Russian", "ru"},  {"Spanish", "es"}, {"Swedish", "sv"},   {"Thai", "th"},
      {"Turkish", "tr"}};
  const std::string_view system =
      engine::Engine::Current().Service<engine::Platform>().SystemLanguage();
  // The name must match exactly, upper and lower case included: "German" gives "de", while
  // "german" falls through to "en".
  for (auto [language, code] : kCodes)
    if (language == system) return std::string(code);
  return "en";
}

std::string PushNotifications::ByteArrayToString(const std::vector<uint8_t>& ba) {
  return engine::ToHex(ba);
}
