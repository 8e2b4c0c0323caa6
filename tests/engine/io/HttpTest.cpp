// The HTTP client against the local stand-in back end on 127.0.0.1, with OS-chosen ports.

#include "engine/io/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/engine/EngineTest.h"
#include "tools/backend/Backend.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Gives each test an engine and a back end with a single node. Transfers advance as the engine
// steps, so a test starts one, steps until it is done and then reads the transfer and the server's
// log.
class HttpTest : public testing::EngineTest {
 protected:
  HttpClient& Http() { return engine.Service<HttpClient>(); }

  // Steps paced frames until the transfer is done, bounded in frames and wall time; answers the
  // longest step.
  std::chrono::microseconds StepUntilDone(const std::shared_ptr<HttpTransfer>& t,
                                          std::chrono::seconds wall = 10s) {
    std::chrono::microseconds longest{0};
    const auto deadline = SteadyClock::now() + wall;
    // Three things end the loop, so callers must still check Done afterwards: a transfer that
    // never finishes gets here as well.
    for (int frame = 0; frame < 20000 && !t->Done() && SteadyClock::now() < deadline; ++frame) {
      const auto before = SteadyClock::now();
      engine.Step();
      longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                      SteadyClock::now() - before));
      // The pause lies outside the timed part, so it does not count towards the longest step.
      std::this_thread::sleep_for(1ms);
    }
    return longest;
  }

  std::string Url(int node, const char* path = "/api") {
    return "http://" + server.Address(node) + path;
  }

  backend::Backend server{1};
};

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST_F(HttpTest, GetReadsStatusTextAndHeadersIgnoringCase) {
  auto t = Http().Get(Url(0, "/required-client-version/android"));
  // Starting a transfer does not finish it; the result appears only after stepping.
  EXPECT_FALSE(t->Done());
  StepUntilDone(t);
  ASSERT_TRUE(t->Done());
  EXPECT_EQ(t->Error(), "");
  EXPECT_EQ(t->Status(), 200);
  EXPECT_EQ(t->Text(), "1.0.0");
  ASSERT_NE(t->Header("CONTENT-type"), nullptr);
  EXPECT_EQ(*t->Header("content-type"), "text/plain");
  EXPECT_EQ(t->Header("no-such-header"), nullptr);
  // A finished transfer no longer counts as in flight, even while the test still holds it.
  EXPECT_EQ(Http().InFlight(), 0u);
}

TEST_F(HttpTest, PostSendsBodyAndHeadersWithoutTransportCompressionOrExpect) {
  const std::string body =
      R"({"r": [{"$classname":"DuskNetClient.Leaderboards.Standard.SubmitScore"}]})";
  auto t = Http().Post(Url(0), Bytes(body), {{"errormode", "0"}, {"clientversion", "1.9.5"}});
  StepUntilDone(t);
  ASSERT_EQ(t->Error(), "");
  EXPECT_EQ(t->Text(), R"({"r":[{"$classname":"DuskNetClient.VoidResponse"}]})");
  auto log = server.Requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].body, body);
  ASSERT_NE(log[0].Header("clientversion"), nullptr);
  EXPECT_EQ(*log[0].Header("clientversion"), "1.9.5");
  // Header answers null for a header that was not sent, so these two lines show that the client
  // added neither.
  EXPECT_EQ(log[0].Header("accept-encoding"), nullptr);
  EXPECT_EQ(log[0].Header("expect"), nullptr);
}

// With no body the request could easily turn into a GET, so the method is checked on the server's
// side.
TEST_F(HttpTest, AnEmptyBodyIsStillAPost) {
  auto t = Http().Post(Url(0), {});
  StepUntilDone(t);
  ASSERT_TRUE(t->Done());
  auto log = server.Requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].body, "");
}

TEST_F(HttpTest, FailuresCarryTheirErrorText) {
  struct Case {
    const char* name;
    backend::NodeMode mode;
    // Compared over its own length only, so a message may go on with further detail.
    std::string error;  // a prefix
  };
  const Case cases[] = {
      {"status 500", {backend::Mode::Status, 500}, "HTTP 500"},
      {"a redirect is not followed", {backend::Mode::Redirect}, "HTTP 302"},
      {"a reply over the cap", {backend::Mode::Oversize, 4097}, "reply larger than 4096 bytes"},
  };
  // The oversize reply below is 4097 bytes, a single byte past this cap.
  Http().SetMaxReplyBytes(4096);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetMode(0, c.mode);
    // The log is cleared for each case, so the count of one at the end shows that the client
    // neither retried nor followed the redirect.
    server.ClearRequests();
    auto t = Http().Post(Url(0), Bytes("{}"));
    StepUntilDone(t);
    ASSERT_TRUE(t->Done());
    EXPECT_EQ(t->Error().substr(0, c.error.size()), c.error);
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

TEST_F(HttpTest, ContentEncodingGzipIsHandedOverAsItCame) {
  server.SetMode(0, {backend::Mode::GzipEncoded});
  auto t = Http().Post(Url(0), Bytes(R"({"r": []})"));
  StepUntilDone(t);
  ASSERT_EQ(t->Error(), "");
  ASSERT_GE(t->Bytes().size(), 2u);
  // These two bytes open gzip data, so the body is still packed and unpacking it is left to the
  // caller.
  EXPECT_EQ(t->Bytes()[0], 0x1f);
  EXPECT_EQ(t->Bytes()[1], 0x8b);
}

TEST_F(HttpTest, RefusalsComeBeforeAnyConnectionAndAtTheNextPoll) {
  struct Case {
    const char* name;
    std::string url;
    HttpHeaders headers;
  };
  const std::string port = std::to_string(server.Port(0));
  const Case cases[] = {
      {"a host outside the allow-list", "http://127.0.0.2:" + port + "/api", {}},
      {"a name outside the allow-list", "http://example.invalid:" + port + "/api", {}},
      {"another scheme", "ftp://127.0.0.1:" + port + "/api", {}},
      {"an address that does not parse", "http://[bad/api", {}},
      {"a value with CR LF", "http://127.0.0.1:" + port + "/api", {{"sessionid", "a\r\nx: y"}}},
      {"a value with LF", "http://127.0.0.1:" + port + "/api", {{"sessionid", "a\nb"}}},
      {"a name with NUL", "http://127.0.0.1:" + port + "/api", {{std::string("a\0b", 3), "1"}}},
  };
  Http().SetAllowedHosts({"127.0.0.1"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Http().Post(c.url, Bytes("{}"), c.headers);
    // A refusal is not reported from within Post. Callers see it at the next poll, as with any
    // other ending, and need no separate path for it.
    EXPECT_FALSE(t->Done());
    // One poll without an engine step is enough, since nothing has to travel over the network.
    Http().Poll();
    ASSERT_TRUE(t->Done());
    EXPECT_EQ(t->Error().substr(0, 8), "refused:");
  }
  EXPECT_TRUE(server.Requests().empty());
}

// Without a list being set, the loopback names are allowed: the 127 range in full dotted form,
// localhost in any case, and ::1. The short form "127.1" is refused, and so is a name that merely
// starts with localhost.
TEST_F(HttpTest, TheAllowList) {
  HttpClient& http = Http();
  EXPECT_TRUE(http.HostAllowed("127.0.0.1"));
  EXPECT_TRUE(http.HostAllowed("127.200.3.4"));
  EXPECT_TRUE(http.HostAllowed("LocalHost"));
  EXPECT_TRUE(http.HostAllowed("::1"));
  EXPECT_FALSE(http.HostAllowed("128.0.0.1"));
  EXPECT_FALSE(http.HostAllowed("127.1"));
  EXPECT_FALSE(http.HostAllowed("localhost.example"));
  // An empty list allows nothing, loopback included; it does not mean that there is no limit.
  http.SetAllowedHosts({});
  EXPECT_FALSE(http.HostAllowed("127.0.0.1"));
  auto t = http.Get(Url(0, "/required-client-version/android"));
  http.Poll();
  ASSERT_TRUE(t->Done());
  EXPECT_NE(t->Error(), "");
}

// One mode never answers and the other sends slowly. The limit is on the total time, so data that
// keeps trickling in does not extend it.
TEST_F(HttpTest, AHangingOrTricklingNodeTimesOutWithoutHoldingTheFrame) {
  for (backend::Mode mode : {backend::Mode::Hang, backend::Mode::Trickle}) {
    SCOPED_TRACE(int(mode));
    server.SetMode(0, {mode});
    Http().SetTotalTimeoutMs(1500);
    const auto start = SteadyClock::now();
    auto t = Http().Post(Url(0), Bytes("{}"));
    const auto longest = StepUntilDone(t);
    ASSERT_TRUE(t->Done());
    EXPECT_NE(t->Error(), "");
    // Well above the 1.5 s limit to allow for a slow machine, yet below the 10 s at which
    // StepUntilDone gives up.
    EXPECT_LT(SteadyClock::now() - start, 5s);
    // Waiting on the network must not block a step, so even the slowest one stays short.
    EXPECT_LT(longest, 50ms);
  }
}

TEST_F(HttpTest, ClosingAHangingNodeReleasesItsRequests) {
  server.SetMode(0, {backend::Mode::Hang});
  auto t = Http().Post(Url(0), Bytes("{}"));
  // Steps until the server has the request, for at most 50 rounds. Closing the node earlier would
  // not test the release of a request that hangs.
  for (int i = 0; i < 50 && server.Requests().empty(); ++i) {
    engine.Step();
    std::this_thread::sleep_for(2ms);
  }
  const auto start = SteadyClock::now();
  server.SetMode(0, {backend::Mode::Refuse});
  // Changing the mode has to let go of the hanging request promptly instead of waiting for it.
  EXPECT_LT(SteadyClock::now() - start, 3s);
  StepUntilDone(t);
  EXPECT_TRUE(t->Done());
}

TEST_F(HttpTest, ARefusingNodeFails) {
  server.SetMode(0, {backend::Mode::Refuse});
  auto t = Http().Get(Url(0, "/required-client-version/android"));
  StepUntilDone(t);
  ASSERT_TRUE(t->Done());
  EXPECT_NE(t->Error(), "");
  // No reply came, so there is no HTTP status and it stays 0.
  EXPECT_EQ(t->Status(), 0);
}

// Uses no fixture, because a fixture's engine would live until after the test body, and here it
// must die in the middle.
TEST(HttpEngineTest, DestroyingTheEngineCancelsTransfers) {
  backend::Backend server(1);
  server.SetMode(0, {backend::Mode::Hang});
  // Declared outside the inner scope, so the transfer outlives the engine and can still be asked
  // how it ended.
  std::shared_ptr<HttpTransfer> t;
  {
    Engine engine;
    t = engine.Service<HttpClient>().Post("http://" + server.Address(0) + "/api",
                                          std::vector<uint8_t>{'x'});
    // A few steps get the transfer under way, so it is a running one that gets cancelled.
    for (int i = 0; i < 5; ++i) engine.Step();
    EXPECT_FALSE(t->Done());
  }
  // Destroying the engine must finish the transfer with an error; otherwise a holder waiting for
  // Done would wait for ever.
  EXPECT_TRUE(t->Done());
  EXPECT_EQ(t->Error(), "cancelled");
}

}  // namespace
}  // namespace engine
