// The catalogue's local copy: the shipped install on the real files and on the test's own, the
// self-healing copy, and the version rules through a scripted netter.

#include "game/profile/StoreDataCacheManager.h"

#include "engine/core/Ascii.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/store/StoreFrontManager.h"
#include "tests/game/online/client/FakeNetter.h"
#include "tests/game/profile/StoreTestSupport.h"

namespace {

using namespace store_test;
using DuskNetClient::Store::Cache::GetStoreDataVersion;
using DuskNetClient::Store::Cache::GetStoreDataVersionResponse;
using DuskNetClient::Store::Core::GetStoreFronts;
using DuskNetClient::Store::Core::GetStoreFrontsResponse;
using DuskNetClient::Store::Core::StoreFront;
using engine::LogType;
using Answer = FakeNetter::Answer;

constexpr std::string_view kDataKey = StoreDataCacheManager::CACHED_STORE_DATA_KEY;
constexpr std::string_view kVersionKey = StoreDataCacheManager::CACHED_STORE_VERSION_KEY;

// Ship fills the content folder that Boot(true) reads from, so a test calls it before that Boot.
// Offline and StoreOnline work on whichever engine was booted last.
class StoreDataCacheManagerTest : public BootedTest {
 protected:
  // The test's shipped files: both prefixed ones and the cap, any of them left out on request.
  void Ship(int revision, int cap = 1, bool fronts = true, bool version = true,
            bool capFile = true) {
    // The folder is emptied first, so a file left out on request is really absent even when an
    // earlier Ship in the same test wrote it.
    fs::remove_all(PreCache());
    fs::create_directories(PreCache());
    if (fronts)
      WriteFile(PreCache() / "Premium_PreCached_StoreFronts.json",
                Fixture("store/PreCached_StoreFronts.json"));
    if (version)
      WriteFile(PreCache() / "Premium_PreCached_StoreVersion.json", VersionText(revision, 1));
    // The cap file has no Premium_ prefix and carries the cap in its CriticalVersion; its
    // RevisionNumber is just 0. Ship(2, 3) thus means shipped revision 2, with critical versions
    // accepted up to 3.
    if (capFile) WriteFile(PreCache() / "PreCached_StoreVersion.json", VersionText(0, cap));
  }

  // The answer of an offline call, which comes within the call.
  std::shared_ptr<GetStoreFrontsResponse> Offline() {
    std::shared_ptr<GetStoreFrontsResponse> answer;
    // The lambda writes to these locals by reference, so the answer has to arrive before this
    // method returns. A null netter guarantees that, and the count catches a missing answer as
    // well as a second one.
    int calls = 0;
    StoreDataCacheManager::GetCachedStoreData(nullptr, [&](auto response) {
      answer = response;
      ++calls;
    });
    EXPECT_EQ(calls, 1);
    return answer;
  }

  // An online copy stored as a fetch would store it.
  void StoreOnline(int revision, std::string_view frontName) {
    GetStoreFrontsResponse response;
    auto front = std::make_shared<StoreFront>();
    front->Name = std::string(frontName);
    response.StoreFronts = std::vector<std::shared_ptr<StoreFront>>{front};
    // Text and revision belong together and are set as a pair. Save puts them on disk, because the
    // test's next Boot throws this engine away and reads the file.
    Device().SetString(kDataKey, response.Serialise());
    Device().SetInt(kVersionKey, revision);
    Device().Save();
  }

  // Gives an empty string for a null response, an absent or empty list, a null first front or a
  // front without a name, so a wrong answer fails the comparison instead of crashing the test.
  static std::string FirstFrontName(const std::shared_ptr<GetStoreFrontsResponse>& response) {
    if (!response || !response->StoreFronts || response->StoreFronts->empty() ||
        !response->StoreFronts->front())
      return "";
    return response->StoreFronts->front()->Name.value_or("");
  }
};

TEST_F(StoreDataCacheManagerTest, OfflineFirstStartInstallsTheRealShippedCatalogue) {
  Boot();
  auto version =
      engine::Resources::Load<engine::TextAsset>("PreCache/Default/Premium_PreCached_StoreVersion");
  auto catalogue =
      engine::Resources::Load<engine::TextAsset>("PreCache/Default/Premium_PreCached_StoreFronts");
  ASSERT_TRUE(version && catalogue);
  // The expected revision is read from the shipped file itself, so the test still holds when the
  // catalogue moves on. JSON integers arrive as 64-bit and are narrowed for the int preference.
  const int revision = static_cast<int>(
      *WireJson::Parse(version->Text()).Get<JsonMap>()->Find("RevisionNumber")->Get<int64_t>());

  // What the run controller will do at start.
  EXPECT_FALSE(StoreFrontManager::StoreFrontsReady());
  StoreDataCacheManager::GetCachedStoreData(
      nullptr, [](auto response) { StoreFrontManager::SetStoreFrontData(response); });

  // The stored text has to equal the asset's character for character: the install copies it and
  // does not serialise it again. The -1 default below tells a missing revision from a stored one.
  EXPECT_EQ(Device().GetString(kDataKey), catalogue->Text());
  EXPECT_EQ(Device().GetInt(kVersionKey, -1), revision);
  EXPECT_TRUE(StoreFrontManager::StoreFrontsReady());
  EXPECT_EQ(CountLines(LogType::Info,
                       "[StoreDataCacheManager] Using locally cached content at "
                       "version " +
                           std::to_string(revision)),
            1);
  // The name is a copy because the loop turns it into upper case: "Gold" and "GOLD" have to find
  // the same front object.
  for (std::string name :
       {"Characters", "Gold", "Powerups", "Specials", "Utilities", "Worlds", "Trolley Bodies",
        "Trolley Wheels", "Trolley Rears", "Trolley Accessories"}) {
    auto front = StoreFrontManager::GetStoreFront(name);
    ASSERT_TRUE(front) << name;
    name = engine::AsciiUpper(name);
    EXPECT_EQ(StoreFrontManager::GetStoreFront(name), front) << name;
  }
  auto forced = StoreDataCacheManager::ForceLoadCachedStoreData();
  ASSERT_TRUE(forced && forced->StoreFronts);
  // Ten is the number of names looked up above, so the shipped catalogue holds no further front.
  EXPECT_EQ(forced->StoreFronts->size(), 10u);
  // Saved at once: a new engine reads the copy from the file.
  Boot();
  EXPECT_EQ(Device().GetInt(kVersionKey, -1), revision);
}

TEST_F(StoreDataCacheManagerTest, RestartsReplaceTheCopyOnlyWithAHigherShippedRevision) {
  // The stored copy has revision 5 in each case. A shipped 6 replaces it, while 5 and 3 leave it
  // alone: the comparison is strictly greater.
  struct Case {
    const char* name;
    int shipped;
    bool replaced;
  } cases[] = {{"higher", 6, true}, {"equal", 5, false}, {"lower", 3, false}};
  for (const Case& c : cases) {
    Ship(c.shipped);
    // This first engine is needed just to write the online copy into the data directory; the
    // engine booted after it is the one under test.
    Boot(true);
    StoreOnline(5, "Online");
    Boot(true);  // a restart
    auto answer = Offline();
    // "Upgrades" is the first front of the fixture catalogue and "Online" the one StoreOnline
    // wrote, so the name tells which copy was answered.
    EXPECT_EQ(FirstFrontName(answer), c.replaced ? "Upgrades" : "Online") << c.name;
    EXPECT_EQ(Device().GetInt(kVersionKey), c.replaced ? c.shipped : 5) << c.name;
    // The engine goes before its directory, and the next case starts without any stored copy.
    engine.reset();
    fs::remove_all(DataDir());
  }
}

TEST_F(StoreDataCacheManagerTest, AnUnreadableCopyComesBackAsTheShippedOne) {
  // The texts fail at different depths: no JSON at all, JSON that is not an object, an object
  // whose StoreFronts is a number, and an object without any fronts.
  for (std::string_view text :
       {"{not json", "[1, 2]", R"({"$classname": "x", "StoreFronts": 3})", "{}"}) {
    Ship(2);
    Boot(true);
    Device().SetString(kDataKey, text);
    // Revision 9 is above the shipped 2, so the version rule alone would keep this copy. The
    // shipped one can come back just because the text gives no catalogue, and the revision then
    // has to drop from 9 to 2 with it.
    Device().SetInt(kVersionKey, 9);
    Device().Save();
    Boot(true);
    auto answer = Offline();
    EXPECT_EQ(FirstFrontName(answer), "Upgrades") << text;
    EXPECT_EQ(Device().GetInt(kVersionKey), 2) << text;
    EXPECT_EQ(Device().GetString(kDataKey), Fixture("store/PreCached_StoreFronts.json")) << text;
    engine.reset();
    fs::remove_all(DataDir());
  }
}

TEST_F(StoreDataCacheManagerTest, MissingShippedFilesAreLoggedAndInstallNothing) {
  // The version without its catalogue bumps nothing over an empty text.
  Ship(4, 1, /*fronts=*/false);
  Boot(true);
  auto answer = Offline();
  // The -1 default shows that the key was not written at all. Had revision 4 been stored without
  // its text, a later shipped 4 would count as equal and not be installed.
  EXPECT_EQ(Device().GetInt(kVersionKey, -1), -1);
  EXPECT_FALSE(Device().HasKey(kDataKey));
  EXPECT_EQ(CountLines(LogType::Error, "PreCache/Default/Premium_PreCached_StoreFronts"), 2);
  // The caller still gets a response object; it is the list inside that is unset.
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->StoreFronts);
  // Installing that answer keeps what the shops show and is not a first install.
  StoreFrontManager::SetStoreFrontData(answer);
  EXPECT_FALSE(StoreFrontManager::StoreFrontsReady());
  EXPECT_EQ(CountLines(LogType::Info, "SetStoreFrontData called with store fronts: NULL"), 1);

  // The opposite gap: a catalogue without its version. The data directory is kept from the first
  // half, which stored nothing, and Boot clears the captured lines, so the counts below belong to
  // this half.
  Ship(4, 1, true, /*version=*/false);
  Boot(true);
  Offline();
  EXPECT_EQ(Device().GetInt(kVersionKey, -1), -1);
  EXPECT_GE(CountLines(LogType::Error, "PreCache/Default/Premium_PreCached_StoreVersion"), 1);
}

// ---- Version rules through the netter ------------------------------------------------------

struct Flow {
  // The size tells apart no answer yet, one answer and a repeated one, which a single pointer
  // could not do.
  std::vector<std::shared_ptr<GetStoreFrontsResponse>> answers;
  // The callback holds a pointer to this Flow, so the Flow has to stay alive while the engine can
  // still step the request.
  StoreDataCacheManager::Callback Callback() {
    return [this](auto response) { answers.push_back(response); };
  }
};

// Returns a maker instead of a response, so each reply gets an object of its own. The numbers are
// captured by value, because the maker runs after this function has returned.
std::function<std::shared_ptr<DuskNetResponse>()> Version(int revision, int critical) {
  return [=] {
    auto v = std::make_shared<GetStoreDataVersionResponse>();
    v->RevisionNumber = revision;
    v->CriticalVersion = critical;
    return v;
  };
}

std::function<std::shared_ptr<DuskNetResponse>()> Fronts(std::string name) {
  return [name] {
    auto response = std::make_shared<GetStoreFrontsResponse>();
    auto front = std::make_shared<StoreFront>();
    front->Name = name;
    response->StoreFronts = std::vector<std::shared_ptr<StoreFront>>{front};
    return response;
  };
}

TEST_F(StoreDataCacheManagerTest, AnAcceptedRevisionIsFetchedStoredAndPassedOn) {
  // The cap equals the critical version scripted below, 3 against 3, which is still accepted.
  // Revision 7 is above the installed 2, so both conditions for a fetch hold.
  Ship(2, /*cap=*/3);
  Boot(true);
  auto netter = FakeNetter::Make(*engine);
  netter->Reply<GetStoreDataVersion>(Version(7, 3));
  netter->Reply<GetStoreFronts>(Fronts("Fresh"));
  Flow flow;
  StoreDataCacheManager::GetCachedStoreData(netter, flow.Callback());
  // The shipped install ran first; nothing answers within the call.
  EXPECT_EQ(Device().GetInt(kVersionKey), 2);
  EXPECT_TRUE(flow.answers.empty());
  // The first step brings the version reply and the second the catalogue. Between them nothing may
  // be stored or answered, since the catalogue could still fail.
  Steps(1);
  EXPECT_TRUE(flow.answers.empty());
  EXPECT_EQ(Device().GetInt(kVersionKey), 2) << "the version changes only with the catalogue";
  Steps(1);
  ASSERT_EQ(flow.answers.size(), 1u);
  EXPECT_EQ(FirstFrontName(flow.answers[0]), "Fresh");
  EXPECT_EQ(Device().GetInt(kVersionKey), 7);
  // One version request and one catalogue request. Each has to carry the network error option, so
  // the check covers both and not just the first.
  ASSERT_EQ(netter->sent.size(), 2u);
  for (const auto& sent : netter->sent) {
    ASSERT_TRUE(sent.options);
    EXPECT_TRUE(sent.options->networkErrorAsDuskNetError);
  }
  // Further frames show that the finished flow does not answer again.
  Steps(3);
  EXPECT_EQ(flow.answers.size(), 1u);

  // The stored text is the response's own and reads back after a restart.
  Boot(true);
  EXPECT_EQ(FirstFrontName(Offline()), "Fresh");
}

TEST_F(StoreDataCacheManagerTest, EveryOtherOutcomeGivesTheLocalCopyOnce) {
  struct Case {
    const char* name;
    std::function<void(FakeNetter&)> script;
    // The expected number of catalogue requests: 0 where the version reply already ends the flow,
    // 1 where revision 7 is accepted and the catalogue then fails.
    int fetches;
  };
  // The numbers are read against shipped revision 2 and cap 3. Version(7, 4) fails because 4 is
  // above 3, Version(2, 1) because 2 is not above 2, and Version(7, 1) passes both checks, so
  // those cases reach the catalogue.
  const Case cases[] = {
      {"critical version above the cap",
       [](FakeNetter& n) { n.Reply<GetStoreDataVersion>(Version(7, 4)); }, 0},
      {"equal revision", [](FakeNetter& n) { n.Reply<GetStoreDataVersion>(Version(2, 1)); }, 0},
      {"lower revision", [](FakeNetter& n) { n.Reply<GetStoreDataVersion>(Version(1, 1)); }, 0},
      {"server error on the version",
       [](FakeNetter& n) { n.Fail<GetStoreDataVersion>(Answer::ServerError); }, 0},
      {"network error on the version",
       [](FakeNetter& n) { n.Fail<GetStoreDataVersion>(Answer::NetworkError); }, 0},
      {"a reply of another class",
       [](FakeNetter& n) { n.Reply<GetStoreDataVersion>(Fronts("Wrong")); }, 0},
      {"server error on the catalogue",
       [](FakeNetter& n) {
         n.Reply<GetStoreDataVersion>(Version(7, 1));
         n.Fail<GetStoreFronts>(Answer::ServerError);
       },
       1},
      {"network error on the catalogue",
       [](FakeNetter& n) {
         n.Reply<GetStoreDataVersion>(Version(7, 1));
         n.Fail<GetStoreFronts>(Answer::NetworkError);
       },
       1},
      {"a catalogue without fronts",
       [](FakeNetter& n) {
         n.Reply<GetStoreDataVersion>(Version(7, 1));
         // This request succeeds, but its StoreFronts is unset. It has to count as a failure, or
         // an empty catalogue would overwrite a working copy.
         n.Reply<GetStoreFronts>([] { return std::make_shared<GetStoreFrontsResponse>(); });
       },
       1},
  };
  for (const Case& c : cases) {
    Ship(2, /*cap=*/3);
    Boot(true);
    auto netter = FakeNetter::Make(*engine);
    c.script(*netter);
    Flow flow;
    StoreDataCacheManager::GetCachedStoreData(netter, flow.Callback());
    // Four steps are more than the two a full fetch takes, so a late second answer would show up
    // in the size.
    Steps(4);
    ASSERT_EQ(flow.answers.size(), 1u) << c.name;
    EXPECT_EQ(FirstFrontName(flow.answers[0]), "Upgrades") << c.name;
    EXPECT_EQ(netter->Count<GetStoreFronts>(), c.fetches) << c.name;
    // The revision stays 2 even where 7 was accepted, because the revision is stored just with its
    // catalogue. A stored 7 would make the next start skip the fetch it still needs.
    EXPECT_EQ(Device().GetInt(kVersionKey), 2) << c.name;
    engine.reset();
    fs::remove_all(DataDir());
  }
}

TEST_F(StoreDataCacheManagerTest, WithoutTheCapFileEveryOnlineVersionIsRefused) {
  Ship(2, 3, true, true, /*capFile=*/false);
  Boot(true);
  auto netter = FakeNetter::Make(*engine);
  // Revision 9 is above 2 and critical version 0 is as low as the test can make it plausible, so
  // the missing cap is what refuses it.
  netter->Reply<GetStoreDataVersion>(Version(9, 0));
  netter->Reply<GetStoreFronts>(Fronts("Fresh"));
  Flow flow;
  StoreDataCacheManager::GetCachedStoreData(netter, flow.Callback());
  Steps(3);
  ASSERT_EQ(flow.answers.size(), 1u);
  EXPECT_EQ(netter->Count<GetStoreFronts>(), 0);
  EXPECT_EQ(CountLines(LogType::Error, "PreCache/Default/PreCached_StoreVersion"), 1);
}

TEST_F(StoreDataCacheManagerTest, OverlappingFetchesNeverLowerTheStoredRevision) {
  Ship(2, 3);
  Boot(true);
  auto netter = FakeNetter::Make(*engine);
  int versionCalls = 0;
  // Both calls start while revision 2 is stored, so 8 and 7 both pass the version check and both
  // fetch. The first catalogue then stores 8, and when the second arrives its 7 has to be compared
  // again with what is stored by then, not with the 2 seen at the start.
  netter->Reply<GetStoreDataVersion>([&] { return Version(++versionCalls == 1 ? 8 : 7, 1)(); });
  int frontCalls = 0;
  netter->Reply<GetStoreFronts>([&] { return Fronts(++frontCalls == 1 ? "Eight" : "Seven")(); });
  Flow first, second;
  StoreDataCacheManager::GetCachedStoreData(netter, first.Callback());
  StoreDataCacheManager::GetCachedStoreData(netter, second.Callback());
  Steps(3);
  ASSERT_EQ(first.answers.size(), 1u);
  ASSERT_EQ(second.answers.size(), 1u);
  EXPECT_EQ(FirstFrontName(first.answers[0]), "Eight");
  // The older revision arrived after the newer one: the stored copy is passed on instead.
  EXPECT_EQ(FirstFrontName(second.answers[0]), "Eight");
  EXPECT_EQ(Device().GetInt(kVersionKey), 8);
}

TEST_F(StoreDataCacheManagerTest, ARequestThatNeverCompletesNeverAnswers) {
  Ship(2, 3);
  Boot(true);
  // Nothing is scripted, so the version request is sent and counted but gets no reply.
  auto netter = FakeNetter::Make(*engine);
  Flow flow;
  StoreDataCacheManager::GetCachedStoreData(netter, flow.Callback());
  Steps(5);
  // Five frames without a reply do not make the manager fall back to the local copy: the caller
  // has to cope with hearing nothing.
  EXPECT_TRUE(flow.answers.empty());
  EXPECT_EQ(netter->Count<GetStoreDataVersion>(), 1);
}

}  // namespace
