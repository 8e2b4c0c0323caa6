// The HTTP spool: one transfer at a time, fail-over across loopback nodes, hostile nodes.

#include <algorithm>
#include <set>

#include "engine/core/Random.h"
#include "game/online/client/GenericConfiguration.h"
#include "game/profile/store/StoreCore.h"
#include "tests/game/online/dusknet/DuskNetTestSupport.h"

namespace dusknet_test {
namespace {

using DuskNetClient::GenericConfiguration::Core::GetGenericConfiguration;
using DuskNetClient::GenericConfiguration::Core::GetGenericConfigurationResponse;
using engine::LogType;

// Queues batches from one or more netters and checks the order, the fail-over and the emptying of
// the one queue they share.
class SpoolTest : public DuskNetTest {
 protected:
  SpoolTest() {
    AddSpool();
    // The order in which nodes are tried is drawn at random. A fixed seed makes the draws repeat
    // from run to run.
    engine::Random::Seed(35);
  }

  // What one request went through: how often its callback ran and on which frame the last call
  // came. The frame stays -1 until then, so check the count before comparing frames.
  struct Sent {
    std::shared_ptr<GetGenericConfiguration> request = std::make_shared<GetGenericConfiguration>();
    int calls = 0;
    int64_t frame = -1;
  };

  std::shared_ptr<Sent> SendFrom(BasicDuskNetter& netter) {
    auto sent = std::make_shared<Sent>();
    // Sending comes before the callback is set, which works because a callback never runs inside
    // Send, even for a refused address.
    netter.Send(sent->request);
    // The Sent owns the request and the request owns the callback. A strong pointer in the
    // callback would close that ring and none of the three would be freed. If the test has dropped
    // its Sent, the call does nothing.
    std::weak_ptr<Sent> weak = sent;
    sent->request->dusknetRequestCompleteCallback = [this, weak](DuskNetRequest&) {
      if (auto s = weak.lock()) {
        ++s->calls;
        s->frame = engine.FrameCount();
      }
    };
    return sent;
  }

  // A set drops repeats, so its size tells how many different nodes were reached. Three requests
  // with three ports mean that no node was tried twice.
  std::set<int> Ports(const std::vector<backend::LoggedRequest>& log) {
    std::set<int> ports;
    for (const auto& r : log) ports.insert(r.port);
    return ports;
  }
};

TEST_F(SpoolTest, SanitiseEndpointUrl) {
  // A scheme counts only when it is complete and in any letter case. "httpfoo" merely starts like
  // one and "h//api" has slashes without a scheme, so both get the prefix; the rest of the address
  // is left alone.
  const std::pair<const char*, const char*> cases[] = {
      {"127.0.0.1:8080/api", "http://127.0.0.1:8080/api"},
      {"HTTPS://h/api", "HTTPS://h/api"},
      {"http://h/api", "http://h/api"},
      {"h//api", "http://h//api"},
      {"httpfoo/api", "http://httpfoo/api"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(DuskNetWWWSpool::SanitiseEndpointUrl(in), out) << in;
}

TEST_F(SpoolTest, FailOverAcrossThreeNodes) {
  struct Case {
    const char* name;
    std::vector<backend::NodeMode> modes;
    bool success;
  };
  const Case cases[] = {
      {"all up", {{}, {}, {}}, true},
      {"two refusing", {{backend::Mode::Refuse}, {backend::Mode::Refuse}, {}}, true},
      {"one hanging past the time-out", {{backend::Mode::Hang}, {backend::Mode::Hang}, {}}, true},
      {"all answering 500",
       {{backend::Mode::Status, 500}, {backend::Mode::Status, 500}, {backend::Mode::Status, 500}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case sets all three nodes, so no mode is carried over from the case before.
    for (int n = 0; n < 3; ++n) server.SetMode(n, c.modes[size_t(n)]);
    auto netter = MakeNetter(Nodes({0, 1, 2}), DuskNetter::ReportNetworkErrors());
    ASSERT_TRUE(Drain());
    server.ClearRequests();
    // Taken after the lookup has finished, so the difference counts only the attempts of this
    // batch. It includes attempts that were refused and never reached the server's log.
    const uint64_t before = Http().Started();
    auto first = std::make_shared<GetGenericConfiguration>();
    auto second = std::make_shared<GetGenericConfiguration>();
    int calls = 0;
    netter->Send(BasicDuskNetter::Batch{first, second}, std::nullopt);
    first->dusknetRequestCompleteCallback = [&](DuskNetRequest&) { ++calls; };
    second->dusknetRequestCompleteCallback = [&](DuskNetRequest&) { ++calls; };
    longestStep = {};
    ASSERT_TRUE(Drain());
    EXPECT_LT(longestStep, 50ms);
    const auto log = server.ApiRequests();
    const uint64_t attempts = Http().Started() - before;
    EXPECT_EQ(calls, 2);
    if (c.success) {
      EXPECT_NE(first->dusknetResponse, nullptr);
      // The number of attempts depends on the draw: with two nodes down, the good one may come
      // first, second or third. Each node is tried at most once.
      EXPECT_LE(attempts, 3u);
      if (std::string(c.name) == "all up") {
        EXPECT_EQ(attempts, 1u);
      }
    } else {
      EXPECT_EQ(attempts, 3u);
      EXPECT_EQ(log.size(), 3u);
      EXPECT_EQ(Ports(log).size(), 3u);
      ASSERT_NE(first->dusknetError, nullptr);
      // Both requests hold the same error object, not copies, so a change made through one would
      // show in the other.
      EXPECT_EQ(first->dusknetError, second->dusknetError);
      EXPECT_NE(dynamic_cast<DusknetNetworkAccessError*>(first->dusknetError.get()), nullptr);
      EXPECT_EQ(first->dusknetError->message, "HTTP 500");
      // One line for the whole batch, although three attempts failed.
      EXPECT_EQ(CountLines(LogType::Error, "[DuskNet] Uncaught WWW Error: HTTP 500"), 1);
    }
    lines.clear();
  }
}

TEST_F(SpoolTest, WithoutTheOptionAFailedBatchHasNoResultAndSkipsItsCallback) {
  for (int n = 0; n < 3; ++n) server.SetMode(n, {backend::Mode::Status, 500});
  auto netter = MakeNetter(Nodes({0, 1, 2}));
  auto sent = SendFrom(*netter);
  ASSERT_TRUE(Drain());
  EXPECT_EQ(sent->calls, 0);
  EXPECT_EQ(sent->request->dusknetError, nullptr);
  // The transfer error is still logged, but without the option it is not put on the request. The
  // request then has neither response nor error, and its callback is skipped with a warning.
  EXPECT_EQ(CountLines(LogType::Warning, "Skipping callback."), 1);
  EXPECT_EQ(CountLines(LogType::Error, "[DuskNet] Uncaught WWW Error: HTTP 500"), 1);
  EXPECT_EQ(CountLines(LogType::Error, "[DuskNet] Could not get required client version"), 1);
}

TEST_F(SpoolTest, TwoNettersSendingInOneFrameRunOneTransferAtATimeInQueueOrder) {
  for (int n = 0; n < 3; ++n) server.SetMode(n, {backend::Mode::Delay, 80});
  auto a = MakeNetter(Nodes({0, 1, 2}));
  auto b = MakeNetter(Nodes({0, 1, 2}));
  ASSERT_TRUE(Drain());
  server.ClearRequests();
  auto first = SendFrom(*a);
  auto second = SendFrom(*b);
  auto third = SendFrom(*a);
  // The count covers all netters, since they share one queue. No frame has run yet, so the three
  // tasks are still waiting.
  EXPECT_EQ(DuskNetWWWSpool::Count(), 3);
  ASSERT_TRUE(Drain());
  auto log = server.ApiRequests();
  ASSERT_EQ(log.size(), 3u);
  // Each request must arrive after the reply to the one before it. The delay of 80 makes an
  // overlap visible if two transfers ever ran together.
  for (size_t i = 1; i < log.size(); ++i) EXPECT_GE(log[i].arrived, log[i - 1].replied);
  EXPECT_LT(first->frame, second->frame);
  EXPECT_LT(second->frame, third->frame);
}

TEST_F(SpoolTest, ATaskKeepsItsNodeSnapshotAndATaskWithoutNodesIsDropped) {
  auto netter = MakeNetter(Nodes({0}));
  auto empty = MakeNetter({});
  ASSERT_TRUE(Drain());
  server.ClearRequests();
  auto kept = SendFrom(*netter);
  // The first task is already queued and keeps the addresses it was given at Send, so it still
  // reaches node 0. Only tasks sent after this line use the new address.
  netter->endPointUrls = {"127.0.0.1:9"};
  auto lost = SendFrom(*empty);
  auto after = SendFrom(*netter);
  ASSERT_TRUE(Drain());
  EXPECT_EQ(kept->calls, 1);
  EXPECT_NE(kept->request->dusknetResponse, nullptr);
  // A task without nodes is dropped silently, with neither callback nor warning, and it must not
  // block the task queued behind it.
  EXPECT_EQ(lost->calls, 0);
  EXPECT_EQ(CountLines(LogType::Warning, "Skipping callback."), 1);  // the one to port 9
  EXPECT_EQ(server.ApiRequests().size(), 1u);
  EXPECT_EQ(after->calls, 0);
  EXPECT_EQ(DuskNetWWWSpool::Count(), 0);
}

TEST_F(SpoolTest, OnlyTheFirstSpoolSteps) {
  // The fixture has already added one spool, so this is the second.
  AddSpool();
  auto netter = MakeNetter(Nodes({0}));
  auto sent = SendFrom(*netter);
  // The lookup is still queued here, because nothing has been drained since the netter was made.
  // If both spools stepped, the lookup and the batch could finish on the same frame.
  const int64_t start = engine.FrameCount();
  ASSERT_TRUE(Drain());
  EXPECT_EQ(sent->calls, 1);
  EXPECT_GE(sent->frame - start, 2);  // the lookup, then the batch on a later frame
  EXPECT_EQ(CountLines(LogType::Warning, "this one stays idle"), 1);
}

TEST_F(SpoolTest, UnsafeAddressesAndHeadersNeverLeaveTheGame) {
  Http().SetAllowedHosts({"127.0.0.1"});
  // A host outside the allow-list is refused before any connection and the task fails over.
  const std::string outside = "127.0.0.2:" + std::to_string(server.Port(1));
  auto netter = MakeNetter({outside, server.Address(0)}, DuskNetter::ReportNetworkErrors());
  ASSERT_TRUE(Drain());
  server.ClearRequests();
  // The draw decides which node is tried first, so several sends give the refused address a chance
  // to come first. The check of the ports below shows that it was never contacted.
  for (int i = 0; i < 4; ++i) {
    auto sent = SendFrom(*netter);
    ASSERT_TRUE(Drain());
    EXPECT_NE(sent->request->dusknetResponse, nullptr);
  }
  for (const auto& r : server.Requests()) EXPECT_EQ(r.port, server.Port(0));

  // A header value with a line break fails every attempt; nothing reaches a node.
  netter->endPointUrls = Nodes({0, 1});
  netter->Session = std::make_shared<DuskNetSession>();
  // Written as it stands, this value would end its line and start a second header. The request is
  // refused as a whole, with no cleaned-up value sent in its place.
  netter->Session->SessionId = "s\r\nx-injected: 1";
  netter->Session->SessionHandler = "h";
  server.ClearRequests();
  auto injected = SendFrom(*netter);
  ASSERT_TRUE(Drain());
  EXPECT_TRUE(server.Requests().empty());
  ASSERT_NE(injected->request->dusknetError, nullptr);
  EXPECT_EQ(injected->request->dusknetError->message.value_or("").substr(0, 8), "refused:");

  // A redirect is a failure and is not followed.
  netter->Session = nullptr;
  netter->endPointUrls = Nodes({2});
  server.SetMode(2, {backend::Mode::Redirect});
  auto redirected = SendFrom(*netter);
  ASSERT_TRUE(Drain());
  ASSERT_NE(redirected->request->dusknetError, nullptr);
  EXPECT_EQ(redirected->request->dusknetError->message, "HTTP 302");
}

TEST_F(SpoolTest, ARaisingCallbackEndsTheBatchAndTheSpoolGoesOn) {
  auto netter = MakeNetter(Nodes({0}));
  auto first = std::make_shared<GetGenericConfiguration>();
  auto second = std::make_shared<GetGenericConfiguration>();
  int secondCalls = 0;
  netter->Send(BasicDuskNetter::Batch{first, second}, std::nullopt);
  // The exception leaves the loop over the batch, so the second request loses its callback
  // although its reply had arrived. The spool logs the exception once and carries on with the next
  // task.
  first->dusknetRequestCompleteCallback = [](DuskNetRequest&) {
    throw std::runtime_error("a caller's fault");
  };
  second->dusknetRequestCompleteCallback = [&](DuskNetRequest&) { ++secondCalls; };
  auto after = SendFrom(*netter);
  ASSERT_TRUE(Drain());
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(CountLines(LogType::Exception, "a caller's fault"), 1);
  EXPECT_EQ(after->calls, 1);
}

// Hostile nodes: each alone and beside two good nodes. The frame never waits on the network,
// every other queued task still goes out in order, and the spool empties.
TEST_F(SpoolTest, HostileNodesLoseNothingElseAndNeverHoldTheFrame) {
  struct Case {
    const char* name;
    backend::NodeMode mode;
    // A failed transfer moves on to the next node. An unreadable reply is a finished transfer, so
    // the batch is given up even when good nodes are left.
    bool transferFails;  // else the reply is unreadable and the batch is abandoned
    std::string logged;  // the line that says what happened
  };
  const Case cases[] = {
      {"refuses", {backend::Mode::Refuse}, true, "[DuskNet] Uncaught WWW Error: "},
      {"hangs", {backend::Mode::Hang}, true, "[DuskNet] Uncaught WWW Error: Timeout"},
      {"trickles", {backend::Mode::Trickle}, true, "[DuskNet] Uncaught WWW Error: Timeout"},
      {"random bytes", {backend::Mode::RandomBytes}, false, "Returned data is not JSON parsable"},
      {"truncated JSON", {backend::Mode::TruncatedJson}, false, "not JSON parsable"},
      {"HTML with 200", {backend::Mode::Html}, false, "not JSON parsable"},
      {"past the cap",
       {backend::Mode::Oversize},
       true,
       "[DuskNet] Uncaught WWW Error: reply larger than 16777216 bytes"},
      {"a scrambled gzip bomb", {backend::Mode::GzipBomb}, false, "does not inflate"},
      {"Content-Encoding gzip", {backend::Mode::GzipEncoded}, false, "not JSON parsable"},
  };
  for (const Case& c : cases) {
    for (bool alone : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (alone ? " alone" : " beside two good nodes"));
      server.SetMode(0, c.mode);
      for (int n = 1; n < 3; ++n) server.SetMode(n, {});
      auto hostile =
          MakeNetter(alone ? Nodes({0}) : Nodes({0, 1, 2}), DuskNetter::ReportNetworkErrors());
      auto other = MakeNetter(Nodes({1}));
      // Gets the lookups of both netters out of the way, so that the log, the lines, the longest
      // step and the attempt count below belong to the three batches.
      ASSERT_TRUE(Drain());
      server.ClearRequests();
      lines.clear();
      longestStep = {};
      const uint64_t before = Http().Started();
      auto risky = SendFrom(*hostile);
      auto next = SendFrom(*other);
      // Queued behind the good netter's batch, so the queue has to get past the hostile node
      // twice.
      auto nextBatch = SendFrom(*hostile);
      ASSERT_TRUE(Drain(20s));
      // While a node holds a connection open the frame must not wait on it. Reading a reply
      // (the capped inflate of a bomb) is work of the frame and is only reported.
      const bool holdsTheConnection =
          c.mode.mode == backend::Mode::Hang || c.mode.mode == backend::Mode::Trickle;
      if (holdsTheConnection) {
        EXPECT_LT(longestStep, 50ms);
      } else {
        std::printf(
            "[ timing ] %s%s: longest step %lld ms\n", c.name,
            alone ? " alone" : " beside two good nodes",
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(longestStep).count()));
      }
      EXPECT_EQ(DuskNetWWWSpool::Count(), 0);
      EXPECT_EQ(next->calls, 1);
      EXPECT_NE(next->request->dusknetResponse, nullptr);
      const auto log = server.ApiRequests();
      // Which node the draws chose first decides between fail-over and abandon when the
      // hostile node answers garbage beside good ones.
      const bool hostileAnsweredFirst = !log.empty() && log[0].port == server.Port(0);
      if (alone) {
        if (c.transferFails) {
          EXPECT_EQ(risky->calls, 1);
          EXPECT_NE(dynamic_cast<DusknetNetworkAccessError*>(risky->request->dusknetError.get()),
                    nullptr);
        } else {
          EXPECT_EQ(risky->calls, 0);
        }
        // Failed transfers are logged as errors and unreadable replies as exceptions, so both are
        // added up. At least one is asked for because the second hostile batch may log the same
        // line again.
        EXPECT_GE(CountLines(engine::LogType::Error, c.logged) +
                      CountLines(engine::LogType::Exception, c.logged),
                  1);
      } else if (c.transferFails || !hostileAnsweredFirst) {
        EXPECT_EQ(risky->calls, 1);
        EXPECT_NE(risky->request->dusknetResponse, nullptr);
      } else {
        EXPECT_EQ(risky->calls, 0);
        EXPECT_GE(CountLines(engine::LogType::Exception, c.logged), 1);
      }
      // Alone, three batches with one node each make three attempts. Beside good nodes, the two
      // hostile batches may try three nodes each and the other batch one, which makes seven.
      EXPECT_LE(Http().Started() - before, alone ? 3u : 7u);
    }
  }
}

}  // namespace
}  // namespace dusknet_test
