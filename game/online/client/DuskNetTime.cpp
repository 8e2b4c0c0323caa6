/*
 * Keeps one process-wide delta between the device clock and the server's, and turns epoch
 * milliseconds into date-time ticks and back with that delta applied. A heartbeat's server time
 * passes through the plausibility check into the setter, which writes it to the device store;
 * conversions read it back through the getter. Both accessors load the stored value first, so no
 * call has to come before the others.
 */
#include "game/online/client/DuskNetTime.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"

namespace {

struct ClockState {
  int64_t serverDeltaMillis = 0;
  bool needsCacheRetrieval = true;
};

ClockState& State() {
  static ClockState state;
  static const bool registered = [] {
    // The static flag adds this hook only once. Resetting the whole state makes the next read load
    // from the new engine's store.
    engine::Engine::AddResetHook([] { state = ClockState(); });
    return true;
  }();
  (void)registered;
  return state;
}

engine::Prefs& Device() {
  return engine::Engine::Current().Service<engine::PrefsService>().Device();
}

int64_t ParseStoredDelta(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: "1500" gives 1500, but "1500ms" stops at the m and gives 0.
  if (ec != std::errc() || ptr != end || text.empty()) return 0;
  if (value > DuskNetTime::MAX_DELTA || value < -DuskNetTime::MAX_DELTA) return 0;
  return value;
}

void LoadOnce() {
  ClockState& state = State();
  if (!state.needsCacheRetrieval) return;
  state.needsCacheRetrieval = false;
  engine::Prefs& device = Device();
  state.serverDeltaMillis = device.HasKey(DuskNetTime::CACHED_DELTA_KEY)
                                ? ParseStoredDelta(device.GetString(DuskNetTime::CACHED_DELTA_KEY))
                                : 0;
}

constexpr int64_t kMinMs =
    (engine::kMinTicks - engine::kUnixEpochTicks) / engine::kTicksPerMillisecond;
constexpr int64_t kMaxMs =
    (engine::kMaxTicks - engine::kUnixEpochTicks) / engine::kTicksPerMillisecond;
constexpr int64_t kTicksPerDay = engine::kTicksPerMillisecond * 86400000;

}  // namespace

int64_t DuskNetTime::ServerDeltaMillis() {
  LoadOnce();
  return State().serverDeltaMillis;
}

void DuskNetTime::ServerDeltaMillis(int64_t value) {
  // Loaded first, so that a first delta equal to the held 0 still replaces a stored one.
  LoadOnce();
  ClockState& state = State();
  engine::Prefs& device = Device();
  // The stored text is compared too, so a missing or unreadable entry is rewritten even when the
  // held delta already matches.
  if (value != state.serverDeltaMillis || !device.HasKey(CACHED_DELTA_KEY) ||
      ParseStoredDelta(device.GetString(CACHED_DELTA_KEY)) != value) {
    device.SetString(CACHED_DELTA_KEY, std::to_string(value));
    device.Save();
  }
  state.serverDeltaMillis = value;
}

int64_t DuskNetTime::_localUtcMillis() {
  return engine::Engine::Current().GetClock().UtcNowMs();
}

int64_t DuskNetTime::UtcNow() {
  return EpochToDateTime(_localUtcMillis(), true);
}

int64_t DuskNetTime::EpochToDateTime(int64_t pEpoch, bool includeServerOffset) {
  int64_t ms = pEpoch;
  if (includeServerOffset && __builtin_add_overflow(ms, ServerDeltaMillis(), &ms))
    throw std::out_of_range("epoch milliseconds out of range");
  // Checked before the multiplication below, which therefore cannot overflow.
  if (ms < kMinMs || ms > kMaxMs)
    throw std::out_of_range("epoch milliseconds out of the calendar's range: " +
                            std::to_string(pEpoch));
  return engine::kUnixEpochTicks + ms * engine::kTicksPerMillisecond;
}

int64_t DuskNetTime::DateTimeToEpoch(int64_t pTime, bool includeServerOffset) {
  // Truncated toward zero; ticks are bounded, so neither step overflows.
  const int64_t ms = (pTime - engine::kUnixEpochTicks) / engine::kTicksPerMillisecond;
  return includeServerOffset ? ms : ms - ServerDeltaMillis();
}

int64_t DuskNetTime::GetStartOfDay(int64_t lTime) {
  const int64_t day = lTime - lTime % kTicksPerDay;
  // The day is the server's, but the default conversion takes the delta off: with a delta of 5000,
  // midnight at 86400000 returns 86395000, the device clock's reading at that moment.
  return DateTimeToEpoch(day);
}

int64_t DuskNetTime::GetEndOfDay(int64_t lTime) {
  const int64_t day = lTime - lTime % kTicksPerDay;
  // One second short of the next midnight, so 86399000 ms after the start of the day; the last 999
  // ms fall outside.
  return DateTimeToEpoch(day + (kTicksPerDay - engine::kTicksPerMillisecond * 1000));
}

bool DuskNetTime::SynchroniseWithServerTime(int64_t serverTime) {
  int64_t delta = 0;
  // The order matters: delta is compared only once the subtraction is known not to have
  // overflowed. Server 1700000005000 against device 1700000000000 gives 5000.
  if (serverTime < MIN_SERVER_TIME || serverTime > MAX_SERVER_TIME ||
      __builtin_sub_overflow(serverTime, _localUtcMillis(), &delta) || delta > MAX_DELTA ||
      delta < -MAX_DELTA) {
    engine::Log::Warning("[Connectivity] The server's time " + std::to_string(serverTime) +
                         " is not a believable date; the clock is not synchronised.");
    return false;
  }
  ServerDeltaMillis(delta);
  return true;
}
