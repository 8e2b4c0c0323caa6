// The netter manager: made on demand, its definitions, its lookups, and its end while transfers
// are under way; the shipped definitions.

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/content/Resources.h"
#include "game/online/client/GenericConfiguration.h"
#include "game/online/client/Leaderboards.h"
#include "game/online/dusknet/DuskNetterManager.h"
#include "tests/game/online/dusknet/DuskNetTestSupport.h"

namespace dusknet_test {
namespace {

namespace fs = std::filesystem;
using DuskNetClient::GenericConfiguration::Core::GetGenericConfiguration;
using engine::LogType;

// Checks how DuskNetterManager is made on demand, where its netters come from, how they are looked
// up and what happens to requests when it goes away. Definitions must be in memory, or found under
// the content root, before the first Instance() call, because that call builds the netters from
// them. A request sent through a netter waits in the spool and moves only while the engine steps,
// so tests can act between the send and its completion. Two tests stand outside the fixture and
// own their engine: one ends it during a transfer, the other reads the shipped definitions.
std::unique_ptr<DuskNetterDefinitions> Definitions(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& netters) {
  auto definitions = std::make_unique<DuskNetterDefinitions>();
  for (const auto& [name, nodes] : netters) {
    DuskNetterDefinitions::DuskNetter definition;
    definition.Name = name;
    definition.DevSeedAddresses = nodes;
    definition.LiveSeedAddresses = {"127.0.0.1:9"};
    definition.Options = DuskNetter::ReportNetworkErrors();
    definitions->DuskNetters.push_back(std::move(definition));
  }
  return definitions;
}

class DuskNetterManagerTest : public DuskNetTest {
 protected:
  ~DuskNetterManagerTest() override {
    // The path stays empty unless the test called OwnContent, so only a folder made here is
    // deleted.
    if (!contentRoot.empty()) fs::remove_all(contentRoot);
  }

  // A content folder of the test's own, holding only a build-settings file.
  void OwnContent(const std::string& buildSettings) {
    // Process id and test name together keep test processes that run side by side out of each
    // other's folder.
    contentRoot = fs::temp_directory_path() /
                  ("pelk-dusknet-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(contentRoot / "Resources");
    std::ofstream(contentRoot / "Resources" / "BuildSettings.json") << buildSettings;
    // Call this before the first Instance(), which reads the settings. The new root holds no
    // definitions asset either, so a test that wants netters must also set definitions in memory.
    engine.Service<engine::ResourceService>().SetContentRoot(contentRoot);
  }

  fs::path contentRoot;
};

TEST_F(DuskNetterManagerTest, InstanceMakesTheManagerItsSpoolAndOneNetterPerDefinition) {
  std::vector<AuthenticatedDuskNetter*> monitored;
  // The factory has to be in place before Instance(), since a monitor is made for each netter as
  // it is built. The plain monitor it returns sends no heartbeat, which keeps the request counts
  // at the end exact.
  ConnectivityMonitor::SetFactory([&](AuthenticatedDuskNetter& netter) {
    monitored.push_back(&netter);
    return std::make_shared<ConnectivityMonitor>();
  });
  DuskNetterDefinitions::SetInMemory(
      Definitions({{"Main", Nodes({0, 1, 2})}, {"Other", Nodes({1})}}));
  DuskNetterManager& manager = DuskNetterManager::Instance();
  EXPECT_EQ(&DuskNetterManager::Instance(), &manager);
  engine::SceneObject* object = engine.Find("DuskNet");
  ASSERT_NE(object, nullptr);
  EXPECT_NE(object->GetComponent<DuskNetterManager>(), nullptr);
  EXPECT_NE(object->GetComponent<DuskNetWWWSpool>(), nullptr);
  EXPECT_TRUE(manager.Initialized());
  EXPECT_EQ(CountLines(LogType::Info,
                       "[DuskNetterManager] Initialization complete, DuskNetter count = 2"),
            1);
  ASSERT_EQ(monitored.size(), 2u);
  // Monitors were asked for in the order of the definitions, and each one got the very netter that
  // the lookup returns.
  EXPECT_EQ(monitored[0], manager.GetDuskNetter("Main").get());
  EXPECT_EQ(monitored[1], manager.GetDuskNetter("Other").get());
  EXPECT_EQ(manager.ClientBuildType(), "Default");
  EXPECT_EQ(manager.AppVersion(), "1.9.5");
  EXPECT_EQ(manager.ServerType(), "Dev");
  // An empty name stands for the first definition, here "Main".
  auto main = manager.GetDuskNetter("");
  EXPECT_EQ(main->ClientVersion, "1.9.5");
  EXPECT_EQ(main->ClientBuildType, "Default");
  EXPECT_FALSE(main->EncryptionEnabled);
  EXPECT_TRUE(main->defaultOptions().networkErrorAsDuskNetError);
  // The switch reaches netters that already exist, not just ones made afterwards.
  manager.UsingEncryption(true);
  EXPECT_TRUE(main->EncryptionEnabled);
  EXPECT_TRUE(manager.GetDuskNetter("Other")->EncryptionEnabled);

  // The run controller's netter is the first one.
  EXPECT_EQ(RunControllerNetter::Get(), std::static_pointer_cast<DuskNetter>(main));

  // Both version lookups and a send reach the stand-in.
  auto request = std::make_shared<GetGenericConfiguration>();
  main->Send(request);
  ASSERT_TRUE(Drain());
  EXPECT_NE(request->dusknetResponse, nullptr);
  EXPECT_EQ(server.ApiRequests().size(), 1u);
  // Two version lookups, one for each netter, plus the one send make 3; the lookups are not
  // counted among the API requests, hence 1 above.
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(DuskNetterManagerTest, GetDuskNetterLookups) {
  // The two names differ only in case, so a lookup that ignored case would return the wrong netter
  // or find one for "MAIN".
  DuskNetterDefinitions::SetInMemory(Definitions({{"Main", Nodes({0})}, {"main", Nodes({1})}}));
  // Made inactive, so the manager added to it does not wake: it has no netters and does not become
  // the instance.
  engine::SceneObject& object = engine.CreateObject("Holder", nullptr, false);
  DuskNetterManager& early = object.AddComponent<DuskNetterManager>();
  EXPECT_EQ(early.GetDuskNetter(""), nullptr);
  EXPECT_EQ(CountLines(LogType::Warning,
                       "Attempting to get DuskNetter before they have been initialized. Wait "
                       "until Initialized."),
            1);
  DuskNetterManager& manager = DuskNetterManager::Instance();
  EXPECT_NE(&manager, &early);
  auto first = manager.GetDuskNetter("");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager.GetDuskNetter("Main"), first);
  EXPECT_EQ(manager["Main"], first);
  ASSERT_NE(manager.GetDuskNetter("main"), nullptr);
  EXPECT_NE(manager.GetDuskNetter("main"), first);
  EXPECT_EQ(manager.GetDuskNetter("MAIN"), nullptr);
  EXPECT_EQ(manager.GetDuskNetter("Nobody"), nullptr);

  // A second manager that wakes later goes with its object.
  engine::SceneObject& second = engine.CreateObject("Second");
  second.AddComponent<DuskNetterManager>();
  EXPECT_EQ(
      CountLines(LogType::Warning, "DuskNetterManager already exists. Destroying new duplicate."),
      1);
  // The whole object is gone, not just the component, and without a step in between.
  EXPECT_EQ(engine.Find("Second"), nullptr);
  EXPECT_EQ(&DuskNetterManager::Instance(), &manager);
}

TEST_F(DuskNetterManagerTest, WithoutDefinitionsEveryInstanceLogsAgain) {
  OwnContent("{}");
  // A failed load is not remembered: each Instance() call tries again and logs again, so three
  // rounds give three error lines.
  for (int i = 0; i < 3; ++i) {
    DuskNetterManager& manager = DuskNetterManager::Instance();
    EXPECT_FALSE(manager.Initialized());
    EXPECT_EQ(manager.GetDuskNetter(""), nullptr);
  }
  EXPECT_EQ(CountLines(LogType::Error,
                       "Error loading DuskNetterDefinitions asset, ensure definitions asset "
                       "exists in editor: Assets/DuskNet/Resources/DuskNetterDefinitions.asset"),
            3);
  // Comes after the line count because asking for the run controller's netter may itself call for
  // the manager and log once more.
  EXPECT_EQ(RunControllerNetter::Get(), nullptr);
}

TEST_F(DuskNetterManagerTest, AFlagThatIsNotABooleanWordLeavesTheManagerOff) {
  OwnContent(R"({"DuskNetUseDevServer": "yes"})");
  // The definitions are valid, so the bad flag alone is what keeps the manager from initializing.
  DuskNetterDefinitions::SetInMemory(Definitions({{"Main", Nodes({0})}}));
  DuskNetterManager* manager = nullptr;
  // The bad value must end as a log line and not as an exception. A pointer is used because a
  // reference could not be bound inside the macro and read after it.
  EXPECT_NO_THROW(manager = &DuskNetterManager::Instance());
  EXPECT_FALSE(manager->Initialized());
  EXPECT_EQ(CountLines(LogType::Error, "\"DuskNetUseDevServer\" is \"yes\""), 1);
  EXPECT_EQ(DuskNetWWWSpool::Count(), 0);
}

TEST_F(DuskNetterManagerTest, DestroyingTheManagerMidTransferCallsNobodyBack) {
  // The delay holds the answers back long enough for the manager to be destroyed while transfers
  // are open.
  server.SetMode(0, {backend::Mode::Delay, 150});
  DuskNetterDefinitions::SetInMemory(Definitions({{"Main", Nodes({0})}}));
  DuskNetterManager& manager = DuskNetterManager::Instance();
  auto netter = manager.GetDuskNetter("");
  int calls = 0;
  for (int i = 0; i < 3; ++i) {
    auto request = std::make_shared<GetGenericConfiguration>();
    netter->Send(request);
    // Setting the callback after Send is in time, because no request completes before the engine
    // steps.
    request->dusknetRequestCompleteCallback = [&](DuskNetRequest&) { ++calls; };
  }
  std::weak_ptr<AuthenticatedDuskNetter> weak = netter;
  // The test's own reference has to go first; otherwise the netter would live on and the expired
  // check below could not hold.
  netter.reset();
  // Waits for a transfer that has really started, so that the destruction hits an open one and not
  // just a queue.
  ASSERT_TRUE(StepUntil([&] { return Http().InFlight() > 0; }));
  engine.Destroy(manager.Owner());
  EXPECT_EQ(CountLines(LogType::Warning,
                       "DuskNetterManager is being destroyed, cleaning up associated DuskNetters."),
            1);
  EXPECT_EQ(CountLines(LogType::Warning, "Destroying DuskNetter: Main"), 1);
  EXPECT_TRUE(weak.expired());
  // The queue still runs: a spool in a scene takes it over, and the completions do nothing.
  AddSpool();
  ASSERT_TRUE(Drain());
  // All three requests have left the spool by now, yet none called back: a completion that finds
  // its netter gone logs a warning and stops there.
  EXPECT_EQ(calls, 0);
  EXPECT_GE(CountLines(LogType::Warning, "no longer exists"), 1);
  // A new manager is made on demand.
  EXPECT_TRUE(DuskNetterManager::Instance().Initialized());
}

TEST(DuskNetterManagerResetTest, ResettingTheEngineMidTransferRunsClean) {
  // Declared outside the loop so that it outlives both engines; a hanging node never answers, so
  // each engine ends with its requests still open.
  backend::Backend server(1);
  server.SetMode(0, {backend::Mode::Hang});
  int calls = 0;
  // The second round shows that nothing static is carried over: the spool must count 3 again,
  // where leftovers from the first round would make it 6.
  for (int round = 0; round < 2; ++round) {
    engine::Engine engine;
    // Far longer than the five unpaced steps below should take, so the requests are still waiting
    // when they are counted.
    engine.Service<engine::HttpClient>().SetTotalTimeoutMs(5000);
    auto definitions = std::make_unique<DuskNetterDefinitions>();
    definitions->DuskNetters.emplace_back();
    definitions->DuskNetters.back().Name = "Main";
    definitions->DuskNetters.back().DevSeedAddresses = {server.Address(0)};
    DuskNetterDefinitions::SetInMemory(std::move(definitions));
    auto netter = DuskNetterManager::Instance().GetDuskNetter("");
    auto request = std::make_shared<GetGenericConfiguration>();
    netter->Send(request);
    request->dusknetRequestCompleteCallback = [&](DuskNetRequest&) { ++calls; };
    for (int i = 0; i < 5; ++i) engine.Step();
    // The version lookup, the first heartbeat and the request.
    EXPECT_EQ(DuskNetWWWSpool::Count(), 3);
  }
  // Checked after both engines are gone, so a callback made during their destruction would be
  // caught too.
  EXPECT_EQ(calls, 0);
}

TEST_F(DuskNetterManagerTest, AScoreSentThroughTheRunControllersNetterIsAnswered) {
  DuskNetterDefinitions::SetInMemory(Definitions({{"Main", Nodes({0, 1, 2})}}));
  // Nothing has called Instance() yet, so this lookup has to make the manager itself.
  std::shared_ptr<DuskNetter> netter = RunControllerNetter::Get();
  ASSERT_NE(netter, nullptr);
  auto score = std::make_shared<DuskNetClient::Leaderboards::Standard::SubmitScore>();
  score->Score = 1234;
  score->LeaderboardKey = "Distance";
  netter->Send(score);
  int calls = 0;
  score->dusknetRequestCompleteCallback = [&](DuskNetRequest&) { ++calls; };
  ASSERT_TRUE(Drain());
  EXPECT_EQ(calls, 1);
  // The cast also gives null when there is no response at all, so this one check covers both a
  // missing answer and one of the wrong type.
  EXPECT_NE(std::dynamic_pointer_cast<VoidResponse>(score->dusknetResponse), nullptr);
  // The score's envelope, beside the link's heartbeat.
  std::vector<backend::LoggedRequest> log;
  // The default monitor is in use here and its heartbeat is an API request as well, so the log is
  // filtered by class name before it is counted.
  for (auto& request : server.ApiRequests())
    if (request.body.find("\"DuskNetClient.Leaderboards.Standard.SubmitScore\"") !=
        std::string::npos)
      log.push_back(request);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].body.find("1234"), std::string::npos);
}

TEST(ShippedDuskNetterDefinitionsTest, OneDefinitionOnTheLocalStandIn) {
  engine::Engine engine;
  // Nothing was set in memory, so this reads the asset from the default content root.
  engine::Ref<DuskNetterDefinitions> shipped =
      engine::Resources::Load<DuskNetterDefinitions>("DuskNetterDefinitions");
  ASSERT_TRUE(shipped);
  ASSERT_EQ(shipped->DuskNetters.size(), 1u);
  const auto& main = shipped->DuskNetters[0];
  EXPECT_EQ(main.Name, "Main");
  const std::vector<std::string> seeds = {"127.0.0.1:18080", "127.0.0.1:18081", "127.0.0.1:18082"};
  EXPECT_EQ(main.DevSeedAddresses, seeds);
  // Development and live lists are the same, so either server type leads to the local machine.
  EXPECT_EQ(main.LiveSeedAddresses, seeds);
  engine::HttpClient& http = engine.Service<engine::HttpClient>();
  for (const std::string& seed : seeds)
    EXPECT_TRUE(http.HostAllowed(seed.substr(0, seed.find(':'))));
  EXPECT_EQ(main.Options.errorMode, DuskNetter::Options::THROW_ERROR);
  EXPECT_TRUE(main.Options.networkErrorAsDuskNetError);
}

}  // namespace
}  // namespace dusknet_test
