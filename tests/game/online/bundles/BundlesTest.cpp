// The bundle manager's waiting loads, the expansion-file paths through the platform bridge's
// stand-in, and the downloader's request keys.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "game/foundation/audio/AudioHooks.h"
#include "game/online/bundles/DVBundleManager.h"
#include "game/online/bundles/DVDownloader.h"
#include "game/online/bundles/OBBDownloadHelper.h"
#include "tests/engine/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;

class Runner : public engine::Behaviour {};

class BundlesTest : public engine::testing::EngineTest {
 protected:
  // The process id and the test name keep parallel runs apart. The folder is removed before it is
  // created, in case an interrupted run left one under the same name.
  BundlesTest() {
    root = fs::temp_directory_path() /
           ("obb-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    runner = &engine.CreateObject("Runner").AddComponent<Runner>();
  }
  ~BundlesTest() override { fs::remove_all(root); }

  engine::Platform& Bridge() { return engine.Service<engine::Platform>(); }

  fs::path root;
  // Owned by its scene object; the fixture only borrows it.
  Runner* runner = nullptr;
};

// Three requests are queued while there is no bundle root: an existing asset, a missing one, and
// one without a callback. None may finish until the root is set and the manager prepared again.
TEST_F(BundlesTest, LoadBundledAssetWaitsForAGoodRootAndDeliversAfterReInit) {
  auto& manager = engine.CreateObject("DVBundleManager").AddComponent<DVBundleManager>();
  ASSERT_TRUE(AudioHooks::LoadBundledAsset);  // the audio's hook is the manager's
  int calls = 0;
  engine::Ref<engine::Template> got;
  runner->StartRoutine(DVBundleManager::LoadBundledAsset<engine::Template>(
      "promo_pelk", "PromoPopup", [&](engine::Ref<engine::Template> t) {
        ++calls;
        got = t;
      }));
  int missingCalls = 0;
  // Starts as false, so only a callback that really delivers an empty reference can turn it true.
  bool missingEmpty = false;
  runner->StartRoutine(AudioHooks::LoadBundledAsset("promo_pelk", "nothing-here",
                                                    [&](engine::Ref<engine::Object> o) {
                                                      ++missingCalls;
                                                      missingEmpty = !o;
                                                    }));
  // Without a callback nothing loads at all.
  runner->StartRoutine(
      DVBundleManager::LoadBundledAsset<engine::Template>("promo_pelk", "PromoPopup", nullptr));
  Steps(20);  // an empty root: no preparation, waiters wait
  EXPECT_FALSE(DVBundleManager::Initialized);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(manager.BundleRootURL(), "");

  manager.m_DevUrl = (engine::DefaultContentRoot() / "Bundles").string();
  // Starts the preparation again with the new root. The work takes later frames, which is why
  // Initialized is still false right after the call.
  manager.ReInit();
  EXPECT_FALSE(DVBundleManager::Initialized);
  // Waits for both callbacks, for 50 steps at most, so a lost waiter fails the test and does not
  // hang it.
  ASSERT_TRUE(StepUntil([&] { return calls > 0 && missingCalls > 0; }, 50));
  EXPECT_TRUE(DVBundleManager::Initialized);
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->objects.front().name, "PromoPopup");
  EXPECT_EQ(missingCalls, 1);
  // A missing asset in a known bundle still ends in a callback, with an empty reference. The
  // unlisted bundle below gives no callback at all, so a caller cannot count on one in every case.
  EXPECT_TRUE(missingEmpty);
  // A bundle outside the manifest has no operation: the routine ends without a callback.
  int unlisted = 0;
  runner->StartRoutine(DVBundleManager::LoadBundledAsset<engine::Template>(
      std::string(DVBundleManager::AUDIO), "x",
      [&](engine::Ref<engine::Template>) { ++unlisted; }));
  Steps(5);
  EXPECT_EQ(unlisted, 0);
}

TEST_F(BundlesTest, ExpansionFilePathsThroughTheBridge) {
  Bridge().SetPackageName("com.duskyvole.pelk");
  Bridge().SetVersionCode(28);
  Bridge().SetExternalStoragePath(root);
  Bridge().SetExternalStorageState("unmounted");
  // The -1 asks for the application's own version code, 28 here. With the storage unmounted there
  // is no folder to build on, so the result is empty.
  EXPECT_FALSE(OBBDownloadHelper::GetMainOBBPath(-1));
  EXPECT_FALSE(OBBDownloadHelper::GetExpansionFilePath());
  EXPECT_FALSE(OBBDownloadHelper::IsOBBCurrent());
  // Several calls have needed the package name by now, but it was fetched and logged just once.
  EXPECT_EQ(CountLines(LogType::Info, "Obtained OBB Package:com.duskyvole.pelk"), 1);
  EXPECT_EQ(CountLines(LogType::Info, "Obtained OBB Version:28"), 1);

  Bridge().SetExternalStorageState("mounted");
  const fs::path folder = root / "Android" / "obb" / "com.duskyvole.pelk";
  EXPECT_EQ(OBBDownloadHelper::GetExpansionFilePath(), folder);
  EXPECT_EQ(OBBDownloadHelper::GetMainOBBPath(-1), folder / "main.28.com.duskyvole.pelk.obb");
  // An explicit version takes the place of the application's own: 30 appears in the name although
  // the version code is 28.
  EXPECT_EQ(OBBDownloadHelper::GetPatchOBBPath(30), folder / "patch.30.com.duskyvole.pelk.obb");
  EXPECT_EQ(OBBDownloadHelper::GetOBBVersion(), 28);
  // The folder is kept once found: a later unmount does not change the file paths.
  Bridge().SetExternalStorageState("unmounted");
  EXPECT_EQ(OBBDownloadHelper::GetMainOBBPath(-1), folder / "main.28.com.duskyvole.pelk.obb");
  // The folder query looks at the storage state afresh each time, unlike the file paths, which use
  // the folder already found.
  EXPECT_FALSE(OBBDownloadHelper::GetExpansionFilePath());
  Bridge().SetExternalStorageState("mounted");

  // Delete removes only that file.
  fs::create_directories(folder);
  // The two neighbours differ from the target in one part each, the kind in patch.28 and the
  // version in main.27, so a delete that matches too loosely removes one of them.
  std::ofstream(folder / "main.28.com.duskyvole.pelk.obb") << "x";
  std::ofstream(folder / "patch.28.com.duskyvole.pelk.obb") << "x";
  std::ofstream(folder / "main.27.com.duskyvole.pelk.obb") << "x";
  EXPECT_TRUE(OBBDownloadHelper::IsOBBCurrent());
  OBBDownloadHelper::DeleteCurrentOBB();
  EXPECT_FALSE(fs::exists(folder / "main.28.com.duskyvole.pelk.obb"));
  EXPECT_TRUE(fs::exists(folder / "patch.28.com.duskyvole.pelk.obb"));
  EXPECT_TRUE(fs::exists(folder / "main.27.com.duskyvole.pelk.obb"));
  EXPECT_EQ(CountLines(LogType::Info, "Deleting Current OBB file on request: " +
                                          (folder / "main.28.com.duskyvole.pelk.obb").string()),
            1);
  // A directory under the file's name is not deleted.
  fs::create_directories(folder / "main.28.com.duskyvole.pelk.obb");
  OBBDownloadHelper::DeleteCurrentOBB();
  EXPECT_TRUE(fs::is_directory(folder / "main.28.com.duskyvole.pelk.obb"));

  OBBDownloadHelper::ForceObbRemount();
  EXPECT_EQ(
      CountLines(LogType::Error, "Forcing resume behaviour via blank activity to remount OBB."), 1);
  // Checked first because back() on an empty container is undefined.
  ASSERT_FALSE(Bridge().StaticCalls().empty());
  EXPECT_EQ(Bridge().StaticCalls().back().className, "com.duskyvole.utils.BlankActivity");
  EXPECT_EQ(Bridge().StaticCalls().back().method, "Call");
}

// The key follows the request's data. An unset URL gives no key, while a URL set to an empty
// string does give one.
TEST_F(BundlesTest, DownloadRequestKeysAndTheIdleDownloader) {
  DVDownloader::DownloadRequest request;
  EXPECT_EQ(request.PrefsKey(), "");
  request.SetURL("");
  EXPECT_EQ(request.PrefsKey(), "DVDownload_D41D8CD98F00B204E9800998ECF8427E");
  request.SetURL("http://127.0.0.1:8080/a.bin");
  EXPECT_EQ(request.PrefsKey(), "DVDownload_E8BD09B455FEDA7311185C8C62BE4527");
  EXPECT_EQ(request.TempPath(), "");
  request.SetTargetFile("/sdcard/dl/a.bin");
  // The URL has not changed, yet the key has: once a target file is set, the key depends on it.
  // The temporary path is the target's folder plus this key, so it stays empty until there is a
  // target.
  EXPECT_EQ(request.PrefsKey(), "DVDownload_BE84D10C151DA8CF588FE2DEC4307862");
  EXPECT_EQ(request.TempPath(), "/sdcard/dl/DVDownload_BE84D10C151DA8CF588FE2DEC4307862");
  request.SetNotificationBarData("t", "d").SetNotificationOnComplete(true, "icon");
  EXPECT_EQ(request.Title(), "t");
  EXPECT_TRUE(request.UseNotification());
  DVDownloader downloader;
  // The request is refused, and the downloader keeps its idle values: unknown status, no progress
  // and -1 as the error.
  EXPECT_FALSE(downloader.Download(request));
  EXPECT_EQ(downloader.Status(), DVDownloader::DownloadStatus::STATUS_UNKNOWN);
  EXPECT_EQ(downloader.Progress(), 0.0f);
  EXPECT_EQ(downloader.Error(), -1);
  EXPECT_EQ(DVDownloader::StatusInterval, 1000);
  EXPECT_FALSE(DVDownloader::VerboseLogging);
}

}  // namespace
