// The build table with its settings file, the generic configuration component, and the
// component that hides its object in this edition.

#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "game/foundation/utils/DVUtils.h"
#include "game/online/dusknet/DuskNetWWWSpool.h"
#include "game/online/dusknet/DuskNetterDefinitions.h"
#include "game/profile/BuildConfig.h"
#include "game/profile/CacheManager.h"
#include "game/profile/DuskNetGlobalConfig.h"
#include "game/profile/HideInPremiumVersion.h"
#include "game/profile/User.h"
#include "tests/game/online/client/FakeNetter.h"
#include "tests/game/profile/StoreTestSupport.h"

namespace {

using namespace store_test;
using DuskNetClient::GenericConfiguration::Core::GetGenericConfiguration;
using DuskNetClient::GenericConfiguration::Core::GetGenericConfigurationResponse;
using engine::LogType;

// Each test boots the engine, acts on one part of the game's configuration, and checks both the
// values and the log lines it leaves. The build table is read with, without and with a changed
// settings file, and the cache manager is asked for shipped files. The generic configuration is
// driven through a fake netter, whose scripted replies and failures are handled as the engine is
// stepped. The last test covers a component that switches its own object off.
class ConfigTablesTest : public BootedTest {};

TEST_F(ConfigTablesTest, TheBuildTableAnswersItsValuesAndTheSettingsFile) {
  Boot();
  // GetData answers an unknown key with an empty string, just as it does a key whose value is
  // empty, so a caller cannot tell the two apart.
  const std::pair<const char*, const char*> fixed[] = {
      {"AppVersion", "1.9.5"},
      {"ClientBuildType", "Default"},
      {"BundleVersionCode", "28"},
      {"BuildNumber", "1"},
      {"Version", "1"},
      {"Major", "3"},
      {"Minor", "2"},
      {"GoogleAnalyticsName", "Pelk Cart Rally"},
      {"DuskNetUseEncryption", "false"},
      {"DuskNetUseDevServer", "True"},
      {"FacebookInterstitial", ""},
      {"GoogleAnalyticsID", ""},
      {"StorePage", "https://store.example/apps/details?id="},
      {"NoSuchKey", ""}};
  for (auto [key, value] : fixed) EXPECT_EQ(BuildConfig::GetData(key), value) << key;
  EXPECT_EQ(BuildConfig::ConfigName, "Android");
  // The service keys come from the shipped settings file and are never logged.
  const std::string flurry = BuildConfig::GetData("FlurryKey");
  const std::string heyZap = BuildConfig::GetData("HeyZapPublisherId");
  // Checking the lengths shows that the file was read without spelling out the keys.
  EXPECT_EQ(flurry.size(), 20u);
  EXPECT_EQ(heyZap.size(), 32u);
  for (const auto& l : lines) {
    EXPECT_EQ(l.text.find(flurry), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find(heyZap), std::string::npos) << l.text;
  }

  // A release build's settings file; keys it may not set stay fixed.
  WriteFile(Content() / "Resources" / "BuildSettings.json",
            R"({"DuskNetUseDevServer": "False", "FlurryKey": "RELEASEKEY", "AppVersion": "9",
                "HeyZapPublisherId": 5, "StorePage": "https://shop.test/app?id="})");
  // The file is written before this boot, and the values read from here on come from it.
  Boot(true);
  EXPECT_EQ(BuildConfig::GetData("DuskNetUseDevServer"), "False");
  EXPECT_EQ(BuildConfig::GetData("FlurryKey"), "RELEASEKEY");
  // The file says 9, but the version is one of the keys it may not set.
  EXPECT_EQ(BuildConfig::GetData("AppVersion"), "1.9.5");
  // A number where text is expected gives an empty value and one error, while the other entries of
  // the same file still count.
  EXPECT_EQ(BuildConfig::GetData("HeyZapPublisherId"), "");
  EXPECT_EQ(CountLines(LogType::Error, "\"HeyZapPublisherId\" is not a text"), 1);
  // The store page opened is the settings file's.
  const auto& opened = engine->Service<engine::Platform>().OpenedUrls();
  // The identifier is appended to the address and escaped, so the blank in it becomes %20.
  DVUtils::OpenAppStore("com.pelk game");
  EXPECT_EQ(opened, std::vector<std::string>{"https://shop.test/app?id=com.pelk%20game"});

  // Without the file the deployment values are empty.
  fs::remove(Content() / "Resources" / "BuildSettings.json");
  Boot(true);
  EXPECT_EQ(BuildConfig::GetData("FlurryKey"), "");
  // This key has a built-in value to fall back on, unlike the service key above, which becomes
  // empty.
  EXPECT_EQ(BuildConfig::GetData("DuskNetUseDevServer"), "True");
  EXPECT_EQ(CountLines(LogType::Warning, "No build settings resource"), 1);
  // Without an address no page is opened, and the error says why.
  DVUtils::OpenAppStore("com.pelk.game");
  EXPECT_TRUE(engine->Service<engine::Platform>().OpenedUrls().empty());
  EXPECT_EQ(CountLines(LogType::Error, "No store page address in the build settings"), 1);
}

TEST_F(ConfigTablesTest, TheCacheManagerLocatesShippedFilesByBuildType) {
  Boot();
  CacheManager& cache = CacheManager::Instance();
  EXPECT_EQ(&CacheManager::Instance(), &cache);
  EXPECT_EQ(cache.clientBuildTypes, std::vector<std::string>{"Default"});
  // With one argument the build type is Default; with two, the first names the folder under
  // PreCache. A missing file gives a false result and an error with the full path, not an
  // exception.
  EXPECT_TRUE(cache.LoadCachedFile("PreCached_StoreVersion"));
  EXPECT_TRUE(cache.LoadCachedFile("Default", "Premium_PreCached_StoreFronts"));
  EXPECT_FALSE(cache.LoadCachedFile("Other", "PreCached_StoreVersion"));
  EXPECT_EQ(CountLines(LogType::Error, "PreCache/Other/PreCached_StoreVersion"), 1);
  EXPECT_EQ(cache.GetFileResourcePath("PreCachedAdverts"), "PreCache/Default/PreCachedAdverts");
  EXPECT_EQ(CountLines(LogType::Info, "File resource path: PreCache/Default/PreCachedAdverts"), 1);
  EXPECT_TRUE(cache.GetFileDataPath("X").ends_with("/PreCached/Resources/PreCache/Default/X"));
}

// A configuration reader, as a subclass of the game would be.
class CountingConfig : public DuskNetGlobalConfig {
 public:
  int loaded = 0;

 protected:
  // Runs once for each configuration taken, whether from the server or from the stored copy, so a
  // count of 0 means that neither was available.
  void _ConfigLoaded() override { ++loaded; }
};

// Returns a maker, not a response, so that each call builds a new one. The key and value are
// captured by copy because the maker outlives this call.
std::function<std::shared_ptr<DuskNetResponse>()> Config(std::string key, int64_t value) {
  return [=] {
    auto response = std::make_shared<GetGenericConfigurationResponse>();
    JsonMap elements;
    elements.Set(key, JsonValue(value));
    response->Elements = elements;
    return response;
  };
}

TEST_F(ConfigTablesTest, TheGenericConfigurationWaitsForTheNetterAndFallsBackToItsCopy) {
  Boot();
  User& user = engine->CreateObject("Profile").AddComponent<User>();
  // A netter manager without definitions has no netter to give.
  DuskNetterDefinitions::SetInMemory(std::make_unique<DuskNetterDefinitions>());
  auto& config = engine->CreateObject("Config").AddComponent<CountingConfig>();
  auto netter = FakeNetter::Make(*engine);
  // The fake netter exists but has not been set yet, so the component has to keep waiting and
  // nothing may be sent, not even through the spool.
  Steps(3);
  EXPECT_TRUE(netter->sent.empty());
  EXPECT_EQ(DuskNetWWWSpool::Count(), 0);

  RunControllerNetter::Set(netter);
  // The reply is registered before the next step, in which the waiting component can first find
  // the netter and ask.
  netter->Reply<GetGenericConfiguration>(Config("speed", 3));
  Steps(3);
  ASSERT_EQ(netter->Count<GetGenericConfiguration>(), 1) << "asked once";
  // With this option the component can treat both kinds of failure alike: the loop below expects
  // the same error line for a network error and a server error.
  EXPECT_TRUE(netter->sent[0].options->networkErrorAsDuskNetError);
  EXPECT_EQ(config.loaded, 1);
  ASSERT_TRUE(config.ConfigKeyValues().Find("speed"));
  std::string stored;
  // A successful answer is also stored in the profile, and this copy is what the failures below
  // fall back to.
  ASSERT_TRUE(user.GetSetting("CachedGenericConfiguration", stored));
  EXPECT_NE(stored.find("\"speed\""), std::string::npos);

  // A failure with a stored copy takes the copy; without one nothing changes.
  const std::pair<FakeNetter::Answer, bool> failures[] = {
      {FakeNetter::Answer::NetworkError, true},
      {FakeNetter::Answer::ServerError, true},
      {FakeNetter::Answer::NetworkError, false}};
  // The order of the cases counts: the last one clears the stored copy, so a case added after it
  // would find none.
  for (auto [answer, withCopy] : failures) {
    if (!withCopy) user.ClearSetting("CachedGenericConfiguration");
    // Emptied on each pass, since every failure logs the same line and is counted as exactly one.
    lines.clear();
    netter->Fail<GetGenericConfiguration>(answer, "down");
    auto& next = engine->CreateObject("Next").AddComponent<CountingConfig>();
    Steps(2);
    EXPECT_EQ(CountLines(LogType::Error,
                         "Could not get generic config from server. Checking "
                         "for cached version. down"),
              1);
    EXPECT_EQ(next.loaded, withCopy ? 1 : 0);
    EXPECT_EQ(next.ConfigKeyValues().Find("speed") != nullptr, withCopy);
  }
}

TEST_F(ConfigTablesTest, ASecondGenericConfigurationDestroysItsOwnObject) {
  Boot();
  auto netter = FakeNetter::Make(*engine);
  RunControllerNetter::Set(netter);
  auto& first = engine->CreateObject("First").AddComponent<CR1GenericConfig>();
  engine::Ref<engine::SceneObject> second = &engine->CreateObject("Second");
  second->AddComponent<CR1GenericConfig>();
  Steps(2);
  // The reference turns false once its object is destroyed, so this shows that the whole second
  // object went, not just its component.
  EXPECT_FALSE(second);
  EXPECT_EQ(CR1GenericConfig::Instance(), engine::Ref<CR1GenericConfig>(&first));
  EXPECT_TRUE(engine->IsKeptAcrossLoads(first.Owner()));
  // One request in all: the second component must give way before it asks for anything.
  EXPECT_EQ(netter->Count<GetGenericConfiguration>(), 1);
  engine->Destroy(first.Owner());
  Steps(1);
  // Destroying the first object must clear the instance as well, leaving no reference to a dead
  // component.
  EXPECT_FALSE(CR1GenericConfig::Instance());
}

TEST_F(ConfigTablesTest, HideInPremiumVersionHidesItsObjectUnlessToldToShowIt) {
  Boot();
  engine::Ref<engine::SceneObject> hidden = &engine->CreateObject("Hidden");
  hidden->AddComponent<HideInPremiumVersion>();
  engine::Ref<engine::SceneObject> shown = &engine->CreateObject("Shown");
  // The flag is set after the component is added, so the component may not decide while being
  // added; it has to wait for the step.
  shown->AddComponent<HideInPremiumVersion>().showInstead = true;
  Steps(1);
  EXPECT_FALSE(hidden->ActiveSelf());
  EXPECT_TRUE(shown->ActiveSelf());
}

}  // namespace
