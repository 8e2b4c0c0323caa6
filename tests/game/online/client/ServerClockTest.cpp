// The server-corrected clock and the anonymous identifier across restarts: each engine is a
// fresh start of the game over the same stores.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "engine/io/Prefs.h"
#include "game/online/client/AnonymousIdentifierManager.h"
#include "game/online/client/ConnectivityMonitor.h"
#include "game/online/client/DuskNetTime.h"
#include "game/online/client/ServiceMessages.h"
#include "tests/game/online/dusknet/DuskNetTestSupport.h"

namespace {

using namespace dusknet_test;

// Starts the game engine again and again over the same device store and checks what the server
// clock and the anonymous identifier carry across. Restart replaces the engine, freezes its wall
// clock at kNow and adds a spool, and Heartbeat then runs one netter until its link is up, which
// also sets the server delta. The tests write through DuskNetTime, AnonymousIdentifierManager or
// the store, restart, and read back. The logged lines gather across restarts for the test that
// searches them.
class ServerClockTest : public ::testing::Test {
 protected:
  ServerClockTest() { Restart(); }

  void Restart() {
    engine.reset();
    engine.emplace();
    engine->Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l.text); });
    // Each new engine has its own clock, so it must be frozen anew. With a standing clock, times
    // can be compared exactly.
    engine->GetClock().SetWallClock(kNow);
    engine->CreateObject("Spool").AddComponent<DuskNetWWWSpool>();
  }

  // Looked up at each use, because Restart replaces the engine whose service provides it.
  engine::Prefs& Device() { return engine->Service<engine::PrefsService>().Device(); }

  // One heartbeat through a netter of the stand-in; true once the link is up.
  bool Heartbeat() {
    auto netter = AuthenticatedDuskNetter::Create({server.Address(0)});
    auto link = netter->connectivityMonitor()->Link();
    // No frame hook is set here, so the loop updates the netter itself. The short sleep gives the
    // back end real time to answer, and the limit of 2000 rounds turns a dead link into a failed
    // test instead of a hang.
    for (int i = 0; i < 2000 && !link->CurrentlyOnline(); ++i) {
      netter->Update();
      engine->Step();
      std::this_thread::sleep_for(1ms);
    }
    return link->CurrentlyOnline();
  }

  // The stand-in answers from the system clock; the game's clock is frozen at the same instant.
  static inline const int64_t kNow = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
  backend::Backend server{1};
  std::optional<engine::Engine> engine;
  std::vector<std::string> lines;
};

TEST_F(ServerClockTest, AServerOffsetOutlivesARestartAndALaterZeroReplacesIt) {
  server.SetDateTimeOffsetMs(5000);
  ASSERT_TRUE(Heartbeat());
  // 5 s, plus the time the answer took.
  const int64_t delta = DuskNetTime::ServerDeltaMillis();
  // The server reads the running system clock while the game's clock stands still at kNow, so the
  // time spent since then adds to the 5000 ms. The upper bound leaves room for a slow machine.
  EXPECT_GE(delta, 4000);
  EXPECT_LT(delta, 15000);
  Restart();
  EXPECT_EQ(DuskNetTime::ServerDeltaMillis(), delta);
  // Passing false leaves the delta out of the conversion, since it has already been added by hand.
  EXPECT_EQ(DuskNetTime::UtcNow(), DuskNetTime::EpochToDateTime(kNow + delta, false));

  // A first sync of exactly 0 after a restart still replaces the stored delta.
  Restart();
  // The server time equals the frozen clock, so the new delta is 0. It must be written even so, or
  // the old one of about 5000 ms would return with the next restart.
  DuskNetTime::SynchroniseWithServerTime(kNow);
  Restart();
  EXPECT_EQ(DuskNetTime::ServerDeltaMillis(), 0);
  EXPECT_EQ(Device().GetString(DuskNetTime::CACHED_DELTA_KEY), "0");
}

TEST_F(ServerClockTest, UnbelievableServerTimesAndStoredDeltasAreLeftAlone) {
  DuskNetTime::ServerDeltaMillis(1234);
  // The last two values lie one millisecond outside the accepted range. A refused time leaves the
  // current delta as it was.
  for (int64_t bad : {int64_t(0), int64_t(-5), DuskNetTime::MAX_SERVER_TIME + 1,
                      DuskNetTime::MIN_SERVER_TIME - 1}) {
    EXPECT_FALSE(DuskNetTime::SynchroniseWithServerTime(bad)) << bad;
    EXPECT_EQ(DuskNetTime::ServerDeltaMillis(), 1234);
  }
  // The third text is too large for 64 bits. The last one is a proper number but out of range, and
  // is ignored too.
  for (const char* stored : {"12x", "", "999999999999999999999", "-253402300800000"}) {
    Device().SetString(DuskNetTime::CACHED_DELTA_KEY, stored);
    Restart();
    EXPECT_EQ(DuskNetTime::ServerDeltaMillis(), 0) << stored;
  }
}

TEST_F(ServerClockTest, EpochAndDateTimeAreInverseForAnyDelta) {
  // No delta, 5 s, minus one day and 365 days, in milliseconds.
  for (int64_t delta : {int64_t(0), int64_t(5000), int64_t(-86'400'000), int64_t(31'536'000'000)}) {
    DuskNetTime::ServerDeltaMillis(delta);
    // The large values leave room for the delta: 253,000,000,000,000 plus 365 days is
    // 253,031,536,000,000, still inside the calendar.
    for (int64_t e : {int64_t(0), int64_t(1), int64_t(-1), kNow, int64_t(253'000'000'000'000),
                      int64_t(-62'000'000'000'000)}) {
      // One conversion adds the delta and the other takes it off, so the epoch returns unchanged.
      EXPECT_EQ(DuskNetTime::DateTimeToEpoch(DuskNetTime::EpochToDateTime(e)), e)
          << e << " " << delta;
    }
  }
  // Past the calendar the step raises instead of clamping.
  EXPECT_THROW(DuskNetTime::EpochToDateTime(DuskNetTime::MAX_SERVER_TIME + 1, false),
               std::out_of_range);
  DuskNetTime::ServerDeltaMillis(1);
  // Adding the delta of 1 would overflow 64 bits, so the range has to be checked without relying
  // on that sum.
  EXPECT_THROW(DuskNetTime::EpochToDateTime(INT64_MAX), std::out_of_range);
}

TEST_F(ServerClockTest, TheIdentifierIsMadeOnceKeptAcrossRestartsAndReplacedOnlyByValidOnes) {
  const std::string made = AnonymousIdentifierManager::AnonymousIdentifier();
  ASSERT_EQ(made.size(), 40u);
  EXPECT_TRUE(AnonymousIdentifierManager::AnonymousIdentifierIsProvisional());
  Restart();
  EXPECT_EQ(AnonymousIdentifierManager::AnonymousIdentifier(), made);
  int changes = 0;
  AnonymousIdentifierManager::OnAnonymousIdentifierChanged() = [&] { ++changes; };
  // A refused identifier neither replaces the stored one nor raises the change callback.
  EXPECT_FALSE(AnonymousIdentifierManager::OnNewIdentifierProvidedByServer(""));
  EXPECT_FALSE(AnonymousIdentifierManager::OnNewIdentifierProvidedByServer("a b"));
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(AnonymousIdentifierManager::OnNewIdentifierProvidedByServer("server-given"));
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(AnonymousIdentifierManager::AnonymousIdentifierIsProvisional());
  Restart();
  EXPECT_EQ(AnonymousIdentifierManager::AnonymousIdentifier(), "server-given");
  // The store holding it is the user's alone.
  struct stat file {};
  ASSERT_EQ(::stat(Device().Path().c_str(), &file), 0);
  // The mask removes the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  struct stat dir {};
  ASSERT_EQ(::stat(Device().Path().parent_path().c_str(), &dir), 0);
  EXPECT_EQ(dir.st_mode & 0777, 0700u);
}

TEST_F(ServerClockTest, NoLoggedLineHoldsTheIdentifierOrTheSession) {
  server.SetSessionPolicy(true);
  server.SetNewIdentifierOnNextSignIn("fresh-identifier-from-server");
  auto netter = AuthenticatedDuskNetter::Create({server.Address(0)});
  auto request =
      std::make_shared<DuskNetClient::GenericConfiguration::Core::GetGenericConfiguration>();
  int calls = 0;
  netter->Send(request);
  request->dusknetRequestCompleteCallback = [&](DuskNetRequest&) { ++calls; };
  // More rounds than a heartbeat gets, since the request is refused, a sign-in follows and the
  // request is sent again.
  for (int i = 0; i < 3000 && calls == 0; ++i) {
    netter->Update();
    engine->Step();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(calls, 1);
  ASSERT_EQ(AnonymousIdentifierManager::AnonymousIdentifier(), "fresh-identifier-from-server");
  // The session must exist before its two values are read below.
  ASSERT_TRUE(netter->Session);
  const std::string secrets[] = {"fresh-identifier-from-server", *netter->Session->SessionId,
                                 *netter->Session->SessionHandler};
  for (const std::string& line : lines)
    for (const std::string& secret : secrets)
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

}  // namespace
