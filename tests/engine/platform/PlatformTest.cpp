/*
 * Exercises the platform service, which stands in for the device: opening addresses, static bridge
 * calls, storage path, system features and language. What the game asks for is recorded and what
 * it gets back is configured by the test, so each case sets an answer, makes the call and compares
 * the record. Address checks are the strictest part, since a refused address must log an error and
 * leave no trace among the opened ones.
 */
#include "engine/platform/Platform.h"

#include "engine/io/Prefs.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

using PlatformTest = EngineTest;

TEST_F(PlatformTest, OpensOnlyWebAddresses) {
  // The scheme must be http or https in either case, and a host must follow it: a port, user,
  // query or empty brackets alone won't do. Spaces, line breaks and backslashes are refused, as is
  // a port that isn't a number.
  const std::pair<std::string_view, bool> cases[] = {
      {"http://example.org", true},
      {"https://example.org/path?q=1&r=2#top", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"http//x", false},
      {" https://x", false},
      {"https://", false},
      {"https://x y", false},
      {"https://x\n--flag", false},
      {"ftp://example.org", false},
      {"mailto:someone@example.org", false},
      {"https://?x", false},
      {"https:///path", false},
      {"http://#top", false},
      {"http://:80/", false},
      {"http://user@/", false},
      {"http://host:port/", false},
      {"http://a\\b/", false},
      {"http://127.0.0.1:18080/bundles", true},
      {"http://user@example.org/", true},
      {"http://[::1]:8080/x", true},
      {"http://[]/", false},
  };
  Platform& platform = engine.Service<Platform>();
  std::vector<std::string> accepted;
  for (auto [url, ok] : cases) {
    SCOPED_TRACE(url);
    // Errors pile up over the loop, so each case compares the count before and after: one more for
    // a refusal, none for an accepted address.
    const int errorsBefore = CountLines(LogType::Error);
    EXPECT_EQ(platform.OpenUrl(url), ok);
    EXPECT_EQ(CountLines(LogType::Error) - errorsBefore, ok ? 0 : 1);
    if (ok) accepted.emplace_back(url);
  }
  // Accepted addresses are kept in call order and as written, so the upper-case one isn't lowered.
  EXPECT_EQ(platform.OpenedUrls(), accepted);
}

TEST_F(PlatformTest, StaticCallsAreRecordedAndAnswerTheirConfiguredResult) {
  Platform& platform = engine.Service<Platform>();
  platform.SetStaticResult("com.pelk.Bridge", "GetLocale", "de_DE");
  EXPECT_EQ(platform.CallStatic("com.pelk.Bridge", "GetLocale"), "de_DE");
  // Arguments of different string types end up as strings in the record. A call with no configured
  // result answers with an empty string.
  EXPECT_EQ(platform.CallStatic("com.pelk.Bridge", "Vibrate", "40", std::string("strong")), "");
  EXPECT_EQ(platform.CallStatic("com.pelk.Other", "GetLocale"), "") << "results are per class";

  const std::vector<StaticCall> expected = {
      {"com.pelk.Bridge", "GetLocale", {}},
      {"com.pelk.Bridge", "Vibrate", {"40", "strong"}},
      {"com.pelk.Other", "GetLocale", {}},
  };
  // Calls are recorded whether or not a result was set for them, with the arguments in the order
  // given.
  EXPECT_EQ(platform.StaticCalls(), expected);
}

TEST_F(PlatformTest, ExternalStorageFollowsTheDataDirectory) {
  engine.Service<PrefsService>().SetDataDirectory("/data/pelk");
  Platform& platform = engine.Service<Platform>();
  // Until a path is set, it is derived from the data directory by adding "external"; a path set
  // explicitly then wins.
  EXPECT_EQ(platform.ExternalStoragePath(), "/data/pelk/external");
  platform.SetExternalStoragePath("/sdcard/pelk");
  EXPECT_EQ(platform.ExternalStoragePath(), "/sdcard/pelk");
}

TEST_F(PlatformTest, SystemFeaturesAndLanguages) {
  Platform& platform = engine.Service<Platform>();
  EXPECT_FALSE(platform.HasSystemFeature("android.hardware.touchscreen"));
  platform.AddSystemFeature("android.hardware.touchscreen");
  EXPECT_TRUE(platform.HasSystemFeature("android.hardware.touchscreen"));
  // Features match by their whole name, so the leading part of an added one isn't found.
  EXPECT_FALSE(platform.HasSystemFeature("android.hardware"));

  EXPECT_EQ(platform.SystemLanguage(), "English");
  platform.SetSystemLanguages({"German", "English"});
  EXPECT_EQ(platform.SystemLanguage(), "German");
  // The first language of the list is the system's. An empty list gives an empty string and does
  // not bring the initial English back.
  platform.SetSystemLanguages({});
  EXPECT_EQ(platform.SystemLanguage(), "");
}

}  // namespace
}  // namespace engine::testing
