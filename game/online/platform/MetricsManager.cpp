/*
 * Turns analytics calls into text on the debug console's log. The methods keep no state between
 * calls, so a timed event is just a begin line and an end line, with nothing pairing or measuring
 * them. Parameter lists share one formatting template, and events logged with parameters are first
 * held against a count limit and a length limit. A separate check sends a parameter list through
 * the JSON writer and parser and reports keys or values that are not found again.
 */
#include "game/online/platform/MetricsManager.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Log.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/online/wire/DuskNetSerialisable.h"
#include "game/online/wire/WireJson.h"

ENGINE_REGISTER(MetricsManager);

namespace {

// One template serves both parameter types: texts are appended as they are, while the int32_t
// values of GlobalStatS go through std::to_string. The branch has to be "if constexpr", since
// std::to_string has no overload for std::string.
template <class Parameters>
std::string ParameterLines(const Parameters& lParameters) {
  std::string out;
  for (const auto& [key, value] : lParameters) {
    out += key;
    out += " \t: ";
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
      out += value;
    } else {
      out += std::to_string(value);
    }
    out += '\n';
  }
  return out;
}

}  // namespace

size_t MetricsManager::CharacterCount(std::string_view lText) {
  size_t count = 0;
  for (unsigned char c : lText) {
    // UTF-8 continuation bytes have the top bits 10, so skipping them counts each character once.
    // For "é", bytes C3 A9, C3 masks to C0 and counts, A9 masks to 80 and does not, giving 1.
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

void MetricsManager::LogEvent(std::string_view lEventName, bool lIsTimed, bool /*lLogGoogle*/) {
  Skywisp::Log("[Metrics] " + std::string(lEventName) + " " + (lIsTimed ? " Timed Begin..." : ""));
}

void MetricsManager::LogEventWithParameters(std::string_view lEventName,
                                            const MetricsParameters& lParameters,
                                            bool /*lIsTimed*/) {
  // Too many parameters drop the whole event: 10 pass, 11 log an error and return. An overlong
  // value is reported below, but the event is still logged with the value uncut.
  if (lParameters.size() > MAX_PARAMETERS) {
    engine::Log::Error(
        "Max parameters for flurry (10) exceeded for event:" + std::string(lEventName) +
        " Parameter count:" + std::to_string(lParameters.size()));
    return;
  }
  for (const auto& [key, value] : lParameters) {
    const size_t length = CharacterCount(value);
    if (length > MAX_VALUE_LENGTH) {
      engine::Log::Error("Event parameter length is longer than 255! Parameter: " + key +
                         " Value Length:" + std::to_string(length) + " Value:\"" + value + "\"");
    }
  }
  Skywisp::Log("[Metrics] " + std::string(lEventName) + " parameters:\n" +
               ParameterLines(lParameters));
}

void MetricsManager::LogGoogleEvent(std::string_view lEventName, std::string_view lAction,
                                    int64_t lValue) {
  LogGoogleEvent(lEventName, lAction, lAction, lValue);
}

void MetricsManager::LogGoogleEvent(std::string_view lEventName, std::string_view lAction,
                                    std::string_view lLabel, int64_t lValue) {
  Skywisp::Log("[Metrics] " + std::string(lEventName) +
               " parameters:\n Action:" + std::string(lAction) + "\n Label:" + std::string(lLabel) +
               "\n Value:" + std::to_string(lValue));
}

void MetricsManager::EndTimedEvent(std::string_view lEventName,
                                   const MetricsParameters& lParameters) {
  if (lParameters.empty()) {
    Skywisp::Log("[Metrics] ... " + std::string(lEventName) + " ended.");
  } else {
    Skywisp::Log("[Metrics] ... " + std::string(lEventName) + " ended with parameters:\n" +
                 ParameterLines(lParameters));
  }
}

void MetricsManager::GlobalStatS(std::string_view lEventName,
                                 const std::vector<std::pair<std::string, int32_t>>& lParameters) {
  if (lParameters.empty()) {
    Skywisp::Log("[Metrics] GLOBAL " + std::string(lEventName));
  } else {
    Skywisp::Log("[Metrics] GLOBAL " + std::string(lEventName) + " parameters:\n" +
                 ParameterLines(lParameters));
  }
}

void MetricsManager::ValidateJSONConversion(const MetricsParameters& parameters) {
  JsonMap map;
  for (const auto& [key, value] : parameters) map.Set(key, JsonValue(value));
  JsonValue back;
  try {
    // A DuskNetException from the writer or the parser ends the check here, as there is nothing to
    // compare.
    back = WireJson::Parse(WireJson::Write(JsonValue(std::move(map))));
  } catch (const DuskNetException& e) {
    engine::Log::Error(std::string("Malformed dictionary to json conversion. ") + e.what());
    return;
  }
  const JsonMap* read = back.Get<JsonMap>();
  for (size_t i = 0; read && i < read->size(); ++i) {
    const std::string& key = read->KeyAt(i);
    const std::string* value = read->ValueAt(i).Get<std::string>();
    bool keyFound = false;
    bool valueFound = false;
    // Key and value are searched for separately, so the error line can tell which of them was
    // damaged. A value that comes back as something other than text leaves the pointer null,
    // counts as not found and prints as empty.
    for (const auto& [k, v] : parameters) {
      keyFound = keyFound || k == key;
      valueFound = valueFound || (value && v == *value);
    }
    if (keyFound && valueFound) continue;
    engine::Log::Error(std::string("Malformed dictionary to json conversion. ") +
                       (keyFound ? "Valid Key:" : "Malformed Key:") + key +
                       (valueFound ? " Valid Value:" : " Malformed Value:") +
                       (value ? *value : std::string()));
  }
}
