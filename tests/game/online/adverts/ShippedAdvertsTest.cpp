// The shipped advert priority list, read by the game's own reader: it keeps every limit the
// manager relies on, builds all seven placements with the stand-ins, and every placement is
// available in the first frame after set-up on a fresh profile.

#include <gtest/gtest.h>

#include <set>

#include "engine/content/Resources.h"
#include "engine/core/Ascii.h"
#include "engine/io/Http.h"
#include "game/online/platform/WebViewCrashDetector.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/CacheManager.h"
#include "tests/game/online/adverts/AdvertFixture.h"

namespace {

using namespace advert_testing;
using Sector = PelkAdverts::AdSector;
using Response = DuskNetAdManager::GetAdPriorityResponse;

// Holds the advert list that ships with the game to the rules that the manager depends on, so a
// bad edit to the data fails here. The first test parses the file itself and walks its providers,
// tiers and sectors with no adverts running. The second starts the adverts on the same list and
// asks for each placement at once. The third loads the preload scene and waits for its advert
// objects to appear.
class ShippedAdvertsTest : public AdvertTest {};

TEST_F(ShippedAdvertsTest, TheShippedListKeepsEveryLimit) {
  engine::Ref<engine::TextAsset> asset =
      CacheManager::Instance().LoadCachedFile(DuskNetAdManager::PRECACHED_FILE);
  ASSERT_TRUE(asset);
  const JsonValue root = WireJson::Parse(asset->Text());
  const JsonMap* map = root.Get<JsonMap>();
  ASSERT_NE(map, nullptr);
  // The value under the store's name is itself a string of JSON, so it has to be parsed a second
  // time before it can fill the response.
  const std::string* text = map->Find("GooglePlay")->Get<std::string>();
  ASSERT_NE(text, nullptr);
  Response list;
  list.Deserialise(*WireJson::Parse(*text).Get<JsonMap>());
  EXPECT_GE(list.DataVersion, 0);
  ASSERT_TRUE(list.AllProviders && list.Sectors && list.ProviderTiers);
  std::set<std::string> providers;
  for (const auto& name : *list.AllProviders) {
    ASSERT_TRUE(name);
    // Names are compared in lower case, so two spellings that differ only in case count as a
    // duplicate; insert reports that through its second value.
    EXPECT_TRUE(providers.insert(engine::AsciiLower(*name)).second) << *name;
  }
  for (const auto& tier : *list.ProviderTiers) {
    ASSERT_TRUE(tier && tier->provider);
    EXPECT_TRUE(tier->tier >= 1 && tier->tier <= 3) << *tier->provider;
  }
  std::set<std::string> names;
  for (const auto& sector : *list.Sectors) {
    ASSERT_TRUE(sector && sector->Name && sector->metaData && sector->_providers);
    SCOPED_TRACE(*sector->Name);
    EXPECT_TRUE(names.insert(engine::AsciiLower(*sector->Name)).second);
    EXPECT_FALSE(sector->_providers->empty());
    // A sector may name only providers that the overall list declares.
    for (const auto& provider : *sector->_providers)
      EXPECT_TRUE(provider && providers.count(engine::AsciiLower(*provider)));
    const auto& meta = *sector->metaData;
    EXPECT_TRUE(meta.deviceBlacklist && meta.versionBlacklist);
    EXPECT_NE(DuskNetAdManager::_CompareVersion(meta.minVersion.value_or("0"), "1.9.5"),
              DuskNetAdManager::VersionComparison::Lesser);
    EXPECT_TRUE(meta.additionalMisc.value_or("").empty() ||
                meta.additionalMisc->find("\"PluginTags\"") != std::string::npos);
    // Zero turns off each of these three limits. The next test depends on that: a grace period
    // above zero would block a fresh profile in its first frame.
    EXPECT_EQ(meta.impressionsCap, 0);
    EXPECT_EQ(meta.impressionsCooldown, 0);
    EXPECT_EQ(meta.gracePeriod, 0);
    const bool interstitial =
        *sector->Name == "GeneralInterstitial" || *sector->Name == "BootUpInterstitial";
    EXPECT_EQ(meta.sectorType, interstitial ? "Interstitial" : "RewardedVideo");
  }
  // Each placement of the enum must have a sector. With the size check after it, this also rules
  // out sectors that no placement uses.
  for (int i = 0; i <= 6; ++i)
    EXPECT_TRUE(names.count(engine::AsciiLower(PelkAdverts::GetSectorName(Sector(i))))) << i;
  EXPECT_EQ(names.size(), 7u);
}

TEST_F(ShippedAdvertsTest, EveryPlacementIsAvailableInTheFirstFrameOnAFreshProfile) {
  // No list is put first, so the start falls back to the shipped one. No frame is stepped before
  // the questions either.
  StartAdverts();
  for (int i = 0; i <= 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(adverts->IsAdSectorAvailable(Sector(i)));
    // Stops here on a missing sector, because the next line dereferences the pointer.
    ASSERT_NE(adverts->GetSector(Sector(i)), nullptr);
    EXPECT_EQ(adverts->GetSector(Sector(i))->entries.size(), 2u);
  }
  EXPECT_EQ(adverts->GetSector(Sector::COIN_OFFER)->sectorType, AdType::RewardedVideo);
}

TEST_F(ShippedAdvertsTest, ThePreloadSceneHoldsTheAdvertHooksAndTheCrashDetector) {
  // Set before the load, so that it already applies when the scene's objects wake.
  engine.Service<engine::HttpClient>().SetAllowedHosts({});
  ASSERT_TRUE(engine.LoadScene("preload"));
  // The container wakes once the loading step starts.
  EXPECT_TRUE(
      StepUntil([] { return PelkAdverts::Instance() && WebViewCrashDetector::Instance(); }, 600));
  Steps(2);
  EXPECT_TRUE(DuskNetAdManager::Instance());
  EXPECT_NE(engine.Find("DuskNetAdManager"), nullptr);
}

}  // namespace
