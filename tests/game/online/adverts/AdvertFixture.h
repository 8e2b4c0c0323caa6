/*
 * Turns C++ values into the JSON text of a priority list and runs the advert code against it.
 * MetaJson nests in SectorJson, and ListJson joins the finished sector texts; each object carries
 * a $classname that starts with kArea. AdvertTest stores such a text in the profile through
 * PutList, and the manager reads it when it is initialised or told to load again. A test therefore
 * puts its list before StartAdverts, or calls GetOrLoadPriorityList after a later change.
 * NullNetter drops requests, so no list arrives through the client.
 */
#pragma once
// A profile on a fresh data directory, a frozen local clock in UTC, and priority lists written
// as the server writes them, for the advert manager and the game's placements.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TimeZone.h"
#include "engine/io/Prefs.h"
#include "engine/platform/AdvertStandIn.h"
#include "game/online/adverts/DuskNetAdManager.h"
#include "game/online/adverts/PelkAdverts.h"
#include "game/online/client/DuskNetter.h"
#include "game/profile/User.h"
#include "tests/engine/EngineTest.h"

namespace advert_testing {

namespace fs = std::filesystem;

// 2026-06-01 12:00 UTC.
constexpr int64_t kStartMs = 1'780'315'200'000;
constexpr int64_t kHourMs = 3'600'000;

// Escapes only quotes and backslashes, so the text must hold no raw control characters such as a
// line break. The escaping lets JSON travel inside a JSON string: {"a":1} becomes "{\"a\":1}".
inline std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The text starts as a lone bracket, so a size above 1 means a name is already in and a comma is
// due; no names give [].
inline std::string Names(const std::vector<std::string>& names) {
  std::string out = "[";
  for (const std::string& name : names) out += (out.size() > 1 ? "," : "") + Quote(name);
  return out + "]";
}

// An optional field that is reset leaves its key out of the JSON, while an empty string still
// writes the key.
struct Meta {
  std::string type = "RewardedVideo";
  int cap = 0;
  int cooldown = 0;
  int grace = 0;
  std::optional<std::string> device = "";
  std::optional<std::string> versions = "";
  std::string minVersion = "";
  std::optional<std::string> misc = "";
};

constexpr std::string_view kArea = "DuskNetClient.AdPriority.AdPriority.";

inline std::string MetaJson(const Meta& m) {
  std::string out =
      "{\"$classname\":\"" + std::string(kArea) + "AdSectorMetaData\"" +
      ",\"sectorType\":" + Quote(m.type) + ",\"impressionsCap\":" + std::to_string(m.cap) +
      ",\"impressionsCooldown\":" + std::to_string(m.cooldown) +
      ",\"gracePeriod\":" + std::to_string(m.grace) + ",\"minVersion\":" + Quote(m.minVersion);
  if (m.device) out += ",\"deviceBlacklist\":" + Quote(*m.device);
  if (m.versions) out += ",\"versionBlacklist\":" + Quote(*m.versions);
  if (m.misc) out += ",\"additionalMisc\":" + Quote(*m.misc);
  return out + "}";
}

// A sector; no metadata when meta is empty.
inline std::string SectorJson(std::string_view name, const std::vector<std::string>& providers,
                              const std::optional<Meta>& meta = Meta{}) {
  std::string out = "{\"$classname\":\"" + std::string(kArea) +
                    "AdSector\",\"Name\":" + Quote(name) + ",\"_providers\":" + Names(providers);
  if (meta) out += ",\"metaData\":" + MetaJson(*meta);
  return out + "}";
}

// Sector texts go in as they are, so a caller can pass a bare null as an element. Provider names
// and flags are quoted here and must come unescaped.
inline std::string ListJson(const std::vector<std::string>& sectors,
                            const std::vector<std::string>& allProviders,
                            const std::vector<std::pair<std::string, int>>& tiers = {},
                            std::string_view flags = "", int version = 4) {
  std::string out = "{\"$classname\":\"" + std::string(kArea) +
                    "GetAdPriorityResponse\",\"DataVersion\":" + std::to_string(version) +
                    ",\"AllProviders\":" + Names(allProviders) + ",\"Sectors\":[";
  for (size_t i = 0; i < sectors.size(); ++i) out += (i ? "," : "") + sectors[i];
  out += "],\"AdFlags\":" + Quote(flags) + ",\"ProviderTiers\":[";
  for (size_t i = 0; i < tiers.size(); ++i)
    out += std::string(i ? "," : "") + "{\"$classname\":\"" + std::string(kArea) +
           "ProviderTier\",\"provider\":" + Quote(tiers[i].first) +
           ",\"tier\":" + std::to_string(tiers[i].second) + "}";
  return out + "]}";
}

class NullNetter : public DuskNetter {
 public:
  void Send(std::shared_ptr<DuskNetRequest>, const std::optional<Options>&) override {}
};

class AdvertTest : public engine::testing::EngineTest {
 protected:
  // The process id and test name keep tests running at once in separate directories, and a
  // leftover of the same name is removed first. The profile component comes last, once its
  // directory, time zone and clock are set.
  AdvertTest() {
    dir = fs::temp_directory_path() /
          ("pelk-adverts-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.GetClock().SetTimeZone(engine::TimeZone::Utc());
    engine.GetClock().SetWallClock(kStartMs);
    user = &engine.CreateObject("Profile").AddComponent<User>();
  }
  ~AdvertTest() override { fs::remove_all(dir); }

  void PutList(const std::string& json) {
    user->SetSetting(DuskNetAdManager::LOCAL_CACHE_KEY, json);
  }
  // The game's hooks, started, with the manager set up as the game does once its client
  // exists.
  PelkAdverts& StartAdverts(std::string_view appVersion = "1.9.5") {
    adverts = &engine.CreateObject("PelkAdverts").AddComponent<PelkAdverts>();
    // The new component needs this step to start before its manager is asked for.
    engine.Step();
    adverts->AdManager()->Init(std::make_shared<NullNetter>(), std::string(appVersion),
                               PelkAdverts::APP_TIER);
    return *adverts;
  }
  // Dereferences the instance unchecked, so StartAdverts or CreateInstance must have run first.
  DuskNetAdManager& Manager() { return *DuskNetAdManager::Instance(); }
  engine::AdvertStandIn& StandIn(std::string_view name) {
    return engine.Service<engine::AdvertStandIns>().Get(name);
  }
  void AdvanceHours(double hours) { engine.GetClock().Advance(int64_t(hours * kHourMs)); }
  // Gives -1 when no count is stored, which keeps a missing count apart from a stored 0.
  int Impressions(std::string_view sector) {
    int32_t count = -1;
    return user->GetSetting(
               std::string(DuskNetAdManager::IMPRESSION_COUNT_PREFIX) + std::string(sector), count)
               ? count
               : -1;
  }
  bool Has(std::string_view key) { return user->HasSetting(key); }

  fs::path dir;
  User* user;
  PelkAdverts* adverts = nullptr;
};

}  // namespace advert_testing
