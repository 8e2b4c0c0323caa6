// A static-data document through a manager in a scene, against the local stand-in: the shipped
// copy of stamp 100, downloads only for a newer stamp, and the local copy offline.

#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/io/Prefs.h"
#include "game/online/client/StaticDataManager.h"
#include "game/online/dusknet/DuskNetterDefinitions.h"
#include "game/online/dusknet/DuskNetterManager.h"
#include "tests/game/online/dusknet/DuskNetTestSupport.h"

namespace {

using namespace dusknet_test;
using DuskNetClient::StaticDataAPI::Core::GetStaticDataResponse;
using engine::LogType;

class StaticDataCacheTest : public DuskNetTest {
 protected:
  StaticDataCacheTest() { Start(); }

  void Start() {
    engine.Service<engine::ResourceService>().SetContentRoot(std::string(PELK_TEST_FIXTURES) +
                                                             "/static-data");
    auto definitions = std::make_unique<DuskNetterDefinitions>();
    definitions->DuskNetters.emplace_back();
    definitions->DuskNetters.back().Name = "Main";
    definitions->DuskNetters.back().DevSeedAddresses = {server.Address(0)};
    DuskNetterDefinitions::SetInMemory(std::move(definitions));
    DuskNetterManager::Instance();
  }

  StaticDataManager& AddManager(const std::string& name) {
    auto& manager = engine.CreateObject("Manager").AddComponent<StaticDataManager>();
    manager.m_ManagerName = name;
    manager.m_DocumentName = "TestDoc";
    return manager;
  }

  // The freshest document through a new manager.
  std::pair<std::shared_ptr<DuskNetError>, std::shared_ptr<GetStaticDataResponse>> Latest() {
    StaticDataManager& manager = AddManager("Test");
    // The names are assigned after AddComponent has returned, so a frame has to run before the
    // manager can work with them.
    engine.Step();
    bool answered = false;
    std::pair<std::shared_ptr<DuskNetError>, std::shared_ptr<GetStaticDataResponse>> out;
    manager.Data()->GetLatestStaticData([&](auto error, auto data) {
      answered = true;
      out = {error, data};
    });
    // If the wait runs out, this records a failure and the pair goes back with two nulls, which is
    // why callers assert on the pointer before reading through it.
    EXPECT_TRUE(StepUntil([&] { return answered; }));
    engine.Destroy(manager.Owner());
    engine.Step();
    return out;
  }

  // The closing quote is part of the search, so the name must end a JSON string. A class name with
  // a prefix still counts, while a longer name that merely starts with the same text does not.
  int Requests(std::string_view name) const {
    int n = 0;
    for (const auto& request : server.ApiRequests())
      if (request.plainBody.find(std::string(name) + "\"") != std::string::npos) ++n;
    return n;
  }

  engine::Prefs& Device() { return engine.Service<engine::PrefsService>().Device(); }
  // Has to equal the key the cache builds for the document named in AddManager; with another key
  // the HasKey check for "nothing stored" would pass without proving anything.
  static constexpr const char* kKey = "StaticDataCache_TestDoc";
};

TEST_F(StaticDataCacheTest, TheSameStampAnswersTheShippedCopyAndStoresNothing) {
  // The stamp equals the shipped one but the greeting differs, so the text shows which copy was
  // answered.
  server.SetStaticData(100, R"({"Greeting": "server"})");
  auto [error, data] = Latest();
  EXPECT_EQ(error, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->TimeStamp, 100);
  EXPECT_EQ(*data->StaticData->Find("Greeting")->Get<std::string>(), "shipped");
  EXPECT_EQ(Requests("GetStaticDataRequest"), 0);
  EXPECT_EQ(Requests("GetStaticDataTimeStampRequest"), 1);
  EXPECT_FALSE(Device().HasKey(kKey));
}

TEST_F(StaticDataCacheTest, ANewerStampDownloadsOnceAndTheNextRunReadsTheStoredCopy) {
  server.SetStaticData(101, R"({"Greeting": "server"})");
  auto [error, data] = Latest();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->TimeStamp, 101);
  EXPECT_EQ(*data->StaticData->Find("Greeting")->Get<std::string>(), "server");
  EXPECT_EQ(Requests("GetStaticDataRequest"), 1);
  ASSERT_TRUE(Device().HasKey(kKey));
  auto second = Latest();
  ASSERT_NE(second.second, nullptr);
  EXPECT_EQ(second.second->TimeStamp, 101);
  // Requests are counted over the whole test, so 1 means the second run downloaded nothing: its
  // stored stamp 101 matched the server's. Had it started from the shipped stamp 100, the count
  // would be 2.
  EXPECT_EQ(Requests("GetStaticDataRequest"), 1);
}

TEST_F(StaticDataCacheTest, WithEveryNodeDownTheLocalCopyIsAnsweredWithTheLogLine) {
  server.SetMode(0, {backend::Mode::Refuse});
  auto [error, data] = Latest();
  // An unreachable server is not reported as an error when a local copy can be answered.
  EXPECT_EQ(error, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->TimeStamp, 100);
  EXPECT_EQ(CountLines(LogType::Info,
                       "[StaticDataCache] Could not contact Dusknet, using locally cached TestDoc"),
            1);
}

TEST_F(StaticDataCacheTest, AServerErrorAnswersTheErrorAndNoDocument) {
  // Unlike a refused connection, this is an answer from the server, so the error is passed on and
  // the local copy is not used in its place.
  server.SetStaticDataError(true);
  auto [error, data] = Latest();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, "No such document");
  EXPECT_EQ(data, nullptr);
}

TEST_F(StaticDataCacheTest, AStoredCopyThatIsNotJsonGivesTheEmptyCopyWithoutTheShippedOne) {
  Device().SetString(kKey, "not json");
  // A null first argument is enough here, because reading the local copy needs no server.
  DuskNetStaticDataCache cache(nullptr, "TestDoc", "Default");
  auto copy = cache.GetCachedStaticData();
  EXPECT_EQ(copy->TimeStamp, 0);
  EXPECT_EQ(copy->StaticData, std::nullopt);
  EXPECT_EQ(CountLines(LogType::Error,
                       "[StaticDataCache] No valid cached data / no valid precached data."),
            1);
  EXPECT_EQ(DuskNetStaticDataCache::GetPreCacheFileName("TestDoc", "Default"),
            "PreCache/StaticDataPreCache_TestDoc_Default");
}

TEST_F(StaticDataCacheTest, ADuplicateNameKeepsTheFirstManagerRegistered) {
  StaticDataManager& first = AddManager("Test");
  StaticDataManager& second = AddManager("Test");
  // Both managers exist before this step, so the one added first must win the name within a single
  // frame.
  engine.Step();
  EXPECT_EQ(CountLines(LogType::Error, "Duplicate name detected for StaticDataManager > 'Test'."),
            1);
  EXPECT_EQ(StaticDataManager::Managers()["Test"].Get(), &first);
  // The duplicate still has its document.
  EXPECT_NE(second.Data(), nullptr);
  engine.Destroy(second.Owner());
  engine.Step();
  // Destroying the duplicate must leave the entry alone, since the name belongs to the first
  // manager; the entry goes only with its owner.
  EXPECT_EQ(StaticDataManager::Managers()["Test"].Get(), &first);
  engine.Destroy(first.Owner());
  engine.Step();
  EXPECT_FALSE(StaticDataManager::Managers().ContainsKey("Test"));
}

}  // namespace
