// The request envelope, the game headers and the reading of replies, against the local stand-in
// back end on loopback.

#include <set>

#include "game/online/client/GenericConfiguration.h"
#include "game/profile/store/StoreCore.h"
#include "tests/game/online/dusknet/DuskNetTestSupport.h"

namespace dusknet_test {
namespace {

using DuskNetClient::GenericConfiguration::Core::GetGenericConfiguration;
using DuskNetClient::GenericConfiguration::Core::GetGenericConfigurationResponse;
using DuskNetClient::Store::Cache::GetStoreDataVersion;
using DuskNetClient::Store::Cache::GetStoreDataVersionResponse;
using engine::LogType;

using Headers = std::vector<std::pair<std::string, std::string>>;

class RequestPipelineTest : public DuskNetTest {
 protected:
  RequestPipelineTest() {
    BareNetters();
    AddSpool();
  }

  // Sends and counts the callbacks of the request.
  std::shared_ptr<DuskNetRequest> Track(std::shared_ptr<DuskNetRequest> request) {
    // Sending is left to the caller: this only installs the counter and hands back the same
    // pointer, so a request can be wrapped while a batch is being built. The callback captures the
    // fixture, so the requests must not be answered after the test ends.
    request->dusknetRequestCompleteCallback = [this](DuskNetRequest&) { ++callbacks; };
    return request;
  }

  // Shared by all tracked requests of a test, so a test that loops over cases has to set it back
  // to 0. It counts replies and reported errors alike; a skipped or abandoned request leaves it
  // unchanged.
  int callbacks = 0;
};

TEST_F(RequestPipelineTest, TheFirstRequestIsTheVersionLookupWithoutGameHeaders) {
  auto netter = MakeNetter(Nodes({0}));
  // The value has three states: no value until the lookup finishes, the server's version after a
  // success, and "0" after a failure. Code that compares versions must handle the first and the
  // last.
  EXPECT_EQ(netter->RequiredClientVersion(), std::nullopt);
  ASSERT_TRUE(Drain());
  auto log = server.Requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].path, "/required-client-version/android");
  for (const char* name : {"errormode", "clientversion", "clientplatform", "clientbuildtype"})
    EXPECT_EQ(log[0].Header(name), nullptr) << name;
  EXPECT_EQ(netter->RequiredClientVersion(), "1.0.0");
  EXPECT_EQ(
      CountLines(LogType::Info, "[DuskNet] Minimum Client Version for platform 'android' is 1.0.0"),
      1);

  // A failed lookup leaves "0".
  server.SetMode(0, {backend::Mode::Status, 500});
  auto failing = MakeNetter(Nodes({0}));
  ASSERT_TRUE(Drain());
  EXPECT_EQ(failing->RequiredClientVersion(), "0");
  EXPECT_EQ(CountLines(LogType::Error, "[DuskNet] Could not get required client version"), 1);
}

TEST_F(RequestPipelineTest, OneAndTwoRequestBatchesPostTheEnvelopeExactly) {
  auto netter = MakeNetter(Nodes({0}));
  ASSERT_TRUE(Drain());
  server.ClearRequests();
  auto first = std::make_shared<GetGenericConfiguration>();
  auto second = std::make_shared<GetStoreDataVersion>();
  // The texts are taken before anything is sent. The first request goes out twice, the second time
  // when it has already been answered, and its text must be the same both times.
  const std::string t1 = first->Serialise();
  const std::string t2 = second->Serialise();
  netter->Send(first);
  ASSERT_TRUE(Drain());
  netter->Send(BasicDuskNetter::Batch{first, second}, std::nullopt);
  ASSERT_TRUE(Drain());
  auto log = server.ApiRequests();
  ASSERT_EQ(log.size(), 2u);
  // The comparison is exact: a blank after the colon and none after the comma between requests.
  // Two requests A and B travel as {"r": [A,B]}.
  EXPECT_EQ(log[0].body, "{\"r\": [" + t1 + "]}");
  EXPECT_EQ(log[1].body, "{\"r\": [" + t1 + "," + t2 + "]}");
  EXPECT_EQ(log[0].method, "POST");
}

TEST_F(RequestPipelineTest, TheGameHeadersInOrderAtTheClientAndOnTheWire) {
  auto netter = MakeNetter(Nodes({0}));
  engine::HttpHeaders headers;
  netter->PopulateRequestHeaders(headers, DuskNetter::Options());
  // Comparing a vector of pairs checks the order as well as the values. The two session headers
  // come last and appear only once a session is set, so without one there are four headers and
  // with one there are six.
  EXPECT_EQ(headers, (Headers{{"errormode", "0"},
                              {"clientversion", "1.9.5"},
                              {"clientplatform", "android"},
                              {"clientbuildtype", "Default"}}));
  netter->Session = std::make_shared<DuskNetSession>();
  netter->Session->SessionId = "s-1";
  netter->Session->SessionHandler = "h-1";
  headers.clear();
  netter->PopulateRequestHeaders(headers, DuskNetter::Options());
  EXPECT_EQ(headers, (Headers{{"errormode", "0"},
                              {"clientversion", "1.9.5"},
                              {"clientplatform", "android"},
                              {"clientbuildtype", "Default"},
                              {"sessionid", "s-1"},
                              {"sessionhandler", "h-1"}}));

  netter->Send(std::make_shared<GetGenericConfiguration>());
  ASSERT_TRUE(Drain());
  auto log = server.ApiRequests();
  ASSERT_EQ(log.size(), 1u);
  // The server library sorts the names; assert names and values there.
  std::set<std::string> game;
  // The HTTP library adds headers of its own, so only names the game could have written are kept.
  // The "client" and "session" prefixes also catch an unexpected extra header, and "obfusc" is
  // collected so that a key sent with encryption off would make the sets differ.
  for (const auto& [name, value] : log[0].headers)
    if (name.starts_with("client") || name == "errormode" || name.starts_with("session") ||
        name == "obfusc")
      game.insert(name + "=" + value);
  EXPECT_EQ(game, (std::set<std::string>{"errormode=0", "clientversion=1.9.5",
                                         "clientplatform=android", "clientbuildtype=Default",
                                         "sessionid=s-1", "sessionhandler=h-1"}));
}

TEST_F(RequestPipelineTest, TheErrorModeComesFromTheDefaultsUnlessOptionsAreGiven) {
  DuskNetter::Options reporting;
  reporting.errorMode = DuskNetter::Options::REPORT_ERROR;
  auto netter = MakeNetter(Nodes({0}), reporting);
  ASSERT_TRUE(Drain());
  server.ClearRequests();
  // With no options given, the netter's own defaults apply and the header says "1". The second
  // Send passes a fresh Options, which replaces those defaults instead of merging with them, so
  // the header says "0".
  netter->Send(std::make_shared<GetGenericConfiguration>());
  ASSERT_TRUE(Drain());
  netter->Send(std::make_shared<GetGenericConfiguration>(), DuskNetter::Options());
  ASSERT_TRUE(Drain());
  auto log = server.ApiRequests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(*log[0].Header("errormode"), "1");
  EXPECT_EQ(*log[1].Header("errormode"), "0");
}

TEST_F(RequestPipelineTest, ACallbackSetRightAfterSendRunsOnALaterFrameEvenWhenRefusedAtOnce) {
  // An empty allow-list refuses both nodes before any connection, so the failure is known without
  // waiting on a network. That is the case most likely to call back too early.
  Http().SetAllowedHosts({});
  auto netter = MakeNetter(Nodes({0, 1}), DuskNetter::ReportNetworkErrors());
  auto request = std::make_shared<GetGenericConfiguration>();
  // The frame is read before Send, so a callback run from inside Send would give an equal number
  // and fail the strict comparison below. Callers rely on this when they set the callback after
  // sending.
  const int64_t sentAt = engine.FrameCount();
  netter->Send(request);
  int64_t calledAt = -1;
  request->dusknetRequestCompleteCallback = [&](DuskNetRequest&) {
    calledAt = engine.FrameCount();
  };
  ASSERT_TRUE(StepUntil([&] { return calledAt >= 0; }));
  EXPECT_GT(calledAt, sentAt);
  // The cast tells a failure of the transfer from an error the server returned. The message is
  // optional, hence value_or, and the eight characters compared are the length of "refused:".
  ASSERT_NE(dynamic_cast<DusknetNetworkAccessError*>(request->dusknetError.get()), nullptr);
  EXPECT_EQ(request->dusknetError->message.value_or("").substr(0, 8), "refused:");
}

TEST_F(RequestPipelineTest, RepliesAreMatchedByPositionAndServerErrorsCallBack) {
  auto netter = MakeNetter(Nodes({0}));
  auto config = Track(std::make_shared<GetGenericConfiguration>());
  auto unknown = Track(std::make_shared<UnknownRequest>());
  auto version = Track(std::make_shared<GetStoreDataVersion>());
  // The request in the middle is the one that fails. If its error took up no place in the reply,
  // the third request would be handed the wrong result; the revision number checked at the end
  // shows that it was not.
  netter->Send(BasicDuskNetter::Batch{config, unknown, version}, std::nullopt);
  ASSERT_TRUE(Drain());
  EXPECT_EQ(callbacks, 3);
  EXPECT_NE(std::dynamic_pointer_cast<GetGenericConfigurationResponse>(config->dusknetResponse),
            nullptr);
  ASSERT_NE(unknown->dusknetError, nullptr);
  EXPECT_EQ(unknown->dusknetResponse, nullptr);
  // An error sent by the server arrives over a working transfer, so it must not have the network
  // error type. It sets the error, leaves the response null and still runs the callback.
  EXPECT_EQ(dynamic_cast<DusknetNetworkAccessError*>(unknown->dusknetError.get()), nullptr);
  EXPECT_EQ(CountLines(LogType::Warning, "[DuskNet] Server DuskNetError message: "), 1);
  auto v = std::dynamic_pointer_cast<GetStoreDataVersionResponse>(version->dusknetResponse);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->RevisionNumber, 1);
}

TEST_F(RequestPipelineTest, ASessionErrorBecomesTheRequestsError) {
  server.SetSessionPolicy(true);
  auto netter = MakeNetter(Nodes({0}));
  auto request = Track(std::make_shared<GetGenericConfiguration>());
  netter->Send(request);
  ASSERT_TRUE(Drain());
  EXPECT_EQ(callbacks, 1);
  auto error = std::dynamic_pointer_cast<SessionAuthenticationError>(request->dusknetError);
  ASSERT_NE(error, nullptr);
  // The netter has no session, so no session headers went out, and the error has to say so.
  EXPECT_FALSE(error->sessionWasProvided);
  EXPECT_EQ(error->message, "No valid session");
  // Only development runs inside the editor warn about it.
  EXPECT_EQ(CountLines(LogType::Warning, "SessionAuthenticationError message"), 0);
  EXPECT_EQ(request->dusknetResponse, nullptr);
}

TEST_F(RequestPipelineTest, AShortResultListSkipsTheRest) {
  // The server returns no results for two requests. Each unmatched request is skipped on its own,
  // which gives two warnings and no callback; the batch is not treated as unreadable.
  server.SetMode(0, {backend::Mode::EmptyResults});
  auto netter = MakeNetter(Nodes({0}));
  netter->Send(BasicDuskNetter::Batch{Track(std::make_shared<GetGenericConfiguration>()),
                                      Track(std::make_shared<GetGenericConfiguration>())},
               std::nullopt);
  ASSERT_TRUE(Drain());
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(CountLines(LogType::Warning,
                       "[DuskNet] DuskNetResponse is empty and no DuskNetError generated. Skipping "
                       "callback."),
            2);
}

TEST_F(RequestPipelineTest, UnreadableRepliesLoseTheBatchAndTheNextTaskStillGoesOut) {
  struct Case {
    const char* name;
    backend::Mode mode;
    // The message goes with the Exception log type, and exactly one such line is expected in each
    // case.
    std::string exception;  // prefix of the logged exception
  };
  const std::string notParsable =
      "[DuskNet] Fatal Error: Returned data is not JSON parsable. This should never happen. ";
  const Case cases[] = {
      {"HTML with status 200", backend::Mode::Html, notParsable + "<html>"},
      {"an array", backend::Mode::EmptyArray, notParsable + "[]"},
      {"an object without r", backend::Mode::EmptyObject,
       "[DuskNet] Fatal Error: Returned JSON is not in correct format, must have a root array "
       "called r. {}"},
      {"an extra element", backend::Mode::ExtraElement,
       "[DuskNet] Fatal Error: more results than requests. "},
      {"an element that is not an object", backend::Mode::NonObjectElement,
       "[DuskNet] Server Error:  is not a valid return type."},
      {"an unknown class", backend::Mode::UnknownClass,
       "[DuskNet] Server Error: DuskNetClient.NoSuchClass is not a valid return type."},
      {"an integer written 1.0", backend::Mode::IntegerWithPoint, ""},
      {"random bytes", backend::Mode::RandomBytes, notParsable},
      {"truncated JSON", backend::Mode::TruncatedJson, notParsable},
      {"a gzip body marked Content-Encoding", backend::Mode::GzipEncoded, notParsable},
  };
  // Made once, outside the loop, on a node that stays good. Its lookup runs during the first Drain
  // and does not disturb later cases.
  auto good = MakeNetter(Nodes({1}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetMode(0, {c.mode});
    auto hostile = MakeNetter(Nodes({0}));
    // The bad mode also hits the lookup of the new netter. Draining and then clearing the lines
    // leaves only what the batch itself logs.
    ASSERT_TRUE(Drain());
    lines.clear();
    callbacks = 0;
    auto lost = Track(std::make_shared<GetStoreDataVersion>());
    hostile->Send(lost);
    auto next = Track(std::make_shared<GetGenericConfiguration>());
    // Both requests are queued before a frame runs, so this one waits behind the batch that will
    // be lost. The single callback expected below is its own.
    good->Send(next);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(CountLines(LogType::Exception, c.exception), 1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_NE(next->dusknetResponse, nullptr);
    // The reply is cut before it is logged. For a long plain reply, 85 bytes of message, 2000 of
    // text and 3 for the ellipsis make 2088, which stays under the limit.
    for (const auto& l : lines) EXPECT_LE(l.text.size(), 2200u);
  }
}

TEST_F(RequestPipelineTest, ALoggedReplyIsCutAndHoldsNoRawBytes) {
  const std::string excerpt = BasicDuskNetter::LogExcerpt(std::string(5000, 'a'));
  // The ellipsis is added after the cut, so the result is one character longer than the 2000 kept.
  EXPECT_EQ(excerpt, std::string(2000, 'a') + "\u2026");
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  // The byte 0xff cannot occur in UTF-8 and becomes one replacement character.
  EXPECT_EQ(BasicDuskNetter::LogExcerpt("a\xff"
                                        "b"),
            "a\uFFFDb");
}

TEST_F(RequestPipelineTest, TheHooksHoldOneSubscriberAndTheResponseHookContinues) {
  auto netter = MakeNetter(Nodes({0}));
  int held = 0;
  netter->SetOnResponseReceivedForRequests(
      [](const BasicDuskNetter::Batch&, BasicDuskNetter::HandleCallbacksDelegate) {});
  // The first hook never calls its delegate. Had it stayed in place, the counter would remain 0;
  // the single error line shows that the first assignment was silent and only the replacement was
  // reported.
  netter->SetOnResponseReceivedForRequests(
      [&](const BasicDuskNetter::Batch& batch, BasicDuskNetter::HandleCallbacksDelegate go) {
        ++held;
        // The hook holds the batch until it calls the delegate, and it may pass on the batch it
        // was given.
        go(batch);
      });
  EXPECT_EQ(CountLines(LogType::Error,
                       "[DuskNet] OnResponseReceivedForRequests is being set, but it is not null! "
                       "Replacing existing callback..."),
            1);
  netter->SetOnRequestsPreSend([](const BasicDuskNetter::Batch& batch,
                                  BasicDuskNetter::HandleCallbacksDelegate go) { go(batch); });
  netter->SetOnRequestsPreSend([](const BasicDuskNetter::Batch& batch,
                                  BasicDuskNetter::HandleCallbacksDelegate go) { go(batch); });
  EXPECT_EQ(CountLines(LogType::Error,
                       "[DuskNet] OnRequestsPreSend is being set, but it is not null! Replacing "
                       "existing callback..."),
            1);
  netter->Send(Track(std::make_shared<GetGenericConfiguration>()));
  ASSERT_TRUE(Drain());
  EXPECT_EQ(held, 1);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(RequestPipelineTest, AnAbandonedBatchIsReportedToTheLink) {
  server.SetMode(0, {backend::Mode::Html});
  auto netter = MakeNetter(Nodes({0}));
  size_t abandoned = 0;
  // This records the size of the batch and not the number of calls. Request callbacks do not run
  // for an abandoned batch, so this hook is how the owner learns which requests will stay
  // unanswered.
  netter->OnBatchAbandoned = [&](const BasicDuskNetter::Batch& batch) { abandoned = batch.size(); };
  netter->Send(Track(std::make_shared<GetGenericConfiguration>()));
  ASSERT_TRUE(Drain());
  EXPECT_EQ(abandoned, 1u);
  EXPECT_EQ(callbacks, 0);
}

}  // namespace
}  // namespace dusknet_test
