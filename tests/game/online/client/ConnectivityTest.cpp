// The link of a netter against the local stand-in back end: heartbeats, node lists, the
// server clock, and signing in again when a session runs out.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/Prefs.h"
#include "game/online/client/AnonymousIdentifierManager.h"
#include "game/online/client/ConnectivityMonitor.h"
#include "game/online/client/DuskNetTime.h"
#include "game/online/client/ServiceMessages.h"
#include "tests/game/online/dusknet/DuskNetTestSupport.h"

namespace {

using namespace dusknet_test;
using DuskNetClient::GenericConfiguration::Core::GetGenericConfiguration;
using DuskNetClient::GenericConfiguration::Core::GetGenericConfigurationResponse;
using DuskNetClient::Gorble::LoadBalancing::GetServerList;
using DuskNetClient::Gorble::LoadBalancing::GetServerListResponse;
using engine::LogType;
using Link = ConnectivityMonitor::DuskNetterLink;

// Drives a netter's link against an in-process back end, frame by frame, and checks heartbeats,
// the node list, sign-in after a session error and going offline. Netter() ties the netter's
// Update to the start of each frame, so nothing moves until a test steps the engine through
// StepUntil, Drain or Step. Requests wrapped by Counted report into the shared map calls, while
// Envelopes reads what reached the server. Server modes have to be set before the frame that sends
// the request they should affect. The text below is the logged line by which the sign-in failure
// cases recognise a sign-in that came to nothing.
constexpr std::string_view kSignInFailed =
    "[Connectivity] OnSessionRequiresReauthentication handler was unable to restore session "
    "validity.";

// Callbacks made by this fixture capture it by pointer, so requests must not complete after the
// fixture is gone.
class ConnectivityTest : public DuskNetTest {
 protected:
  ConnectivityTest() { AddSpool(); }

  // A netter whose link runs every frame, as the manager runs it.
  std::shared_ptr<AuthenticatedDuskNetter> Netter(std::vector<std::string> nodes) {
    auto netter = MakeNetter(std::move(nodes));
    // The hook holds a weak pointer, so the engine does not keep the netter alive. Once the test
    // lets go of the returned pointer, the lock fails and the hook does nothing.
    std::weak_ptr<AuthenticatedDuskNetter> weak = netter;
    engine.AddFrameHook(engine::FrameHook::FrameStart, [weak] {
      if (auto self = weak.lock()) self->Update();
    });
    return netter;
  }

  // Returns the shared link object itself, so a test can compare it by identity with the primary
  // one and set its poll time directly.
  static std::shared_ptr<Link> LinkOf(const AuthenticatedDuskNetter& netter) {
    return netter.connectivityMonitor()->Link();
  }

  // The key is the raw pointer, because a callback holding the shared pointer would make the
  // request own itself and never be freed. A test that assigns its own callback afterwards
  // replaces this one and has to raise the count itself.
  std::shared_ptr<DuskNetRequest> Counted(std::shared_ptr<DuskNetRequest> request) {
    request->dusknetRequestCompleteCallback = [this, raw = request.get()](DuskNetRequest&) {
      ++calls[raw];
    };
    return request;
  }

  // The plain envelopes of "/api", in order.
  std::vector<std::string> Envelopes() const {
    // The record runs from the last ClearRequests, or from the start of the test, and holds
    // heartbeats and sign-ins as well as the test's own requests.
    std::vector<std::string> out;
    for (const auto& request : server.ApiRequests()) out.push_back(request.plainBody);
    return out;
  }

  // The search resumes one character after each hit, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  static int Count(const std::string& text, std::string_view what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  // A request with no entry reads as 0, which is how the tests check that a callback never ran.
  // Tests keep their requests alive, so that an address is not used again for another one.
  std::map<DuskNetRequest*, int> calls;
};

// The expected envelopes, in order: a, b and c together; f; the sign-in; d; e; then b, c and f
// together.
TEST_F(ConnectivityTest, ASessionErrorHoldsTheRestOfTheBatchSignsInOnceAndSendsItAgainLast) {
  server.SetSessionPolicy(true);
  auto netter = Netter(Nodes({0}));
  auto link = LinkOf(*netter);
  ASSERT_TRUE(StepUntil([&] { return link->CurrentlyOnline(); }));
  ASSERT_TRUE(Drain());
  // The first heartbeat has been answered by now. Clearing its record makes envelopes[0] the batch
  // of a, b and c.
  server.ClearRequests();

  // A passes the session policy; B and C do not. F fails in a batch of its own while the
  // sign-in is on its way; D and E are sent while the sign-in runs.
  auto a = Counted(std::make_shared<GetServerList>());
  auto b = Counted(std::make_shared<GetGenericConfiguration>());
  auto c = Counted(std::make_shared<GetGenericConfiguration>());
  auto f = Counted(std::make_shared<GetGenericConfiguration>());
  auto d = Counted(std::make_shared<GetGenericConfiguration>());
  auto e = Counted(std::make_shared<GetGenericConfiguration>());
  bool aFirst = false;
  // One Send with a list puts all three into one envelope, which is what lets one request succeed
  // while its neighbours are refused.
  netter->Send({a, b, c}, std::nullopt);
  // This replaces the counting callback. Setting it after Send is early enough, because the answer
  // is only handled on a later step.
  a->dusknetRequestCompleteCallback = [&](DuskNetRequest& r) {
    ++calls[a.get()];
    // Checks that a gets its answer at once, while b and c are held without any callback.
    aFirst = calls[b.get()] == 0 && calls[c.get()] == 0 && r.dusknetResponse;
    EXPECT_TRUE(link->WaitingForSession());
    netter->Send(d);
    netter->Send(e);
  };
  // Sent before the engine steps, so f leaves without a session and earns its own session error
  // while the sign-in for b and c is already under way.
  netter->Send(f);
  ASSERT_TRUE(StepUntil([&] {
    return calls[b.get()] && calls[c.get()] && calls[f.get()] && calls[d.get()] && calls[e.get()];
  }));
  ASSERT_TRUE(Drain());
  EXPECT_TRUE(aFirst);
  // Each callback runs exactly once and with no error: the session error that b, c and f first met
  // must not reach their callers once the second sending succeeds.
  for (auto& request : {a, b, c, d, e, f}) {
    EXPECT_EQ(calls[request.get()], 1);
    EXPECT_EQ(request->dusknetError, nullptr);
  }
  EXPECT_NE(std::dynamic_pointer_cast<GetGenericConfigurationResponse>(b->dusknetResponse),
            nullptr);

  const std::vector<std::string> envelopes = Envelopes();
  const auto log = server.ApiRequests();
  ASSERT_EQ(envelopes.size(), 6u);
  EXPECT_EQ(Count(envelopes[0], "\"$classname\""), 3);
  EXPECT_EQ(Count(envelopes[1], "\"$classname\""), 1);
  // A fresh install: a made identifier, sent as provisional.
  const std::string id = AnonymousIdentifierManager::AnonymousIdentifier();
  // The permitted characters are the Base64 alphabet without the padding sign.
  EXPECT_EQ(id.size(), 40u);
  EXPECT_EQ(
      id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
      std::string::npos);
  // The whole text is compared, so the line breaks between members and the space after each colon
  // are checked along with the values.
  EXPECT_EQ(envelopes[2],
            "{\"r\": [{\"$classname\": \"DuskNetClient.Session.Simple.SimpleSignIn\",\r\n"
            "\"Identifier\": \"" +
                id + "\",\r\n\"IsFirstUseOfIdentifier\": true}]}");
  // The sign-in succeeded without handing out another identifier, so the made one stops being
  // provisional. The flag is stored as text.
  EXPECT_EQ(engine.Service<engine::PrefsService>().Device().GetString(
                AnonymousIdentifierManager::PROVISIONAL_KEY),
            "false");
  // The waiters, one envelope each, then the held three together, with the new session.
  EXPECT_EQ(Count(envelopes[3], "\"$classname\""), 1);
  EXPECT_EQ(Count(envelopes[4], "\"$classname\""), 1);
  EXPECT_EQ(Count(envelopes[5], "\"$classname\""), 3);
  // From the fourth envelope on, each one must carry the session: d and e because they waited for
  // it, the last because its requests are sent anew.
  for (size_t i = 3; i < 6; ++i) {
    ASSERT_NE(log[i].Header("sessionid"), nullptr);
    EXPECT_EQ(*log[i].Header("sessionid"), "session-1");
    EXPECT_EQ(*log[i].Header("sessionhandler"), "handler-1");
  }
  // The session error of f arrives during the running sign-in and must not start a second one. The
  // closing quote in the pattern keeps longer class names out of the count.
  int signIns = 0;
  for (const auto& envelope : envelopes) signIns += Count(envelope, "SimpleSignIn\"");
  EXPECT_EQ(signIns, 1);
}

// A request gets one new try after a sign-in. If that meets a session error too, the error goes to
// its callback and no further sign-in starts, which would otherwise loop for as long as the server
// refuses.
TEST_F(ConnectivityTest, ABatchThatFailsAgainAfterASignInIsCalledBackWithItsError) {
  server.SetSessionPolicy(true);
  auto netter = Netter(Nodes({0}));
  auto link = LinkOf(*netter);
  ASSERT_TRUE(StepUntil([&] { return link->CurrentlyOnline(); }));
  auto b = Counted(std::make_shared<GetGenericConfiguration>());
  netter->Send(b);
  // Every session the server gives out is forgotten before it is used.
  link->OnConnectionDown.Subscribe([](std::shared_ptr<DuskNetter>) {});
  ASSERT_TRUE(StepUntil([&] {
    // Expiring inside the condition repeats it while the test waits, so the session from the
    // sign-in is gone as well by the time b is sent again.
    server.ExpireSessions();
    return calls[b.get()] > 0;
  }));
  ASSERT_TRUE(Drain());
  EXPECT_EQ(calls[b.get()], 1);
  EXPECT_NE(std::dynamic_pointer_cast<SessionAuthenticationError>(b->dusknetError), nullptr);
  int signIns = 0;
  for (const auto& envelope : Envelopes()) signIns += Count(envelope, "SimpleSignIn\"");
  EXPECT_EQ(signIns, 1);
}

// How a sign-in can fail; each must end the wait.
struct SignInFailure {
  // Becomes the last part of the test's name, so it has to be unique and made of characters a test
  // name may hold.
  const char* name;
  // Called once, after the first request was refused and before the sign-in leaves.
  std::function<void(backend::Backend&)> arrange;
};

class SignInFailureTest : public ConnectivityTest,
                          public ::testing::WithParamInterface<SignInFailure> {};

TEST_P(SignInFailureTest, TheWaitEndsTheHeldAreDroppedTheWaitersGoOutAndTheLinkRecovers) {
  server.SetSessionPolicy(true);
  auto netter = Netter(Nodes({0}));
  auto link = LinkOf(*netter);
  ASSERT_TRUE(StepUntil([&] { return link->CurrentlyOnline(); }));
  ASSERT_TRUE(Drain());
  auto held = Counted(std::make_shared<GetGenericConfiguration>());
  auto waiter = Counted(std::make_shared<GetServerList>());
  netter->Send(held);
  held->dusknetRequestCompleteCallback = [&](DuskNetRequest&) { ++calls[held.get()]; };
  bool sentWaiter = false;
  ASSERT_TRUE(StepUntil([&] {
    // The failure can only be arranged now. A node that refused connections from the start would
    // end the held request as a network failure, and no sign-in would be tried.
    if (link->WaitingForSession() && !sentWaiter) {
      // The sign-in is queued, not yet sent.
      GetParam().arrange(server);
      sentWaiter = true;
      netter->Send(waiter);
    }
    // Both parts are needed: the logged line shows that the sign-in failed, the second that the
    // link no longer holds requests back.
    return CountLines(LogType::Error, kSignInFailed) > 0 && !link->WaitingForSession();
  }));
  EXPECT_FALSE(link->CurrentlyOnline());
  ASSERT_TRUE(sentWaiter);
  // The waiter is sent (it may fail on a refusing node, but it leaves the client).
  server.SetMode(0, {backend::Mode::Up});
  server.SetNewIdentifierOnNextSignIn("");
  // Either outcome shows that the waiter has left: its callback ran, or the spool is empty. A
  // request lost to a network failure gets no callback, so the count alone could wait forever.
  ASSERT_TRUE(StepUntil([&] { return calls[waiter.get()] > 0 || DuskNetWWWSpool::Count() == 0; }));
  EXPECT_EQ(calls[held.get()], 0);
  // A later heartbeat still goes out and brings the link up.
  link->LastPollTime = 0;
  ASSERT_TRUE(StepUntil([&] { return link->CurrentlyOnline(); }));
  EXPECT_EQ(calls[held.get()], 0);
}

// Refuse and Html change the whole node, so heartbeats fail as well until the test sets it up
// again. The other two change only the answer to the sign-in.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SignInFailureTest,
    ::testing::Values(
        SignInFailure{"EveryNodeRefuses",
                      [](backend::Backend& s) { s.SetMode(0, {backend::Mode::Refuse}); }},
        SignInFailure{"SessionErrorAnswer",
                      [](backend::Backend& s) { s.SetSignInAnswersSessionError(true); }},
        SignInFailure{"Html", [](backend::Backend& s) { s.SetMode(0, {backend::Mode::Html}); }},
        SignInFailure{"MalformedNewIdentifier",
                      [](backend::Backend& s) { s.SetNewIdentifierOnNextSignIn("bad id\r\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectivityTest, HeartbeatsGoOutOnTheFirstFrameAndThenStrictlyAfterTheInterval) {
  auto netter = Netter(Nodes({0}));
  auto link = LinkOf(*netter);
  int sent = 0;
  // Counts over the whole record, so the result is a running total.
  auto heartbeats = [&] {
    int n = 0;
    for (const auto& envelope : Envelopes()) n += Count(envelope, "GetServerList\"");
    return n;
  };
  engine.Step(0.25);
  // At 0.25 s the whole seconds are 0, and a stored 0 would make another heartbeat due at once.
  // The link stores 0.1 instead, and the count of one below confirms that nothing was repeated.
  EXPECT_FLOAT_EQ(link->LastPollTime, 0.1f);
  ASSERT_TRUE(Drain());
  sent = heartbeats();
  EXPECT_EQ(sent, 1);
  // A heartbeat sent at 30.7 s stores 30; 60.0 s is not past the interval, 60.25 s is.
  engine.Step(30.7 - engine::Time::RealtimeSinceStartup());
  link->LastPollTime = 0;
  // A step of no length runs a frame with the clock still at 30.7 s.
  engine.Step(0);
  EXPECT_FLOAT_EQ(link->LastPollTime, 30);
  ASSERT_TRUE(Drain());
  // Whole seconds are stored, so the interval counts from 30 and not from 30.7. At 60.0 s exactly
  // 30 s have passed, which is not enough; at 60.25 s it is 30.25 s and the heartbeat goes out.
  engine.Step(60.0 - engine::Time::RealtimeSinceStartup());
  EXPECT_FLOAT_EQ(link->LastPollTime, 30);
  engine.Step(0.25);
  EXPECT_FLOAT_EQ(link->LastPollTime, 60);
}

TEST_F(ConnectivityTest, TheNodeListIsTheSeedsPlusTheListedOnesThatPassTheAddressRule) {
  auto netter = Netter(Nodes({0, 1}));
  auto link = LinkOf(*netter);
  const std::string seedUpper = "127.0.0.1:" + std::to_string(server.Port(0));
  server.SetServerList({seedUpper, "LOCALHOST:1", "127.0.0.1:9", "127.0.0.1:9", "127.0.0.1:8/path",
                        "user@127.0.0.1:7", "127.0.0.1:0", "10.0.0.1:5", "http://127.0.0.1:6",
                        "127.0.0.1:70000"});
  ASSERT_TRUE(StepUntil([&] { return link->CurrentlyOnline(); }));
  const std::vector<std::string> expected = {server.Address(0), server.Address(1), "127.0.0.1:9",
                                             "http://127.0.0.1:6"};
  // Order counts here: the seeds come first, then the accepted entries in the order listed.
  EXPECT_EQ(netter->endPointUrls, expected);
  EXPECT_EQ(CountLines(LogType::Warning, "entries of the server list were not taken"), 1);
  // All nodes down: the seeds come back and the link goes offline, once.
  int downs = 0;
  // Subscribed once the link is up, so the first rise is not counted and ups must stay at 0.
  link->OnConnectionDown.Subscribe([&](std::shared_ptr<DuskNetter>) { ++downs; });
  int ups = 0;
  link->OnConnectionUp.Subscribe([&](std::shared_ptr<DuskNetter>) { ++ups; });
  for (int n : {0, 1}) server.SetMode(n, {backend::Mode::Refuse});
  ASSERT_TRUE(Drain());
  // With the list cut back to the seeds, the next heartbeat can only meet refusing nodes.
  netter->endPointUrls = Nodes({0, 1});
  link->LastPollTime = 0;
  ASSERT_TRUE(StepUntil([&] { return !link->CurrentlyOnline(); }));
  EXPECT_EQ(netter->endPointUrls, Nodes({0, 1}));
  // Forces a second failed heartbeat. It is logged as still down but raises no second event.
  link->LastPollTime = 0;
  ASSERT_TRUE(
      StepUntil([&] { return CountLines(LogType::Info, "Connection is still down.") > 0; }));
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 0);
}

TEST_F(ConnectivityTest, AnEmptyResultTakesTheLinkDownAndSendsAHeartbeatOnTheNextFrame) {
  auto netter = Netter(Nodes({0}));
  auto link = LinkOf(*netter);
  ASSERT_TRUE(StepUntil([&] { return link->CurrentlyOnline(); }));
  ASSERT_TRUE(Drain());
  server.SetMode(0, {backend::Mode::Refuse});
  auto lost = Counted(std::make_shared<GetGenericConfiguration>());
  netter->Send(lost);
  ASSERT_TRUE(StepUntil([&] { return !link->CurrentlyOnline(); }));
  // The link resets its own poll time on going down, so the recovery below needs no help from the
  // test and does not wait for the interval.
  EXPECT_EQ(link->LastPollTime, 0);
  server.SetMode(0, {backend::Mode::Up});
  ASSERT_TRUE(StepUntil([&] { return link->CurrentlyOnline(); }));
  // A request lost this way is dropped: it is neither sent again after the recovery nor called
  // back.
  EXPECT_EQ(calls[lost.get()], 0);
}

TEST_F(ConnectivityTest, TheFirstLinkIsPrimaryAndStartsOfflineASecondStartsUnknown) {
  auto first = Netter(Nodes({0}));
  auto second = Netter(Nodes({1}));
  // The order of creation decides, so the first netter has to be made before the second.
  EXPECT_EQ(ConnectivityMonitor::Primary(), LinkOf(*first));
  EXPECT_EQ(LinkOf(*first)->_CurrentlyOnline, Link::LinkState::Offline);
  EXPECT_EQ(LinkOf(*second)->_CurrentlyOnline, Link::LinkState::Unknown);
  // Each of the two links logs the check once, but only the one that becomes primary logs the
  // switch to offline.
  EXPECT_EQ(CountLines(LogType::Error, "PRIMARY CHECK"), 2);
  EXPECT_EQ(CountLines(LogType::Error, "SET PRIMARY NODE TO OFFLINE MODE"), 1);
  // Destroy gives up the primary role at once, even though the test still holds the netter.
  first->Destroy();
  EXPECT_NE(ConnectivityMonitor::Primary(), LinkOf(*first));
}

// With every host refused (an offline game) a heartbeat ends as a network failure at once:
// no request reaches the back end, the seeds come back and a link goes down once, quietly after
// that.
TEST_F(ConnectivityTest, OfflineAHeartbeatEndsAsANetworkFailureWithoutARequest) {
  Http().SetAllowedHosts({});
  auto primary = Netter(Nodes({0}));  // made offline as the primary link
  auto netter = Netter(Nodes({1}));
  auto link = LinkOf(*netter);
  int downs = 0;
  link->OnConnectionDown.Subscribe([&](std::shared_ptr<DuskNetter>) { ++downs; });
  // Node 0 is not a seed of this netter, so finding only node 1 afterwards shows that the failure
  // put the seeds back.
  netter->endPointUrls = Nodes({0, 1});
  // 130 steps of half a second make 65 s, enough for a heartbeat after the 60 s mark.
  for (int i = 0; i < 130; ++i) engine.Step(0.5);  // beats at the start and every 30 s
  EXPECT_EQ(downs, 1);
  EXPECT_FALSE(link->CurrentlyOnline());
  EXPECT_EQ(netter->endPointUrls, Nodes({1}));
  EXPECT_GE(link->LastPollTime, 60);
  // The log is shared by both links, while downs counts the second link alone.
  EXPECT_EQ(CountLines(LogType::Info, "Connection has gone down."), 2);
  EXPECT_EQ(CountLines(LogType::Info, "Connection is still down."), 0);
  EXPECT_TRUE(server.ApiRequests().empty());
}

}  // namespace
