// The service messages as the wire sees them: member order, reading back, the factory's names,
// and the few operations the advert list carries.

#include <gtest/gtest.h>

#include <functional>

#include "game/online/client/ServiceMessages.h"
#include "game/online/wire/DuskNetObjectCreator.h"
#include "game/online/wire/WireJson.h"

namespace {

using namespace DuskNetClient;

// Checks how the service messages are written and read: each class in the Shapes table is made,
// written, parsed and read into a second object, and the two texts must agree. Keys lists the
// members of a text in their written order, which is part of what is checked. The later tests set
// or parse particular values to pin down the rules for missing, null, mistyped and polymorphic
// members, and the lookups of the advert list. The last one goes through the names that the object
// factory must be able to create.
struct Shape {
  // Given without the "DuskNetClient." prefix, which the tests put in front.
  std::string name;
  std::function<std::shared_ptr<DuskNetSerialisable>()> make;
  // In the order written, inherited members before the class's own, and without "$classname",
  // which the test adds.
  std::vector<std::string> members;
};

// Returns a maker and not an object, because the test needs two separate instances of each class:
// one to write and one to read into.
template <class T>
std::function<std::shared_ptr<DuskNetSerialisable>()> Make() {
  return [] { return std::make_shared<T>(); };
}

// Lists the top-level members only; those of nested objects are not entered. It depends on JsonMap
// keeping the order of the text, as the callers compare whole lists.
std::vector<std::string> Keys(const std::string& text) {
  JsonValue root = WireJson::Parse(text);
  std::vector<std::string> keys;
  // The map belongs to root, so root has to stay alive while the keys are copied out.
  const JsonMap& map = *root.Get<JsonMap>();
  for (size_t i = 0; i < map.size(); ++i) keys.push_back(map.KeyAt(i));
  return keys;
}

const std::vector<Shape>& Shapes() {
  using namespace Leaderboards;
  // Built on the first call and shared afterwards. A class is only covered by the write and read
  // check if it has a row here. An empty member list means that the class writes nothing but its
  // name. The bulletin rows show inheritance: UserBulletin begins with the three members of
  // Bulletin, and ReceiptBulletin repeats all of UserBulletin before adding its own two.
  static const std::vector<Shape> shapes = {
      {"UserAccount.Common.BasicSocialUserInformation",
       Make<UserAccount::Common::BasicSocialUserInformation>(),
       {"Identifier", "DisplayName", "ImageUrl", "NetworkUserId", "Network"}},
      {"Session.Simple.SimpleSignIn",
       Make<Session::Simple::SimpleSignIn>(),
       {"Identifier", "IsFirstUseOfIdentifier"}},
      {"Session.Simple.SimpleSignOut", Make<Session::Simple::SimpleSignOut>(), {}},
      {"Session.Simple.SimpleSignInResponse",
       Make<Session::Simple::SimpleSignInResponse>(),
       {"SessionId", "SessionHandler", "NewIdentifier"}},
      {"Gorble.LoadBalancing.GetServerList", Make<Gorble::LoadBalancing::GetServerList>(), {}},
      {"Gorble.LoadBalancing.GetServerListResponse",
       Make<Gorble::LoadBalancing::GetServerListResponse>(),
       {"serverList", "dateTime"}},
      {"StaticDataAPI.Core.GetStaticDocumentRequest",
       Make<StaticDataAPI::Core::GetStaticDocumentRequest>(),
       {"DocumentName"}},
      {"StaticDataAPI.Core.GetStaticDocumentResponse",
       Make<StaticDataAPI::Core::GetStaticDocumentResponse>(),
       {"DocumentText", "VariationName"}},
      {"StaticDataAPI.Core.GetStaticDataRequest",
       Make<StaticDataAPI::Core::GetStaticDataRequest>(),
       {"DocumentName"}},
      {"StaticDataAPI.Core.GetStaticDataRequestIfNewer",
       Make<StaticDataAPI::Core::GetStaticDataRequestIfNewer>(),
       {"DocumentName", "TimeStamp"}},
      {"StaticDataAPI.Core.GetStaticDataTimeStampRequest",
       Make<StaticDataAPI::Core::GetStaticDataTimeStampRequest>(),
       {"DocumentName"}},
      {"StaticDataAPI.Core.GetStaticDataResponse",
       Make<StaticDataAPI::Core::GetStaticDataResponse>(),
       {"StaticData", "TimeStamp", "VariationName"}},
      {"StaticDataAPI.Core.GetStaticDataTimeStampResponse",
       Make<StaticDataAPI::Core::GetStaticDataTimeStampResponse>(),
       {"TimeStamp", "VariationName"}},
      {"PushNotifications.Scheduled.ScheduledNotification",
       Make<PushNotifications::Scheduled::ScheduledNotification>(),
       {"MessageToSend", "TimeInMilliseconds"}},
      {"PushNotifications.Scheduled.ScheduleNotifications",
       Make<PushNotifications::Scheduled::ScheduleNotifications>(),
       {"ScheduledNotifications"}},
      {"PushNotifications.Scheduled.ClearScheduledNotifications",
       Make<PushNotifications::Scheduled::ClearScheduledNotifications>(),
       {}},
      {"PushNotifications.PushNotifier.RegisterDevice",
       Make<PushNotifications::PushNotifier::RegisterDevice>(),
       {"DeviceId", "Platform"}},
      {"PushNotifications.PushNotifier.RegisterDeviceAnonymous",
       Make<PushNotifications::PushNotifier::RegisterDeviceAnonymous>(),
       {"DeviceId", "LanguageCode", "Platform"}},
      {"NonSocialNetwork.SignIn.ConnectNonSocial",
       Make<NonSocialNetwork::SignIn::ConnectNonSocial>(),
       {"UserId", "Username"}},
      {"NonSocialNetwork.SignIn.ConnectNonSocialResponse",
       Make<NonSocialNetwork::SignIn::ConnectNonSocialResponse>(),
       {}},
      {"NonSocialNetwork.SignIn.UserNameAlreadyExists",
       Make<NonSocialNetwork::SignIn::UserNameAlreadyExists>(),
       {"message"}},
      {"Localisation.Core.GetLocalisedStrings",
       Make<Localisation::Core::GetLocalisedStrings>(),
       {"StringNames", "LanguageCode"}},
      {"Localisation.Core.GetLocalisedStringsResponse",
       Make<Localisation::Core::GetLocalisedStringsResponse>(),
       {"StringNames", "Values"}},
      {"Localisation.Core.RegisterUserLocale",
       Make<Localisation::Core::RegisterUserLocale>(),
       {"TimeZoneOffset", "LanguageCode"}},
      {"Leaderboards.Standard.SubmitScore",
       Make<Standard::SubmitScore>(),
       {"Score", "LeaderboardKey", "Ascending"}},
      {"Leaderboards.Standard.GetLeaderboard",
       Make<Standard::GetLeaderboard>(),
       {"LeaderboardKey", "UserBuffer", "Ascending"}},
      {"Leaderboards.Standard.LeaderboardEntry",
       Make<Standard::LeaderboardEntry>(),
       {"User", "Score", "IsMe"}},
      {"Leaderboards.Standard.GetLeaderboardResponse",
       Make<Standard::GetLeaderboardResponse>(),
       {"Entries", "PersonalPositionEstimate"}},
      {"Leaderboards.Ranked.GetRankedLeaderboard",
       Make<Ranked::GetRankedLeaderboard>(),
       {"LeaderboardKey", "UserBuffer", "Ascending"}},
      {"Leaderboards.Ranked.GetRanksList", Make<Ranked::GetRanksList>(), {"LeaderboardKey"}},
      {"Leaderboards.Ranked.LeaderboardRank",
       Make<Ranked::LeaderboardRank>(),
       {"Entries", "RankIndex", "RankBoundary"}},
      {"Leaderboards.Ranked.GetRankedLeaderboardResponse",
       Make<Ranked::GetRankedLeaderboardResponse>(),
       {"Ranks"}},
      {"Leaderboards.Ranked.GetRanksListResponse",
       Make<Ranked::GetRanksListResponse>(),
       {"Ranks", "OwnScore"}},
      {"Leaderboards.Ranked.RankedLeaderboardNotReady",
       Make<Ranked::RankedLeaderboardNotReady>(),
       {"message"}},
      {"Leaderboards.Friend.GetFriendLeaderboard",
       Make<Friend::GetFriendLeaderboard>(),
       {"LeaderboardKey", "UserBuffer", "Ascending"}},
      {"GeoIP.GeoLocation.GetRegionInformation",
       Make<GeoIP::GeoLocation::GetRegionInformation>(),
       {"LanguageCode"}},
      {"GeoIP.GeoLocation.GetRegionInformationResponse",
       Make<GeoIP::GeoLocation::GetRegionInformationResponse>(),
       {"CountryIsoCode", "CountryLocalisedName", "ContinentIsoCode", "ContinentLocalisedName"}},
      {"GenericConfiguration.Core.GetGenericConfiguration",
       Make<GenericConfiguration::Core::GetGenericConfiguration>(),
       {}},
      {"GenericConfiguration.Core.GetGenericConfigurationResponse",
       Make<GenericConfiguration::Core::GetGenericConfigurationResponse>(),
       {"Elements"}},
      {"Facebook.SignIn.ConnectFacebook",
       Make<Facebook::SignIn::ConnectFacebook>(),
       {"UserId", "AccessToken"}},
      {"Facebook.SignIn.ConnectFacebookResponse",
       Make<Facebook::SignIn::ConnectFacebookResponse>(),
       {"NewAccessToken", "DisplayName", "ExistingIdentifier"}},
      {"Facebook.SignIn.FacebookRequiresLogin",
       Make<Facebook::SignIn::FacebookRequiresLogin>(),
       {"message"}},
      {"Facebook.SignIn.DisconnectFacebook",
       Make<Facebook::SignIn::DisconnectFacebook>(),
       {"UserId"}},
      {"Facebook.Friends.GetFacebookFriends",
       Make<Facebook::Friends::GetFacebookFriends>(),
       {"UserId"}},
      {"Facebook.Friends.GetFacebookFriendsResponse",
       Make<Facebook::Friends::GetFacebookFriendsResponse>(),
       {"Friends"}},
      {"Bulletin.Core.Bulletin",
       Make<Bulletin::Core::Bulletin>(),
       {"UniqueIdentifier", "Identifier", "Priority"}},
      {"Bulletin.Core.UserBulletin",
       Make<Bulletin::Core::UserBulletin>(),
       {"UniqueIdentifier", "Identifier", "Priority", "TargetUserIdentifier",
        "SourceUserIdentifier", "RequestedReceipt", "SentTimestamp"}},
      {"Bulletin.Core.ReceiptBulletin",
       Make<Bulletin::Core::ReceiptBulletin>(),
       {"UniqueIdentifier", "Identifier", "Priority", "TargetUserIdentifier",
        "SourceUserIdentifier", "RequestedReceipt", "SentTimestamp", "ReceivedTimestamp",
        "OriginalBulletin"}},
      {"Bulletin.Core.GlobalBulletin",
       Make<Bulletin::Core::GlobalBulletin>(),
       {"UniqueIdentifier", "Identifier", "Priority", "StartTimestamp", "EndTimestamp"}},
      {"Bulletin.Core.GetActiveBulletins",
       Make<Bulletin::Core::GetActiveBulletins>(),
       {"DebugTimeOffset", "LocalTimeOffset"}},
      {"Bulletin.Core.GetDebugBulletins",
       Make<Bulletin::Core::GetDebugBulletins>(),
       {"DebugDocumentName"}},
      {"Bulletin.Core.MarkBulletinsAsRead",
       Make<Bulletin::Core::MarkBulletinsAsRead>(),
       {"UniqueIdentifiers", "Identifiers"}},
      {"Bulletin.Core.GetActiveBulletinsResponse",
       Make<Bulletin::Core::GetActiveBulletinsResponse>(),
       {"Bulletins"}},
      {"AdPriority.AdPriority.AdSectorMetaData",
       Make<AdPriority::AdPriority::AdSectorMetaData>(),
       {"sectorType", "impressionsCap", "impressionsCooldown", "gracePeriod", "deviceBlacklist",
        "minVersion", "versionBlacklist", "additionalMisc"}},
      {"AdPriority.AdPriority.AdSector",
       Make<AdPriority::AdPriority::AdSector>(),
       {"Name", "_providers", "metaData"}},
      {"AdPriority.AdPriority.ProviderTier",
       Make<AdPriority::AdPriority::ProviderTier>(),
       {"provider", "tier"}},
      {"AdPriority.AdPriority.GetAdPriority",
       Make<AdPriority::AdPriority::GetAdPriority>(),
       {"Platform", "DataVersion", "UseVoidResponses"}},
      {"AdPriority.AdPriority.GetAdPriorityResponse",
       Make<AdPriority::AdPriority::GetAdPriorityResponse>(),
       {"DataVersion", "AllProviders", "Sectors", "VideoReward", "AdFlags", "ProviderTiers"}},
  };
  return shapes;
}

TEST(ServiceMessagesTest, EveryClassWritesItsNameFirstThenItsMembersInOrderAndReadsBackEqual) {
  for (const Shape& shape : Shapes()) {
    // Names the class in the failure message, since the checks below share the same lines for the
    // whole table.
    SCOPED_TRACE(shape.name);
    std::shared_ptr<DuskNetSerialisable> made = shape.make();
    const std::string text = made->Serialise();
    // The class name has to come first. For SimpleSignIn the full list is "$classname",
    // "Identifier", "IsFirstUseOfIdentifier".
    std::vector<std::string> expected = {"$classname"};
    expected.insert(expected.end(), shape.members.begin(), shape.members.end());
    // Comparing whole lists catches a missing, an extra and a misplaced member alike.
    EXPECT_EQ(Keys(text), expected);
    JsonValue root = WireJson::Parse(text);
    const JsonMap& map = *root.Get<JsonMap>();
    // The written name is what the factory is asked for below, so the prefix and the dots must
    // match exactly.
    EXPECT_EQ(*map.Find("$classname")->Get<std::string>(), "DuskNetClient." + shape.name);
    // A second instance is used, so that the values have to come from the parsed text and not from
    // the object that wrote it.
    std::shared_ptr<DuskNetSerialisable> read = shape.make();
    read->Deserialise(map);
    // Writing again and comparing the texts covers the members of every class without needing an
    // equality operator for each. These objects hold their defaults, so values set by hand are
    // left to the next test.
    EXPECT_EQ(read->Serialise(), text);
    // Requests are only written; every other class comes from the factory.
    const bool request = dynamic_cast<DuskNetRequest*>(made.get()) != nullptr;
    // Both sides are truth values: a request must give no object, and anything else must give one.
    // A reply class that was left out of the factory fails here by name.
    EXPECT_EQ(DuskNetObjectCreator::CreateObject("DuskNetClient." + shape.name) == nullptr,
              request);
  }
}

// Uses values other than the defaults, so a member that is written but not read, or stored in the
// wrong field, shows up.
TEST(ServiceMessagesTest, ValuesReadBackFieldEqual) {
  Session::Simple::SimpleSignInResponse answer;
  answer.SessionId = "s";
  answer.SessionHandler = "h";
  answer.NewIdentifier = "n";
  EXPECT_EQ(
      Keys(answer.Serialise()),
      (std::vector<std::string>{"$classname", "SessionId", "SessionHandler", "NewIdentifier"}));
  Session::Simple::SimpleSignInResponse back;
  // The parsed value is a temporary that lives until the end of this statement, long enough for
  // Deserialise to read from the map inside it. Keeping the map pointer for a later statement
  // would leave it dangling.
  back.Deserialise(*WireJson::Parse(answer.Serialise()).Get<JsonMap>());
  EXPECT_EQ(back.SessionId, "s");
  EXPECT_EQ(back.SessionHandler, "h");
  EXPECT_EQ(back.NewIdentifier, "n");
  // An identifier given to the constructor alone does not count as a first use; the caller has to
  // say so.
  EXPECT_FALSE(Session::Simple::SimpleSignIn("id").IsFirstUseOfIdentifier);

  // The original bulletin is held through a base pointer. Its own "$classname" is written with it,
  // and this lets the reader build a GlobalBulletin again instead of a plain Bulletin.
  Bulletin::Core::ReceiptBulletin receipt;
  auto global = std::make_shared<Bulletin::Core::GlobalBulletin>();
  global->StartTimestamp = 7;
  global->Identifier = "g";
  receipt.OriginalBulletin = global;
  receipt.ReceivedTimestamp = 9;
  Bulletin::Core::ReceiptBulletin readReceipt;
  readReceipt.Deserialise(*WireJson::Parse(receipt.Serialise()).Get<JsonMap>());
  // The cast gives null if the nested object came back as another class, and the assertion after
  // it stops the test before the pointer is used.
  auto original =
      std::dynamic_pointer_cast<Bulletin::Core::GlobalBulletin>(readReceipt.OriginalBulletin);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->StartTimestamp, 7);
  EXPECT_EQ(original->Identifier, "g");
  // The outer object's own member must survive next to the nested one, which has timestamps of its
  // own.
  EXPECT_EQ(readReceipt.ReceivedTimestamp, 9);

  PushNotifications::PushNotifier::RegisterDeviceAnonymous device(
      "d", "en", PushNotifications::PushNotifier::PushNotificationPlatform::GoogleCloud);
  // The constructor takes an enum value, but the member holds its name as text, and the text is
  // what goes out.
  EXPECT_EQ(device.Platform, "GoogleCloud");
  // The space after the colon belongs to the written form, so the search text includes it.
  EXPECT_NE(device.Serialise().find("\"Platform\": \"GoogleCloud\""), std::string::npos);
}

TEST(ServiceMessagesTest, ArraysReadElementsByTheirOwnRules) {
  Leaderboards::Ranked::GetRanksListResponse ranks;
  // An element that is not a whole number becomes 0: 4.5 is neither rounded nor cut to 4. It keeps
  // its place, so 7 is still at index 2.
  ranks.Deserialise(*WireJson::Parse(R"({"Ranks": [3, 4.5, 7]})").Get<JsonMap>());
  EXPECT_EQ(ranks.Ranks, (std::vector<int32_t>{3, 0, 7}));

  // An unknown class stays in place as nothing; a subclass is taken; another class fails.
  Bulletin::Core::GetActiveBulletinsResponse bulletins;
  bulletins.Deserialise(*WireJson::Parse(
                             R"({"Bulletins": [{"$classname": "DuskNetClient.Nope"},
                                 {"$classname": "DuskNetClient.Bulletin.Core.UserBulletin"}]})")
                             .Get<JsonMap>());
  // Checked before the elements are touched. A size of 1 would mean that the unknown class had
  // been removed and the following bulletin had moved up.
  ASSERT_EQ(bulletins.Bulletins->size(), 2u);
  // Readers of the list must expect null entries, as a server may send classes that this client
  // does not know.
  EXPECT_EQ((*bulletins.Bulletins)[0], nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<Bulletin::Core::UserBulletin>((*bulletins.Bulletins)[1]),
            nullptr);
  // This class is known to the factory but is not a bulletin, so the array refuses it with an
  // exception. That differs from an unknown name, which only leaves a gap.
  EXPECT_THROW(bulletins.Deserialise(*WireJson::Parse(
                                          R"({"Bulletins": [{"$classname":
                                          "DuskNetClient.AdPriority.AdPriority.ProviderTier"}]})")
                                          .Get<JsonMap>()),
               DuskNetException);
  Gorble::LoadBalancing::GetServerListResponse none;
  // With no members at all, an array reads as absent and a number as 0, and nothing is thrown.
  none.Deserialise(JsonMap());
  EXPECT_EQ(none.serverList, std::nullopt);
  EXPECT_EQ(none.dateTime, 0);
}

TEST(ServiceMessagesTest, TheAdvertListKeepsMadeDefaultsApartFromReadOnes) {
  // An object made in code starts with version -1 and with lists that exist but are empty.
  AdPriority::AdPriority::GetAdPriorityResponse made;
  EXPECT_EQ(made.DataVersion, -1);
  ASSERT_TRUE(made.AllProviders);
  EXPECT_TRUE(made.AllProviders->empty());
  ASSERT_TRUE(made.Sectors);
  AdPriority::AdPriority::GetAdPriorityResponse read;
  // Only one member is present. Reading does not keep the constructor's values for the others: the
  // version goes from -1 to 0, and the lists go from empty to absent.
  read.Deserialise(*WireJson::Parse(R"({"VideoReward": 2})").Get<JsonMap>());
  EXPECT_EQ(read.DataVersion, 0);
  EXPECT_EQ(read.AllProviders, std::nullopt);
  EXPECT_EQ(read.Sectors, std::nullopt);
  // With no tier list at all, a provider falls back to tier 1, so callers need not check for the
  // list first.
  EXPECT_EQ(read.GetProviderTier("Any"), 1);
  AdPriority::AdPriority::GetAdPriority request("GooglePlay");
  EXPECT_EQ(request.DataVersion, -1);
  // The request asks for void responses unless the caller changes it, and starts from the same
  // version of -1 as a made response.
  EXPECT_EQ(request.UseVoidResponses, 1);

  // Read into the same object as before. The lists hold a null entry and a tier without a provider
  // name, so the lookups below have to step over both.
  read.Deserialise(*WireJson::Parse(R"({"ProviderTiers": [null,
      {"$classname": "DuskNetClient.AdPriority.AdPriority.ProviderTier", "tier": 4},
      {"$classname": "DuskNetClient.AdPriority.AdPriority.ProviderTier", "provider": "Vungle",
       "tier": 3}],
      "Sectors": [null, {"$classname": "DuskNetClient.AdPriority.AdPriority.AdSector",
       "Name": "Menu", "_providers": ["A", null, "b"]}]})")
                        .Get<JsonMap>());
  // The null and the nameless entry with tier 4 are passed over, and "Vungle" matches in spite of
  // the different case, giving 3.
  EXPECT_EQ(read.GetProviderTier("vUNGLE"), 3);
  // A list that lacks the provider gives the same tier 1 as no list at all.
  EXPECT_EQ(read.GetProviderTier("Unity"), 1);
  // Sector names are compared without regard to case too, and the leading null is skipped.
  auto sector = read.GetSector("MENU");
  ASSERT_NE(sector, nullptr);
  // The priority is the position in the list, where a null still takes up a place: in "A", null,
  // "b" the match is at index 2, not 1.
  EXPECT_EQ(sector->GetPriority("B"), 2);
  // -1 stands for a provider that is not in the list, since 0 is the position of the first.
  EXPECT_EQ(sector->GetPriority("none"), -1);
  EXPECT_EQ(sector->GetProvider(0), "A");
  // Index 1 lies inside the list but holds null. It gives the same empty answer as the indexes 3
  // and -1 outside it, so a caller cannot tell the two apart.
  EXPECT_EQ(sector->GetProvider(1), std::nullopt);
  EXPECT_EQ(sector->GetProvider(3), std::nullopt);
  EXPECT_EQ(sector->GetProvider(-1), std::nullopt);
  EXPECT_EQ(read.GetSector("Other"), nullptr);
  // A sector that was just made has no provider to give, and asking for the first one must not
  // fail.
  EXPECT_EQ(AdPriority::AdPriority::AdSector().GetProvider(0), std::nullopt);
}

TEST(ServiceMessagesTest, PluginTagsComeFromTheMiscTextsPluginTagsObjectOnly) {
  using Tags = AdPriority::AdPriority::AdSectorMetaData::PluginTags;
  // Each row pairs a misc text with the tags expected from it. Text that is not JSON, a root that
  // is not an object, and a "PluginTags" member that is missing or not an object all give an empty
  // result and no exception. In the last row the tag whose value is a number keeps its name but
  // has no value.
  const struct {
    std::optional<std::string> misc;
    Tags tags;
  } cases[] = {
      {std::nullopt, {}},
      {"", {}},
      {"not json", {}},
      {R"([1, 2])", {}},
      {R"({"Other": {}})", {}},
      {R"({"PluginTags": "text"})", {}},
      {R"({"PluginTags": {"Admob": "x", "Odd": 5}})", {{"Admob", "x"}, {"Odd", std::nullopt}}},
  };
  for (const auto& c : cases) {
    AdPriority::AdPriority::AdSectorMetaData meta;
    // The misc text is itself JSON held inside a string member, so it is parsed separately from
    // the message, when the tags are asked for.
    meta.additionalMisc = c.misc;
    // A row without any text prints as "(none)", so that a failure can still be traced to it.
    EXPECT_EQ(meta.ParsePluginTags(), c.tags) << c.misc.value_or("(none)");
  }
  AdPriority::AdPriority::AdSectorMetaData meta;
  meta.additionalMisc = R"({"PluginTags": {"Admob": "x"}})";
  EXPECT_EQ(meta.ParsePluginTag("Admob"), "x");
  // Tag names must match in case, unlike the provider and sector names of the advert list.
  EXPECT_EQ(meta.ParsePluginTag("admob"), std::nullopt);
}

TEST(ServiceMessagesTest, TheFactoryKnowsEveryWireNameAndNoRequest) {
  // Names are given without their common prefix. The store and cart classes have no row in Shapes,
  // so here only their creation is checked, not their members.
  const char* names[] = {
      "DuskNetError",
      "DuskNetSession",
      "SessionAuthenticationError",
      "VoidResponse",
      "AdPriority.AdPriority.AdSector",
      "AdPriority.AdPriority.AdSectorMetaData",
      "AdPriority.AdPriority.GetAdPriorityResponse",
      "AdPriority.AdPriority.ProviderTier",
      "Bulletin.Core.Bulletin",
      "Bulletin.Core.GetActiveBulletinsResponse",
      "Bulletin.Core.GlobalBulletin",
      "Bulletin.Core.ReceiptBulletin",
      "Bulletin.Core.UserBulletin",
      "Facebook.Friends.GetFacebookFriendsResponse",
      "Facebook.SignIn.ConnectFacebookResponse",
      "Facebook.SignIn.FacebookRequiresLogin",
      "GenericConfiguration.Core.GetGenericConfigurationResponse",
      "GeoIP.GeoLocation.GetRegionInformationResponse",
      "Gorble.LoadBalancing.GetServerListResponse",
      "Leaderboards.Ranked.GetRankedLeaderboardResponse",
      "Leaderboards.Ranked.GetRanksListResponse",
      "Leaderboards.Ranked.LeaderboardRank",
      "Leaderboards.Ranked.RankedLeaderboardNotReady",
      "Leaderboards.Standard.GetLeaderboardResponse",
      "Leaderboards.Standard.LeaderboardEntry",
      "Localisation.Core.GetLocalisedStringsResponse",
      "NonSocialNetwork.SignIn.ConnectNonSocialResponse",
      "NonSocialNetwork.SignIn.UserNameAlreadyExists",
      "PelkCartRally.StoreItems.AchievementCostPackage",
      "PelkCartRally.StoreItems.AllUpgrades",
      "PelkCartRally.StoreItems.BasicStoreItem",
      "PelkCartRally.StoreItems.Battery",
      "PelkCartRally.StoreItems.CharacterRewardPackage",
      "PelkCartRally.StoreItems.CoinPackage",
      "PelkCartRally.StoreItems.GenericUpgradesItem",
      "PelkCartRally.StoreItems.GoldMagnetUpgrade",
      "PelkCartRally.StoreItems.GoldRewardPackage",
      "PelkCartRally.StoreItems.GoldSacksUpgrade",
      "PelkCartRally.StoreItems.Helmet",
      "PelkCartRally.StoreItems.HelmetUpgrade",
      "PelkCartRally.StoreItems.HolyGrailRewardPackage",
      "PelkCartRally.StoreItems.IronRammerUpgrade",
      "PelkCartRally.StoreItems.JumpWheelsUpgrade",
      "PelkCartRally.StoreItems.LeveledUpgrade",
      "PelkCartRally.StoreItems.McTrollT1",
      "PelkCartRally.StoreItems.McTrollT1Upgrade",
      "PelkCartRally.StoreItems.MysteryBox",
      "PelkCartRally.StoreItems.PhilosophersStoneRewardPackage",
      "PelkCartRally.StoreItems.StartRocket",
      "PelkCartRally.StoreItems.SuperStartRocket",
      "PelkCartRally.StoreItems.SurfboardUpgrade",
      "PelkCartRally.StoreItems.TrollCopter",
      "PelkCartRally.StoreItems.TrollCopterUpgrade",
      "PelkCartRally.StoreItems.TrollJuiceUpgrade",
      "PelkCartRally.StoreItems.TrolleyAccessory",
      "PelkCartRally.StoreItems.TrolleyBody",
      "PelkCartRally.StoreItems.TrolleyPart",
      "PelkCartRally.StoreItems.TrolleyRear",
      "PelkCartRally.StoreItems.TrolleyWheels",
      "PelkCartRally.StoreItems.WorldRewardPackage",
      "PelkCartRally.Waterfall.GetWaterfallResponse",
      "PushNotifications.Scheduled.ScheduledNotification",
      "Session.Simple.SimpleSignInResponse",
      "StaticDataAPI.Core.GetStaticDataResponse",
      "StaticDataAPI.Core.GetStaticDataTimeStampResponse",
      "StaticDataAPI.Core.GetStaticDocumentResponse",
      "Store.Cache.GetStoreDataVersionResponse",
      "Store.Client.ClientStoreContainer",
      "Store.Core.ClientStoreItem",
      "Store.Core.GetStoreFrontsResponse",
      "Store.Core.InAppPurchaseCost",
      "Store.Core.PurchaseFailed",
      "Store.Core.StoreCostPackage",
      "Store.Core.StoreFront",
      "Store.Core.StoreItem",
      "Store.Core.StoreRewardPackage",
      "Store.FlashSales.BannerInformation",
      "Store.FlashSales.FlashSale",
      "Store.FlashSales.FlashSaleGroup",
      "Store.FlashSales.FlashSalesRestriction",
      "Store.FlashSales.GetFlashSalesResponse",
      "Store.FlashSales.NotificationInformation",
      "Store.RewardCode.NoSuchRewardCode",
      "Store.RewardCode.RedeemRewardCodeResponse",
      "UserAccount.Common.BasicSocialUserInformation",
  };
  // Has to be changed together with the list, so that a name lost or added by accident is noticed.
  EXPECT_EQ(std::size(names), 85u);
  for (const char* name : names) {
    auto object = DuskNetObjectCreator::CreateObject(std::string("DuskNetClient.") + name);
    // Stops at the first name that the factory does not know, because the next check reads through
    // the pointer.
    ASSERT_NE(object, nullptr) << name;
    // Requests only travel from the client to the server, so a class that turned into one would
    // not belong in this list.
    EXPECT_EQ(dynamic_cast<DuskNetRequest*>(object.get()), nullptr) << name;
  }
}

}  // namespace
