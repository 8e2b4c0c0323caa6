// The video-reward ladder: the first start's copy of the shipped ladder, refreshes through the
// run controller's netter, and reads that stay inside each array.

#include "game/profile/WaterfallManager.h"

#include "game/profile/User.h"
#include "tests/game/online/client/FakeNetter.h"
#include "tests/game/profile/StoreTestSupport.h"

namespace {

using namespace store_test;
using DuskNetClient::PelkCartRally::Waterfall::GetWaterfall;
using DuskNetClient::PelkCartRally::Waterfall::GetWaterfallResponse;
using engine::LogType;
using Prize = WaterfallManager::WaterfallPrize;

constexpr std::string_view kKey = WaterfallManager::CACHED_WATERFALL_DATA_KEY;

// The arguments are the bare contents of the two lists, so a test can give them different lengths.
std::string LadderText(std::string_view types, std::string_view amounts) {
  return R"({"$classname": "DuskNetClient.PelkCartRally.Waterfall.GetWaterfallResponse", )"
         R"("EnableWaterfall": true, "ItemTypeId": [)" +
         std::string(types) + R"(], "ItemAmount": [)" + std::string(amounts) + "]}";
}

class WaterfallManagerTest : public BootedTest {
 protected:
  // With its own content directory a test sees only the ladder it ships itself. The single frame
  // lets the profile finish its start before the ladder is used.
  User& BootProfile(bool ownContent = false) {
    Boot(ownContent);
    User& user = engine->CreateObject("Profile").AddComponent<User>();
    Steps(1);
    return user;
  }
  // The file name carries the extension, while the resource is loaded by the name without it.
  void ShipLadder(std::string_view text) {
    WriteFile(Content() / "Resources" / "PreCached_Waterfall.json", text);
  }
  static std::string Stored(User& user) {
    std::string text;
    user.GetSetting(kKey, text);
    return text;
  }
};

// The shipped text is copied into the profile unchanged on first use. From then on the profile's
// copy wins, even if the content directory holds another ladder.
TEST_F(WaterfallManagerTest, TheFirstStartCopiesTheShippedLadderAndLaterStartsKeepIt) {
  User& user = BootProfile();
  // Ready even before anything is loaded, so this says nothing about whether steps exist.
  EXPECT_TRUE(WaterfallManager::WaterfallReady());
  WaterfallManager::LoadCached();
  auto shipped = engine::Resources::Load<engine::TextAsset>("PreCached_Waterfall");
  ASSERT_TRUE(shipped);
  const std::string shippedText = shipped->Text();
  EXPECT_EQ(Stored(user), shippedText);
  EXPECT_GE(WaterfallManager::GetWaterfallCount(), 8);
  EXPECT_EQ(WaterfallManager::GetWaterfallPrizeType(0), Prize::Coin);
  EXPECT_GT(WaterfallManager::GetWaterfallPrizeAmount(0), 0);

  // A later build's shipped ladder is not read once the profile holds one.
  ShipLadder(LadderText("32773", "1"));
  User& again = BootProfile(true);
  EXPECT_EQ(WaterfallManager::GetWaterfallCount(), 0) << "nothing loaded before LoadCached";
  WaterfallManager::LoadCached();
  EXPECT_EQ(Stored(again), shippedText);
  // The newly shipped ladder starts with 32773, so a coin here proves that the stored copy was
  // read.
  EXPECT_EQ(WaterfallManager::GetWaterfallPrizeType(0), Prize::Coin);
}

TEST_F(WaterfallManagerTest, WithoutAShippedLadderThereAreNoStepsAndNothingIsStored) {
  User& user = BootProfile(true);
  WaterfallManager::LoadCached();
  EXPECT_EQ(WaterfallManager::GetWaterfallCount(), 0);
  // The lookup needs a string it can write to; the temporary provides one that lives until the
  // statement ends.
  EXPECT_FALSE(user.GetSetting(kKey, *std::make_unique<std::string>()));
  EXPECT_EQ(CountLines(LogType::Error, "PreCached_Waterfall"), 1);
  EXPECT_TRUE(WaterfallManager::WaterfallReady());

  // A stored text that is not an object reads as no ladder.
  user.SetSetting(kKey, "[1, 2]");
  WaterfallManager::LoadCached();
  EXPECT_EQ(WaterfallManager::GetWaterfallCount(), 0);
}

// The number of steps follows the type list, here 4, while only 2 amounts exist. Each read checks
// its own list: step 2 still has a type but an amount of 0, and indexes -1 and 4 give no prize.
TEST_F(WaterfallManagerTest, ReadsStayInsideEachArray) {
  User& user = BootProfile(true);
  user.SetSetting(kKey, LadderText("32768, 32771, 327710, 32774", "500, 1"));
  WaterfallManager::LoadCached();
  ASSERT_EQ(WaterfallManager::GetWaterfallCount(), 4);
  struct Case {
    int index;
    Prize prize;
    int amount;
  } cases[] = {{-1, Prize::None, 0},   {0, Prize::Coin, 500},
               {1, Prize(32771), 1},   {2, Prize::Rocket, 0},  // past the shorter amount list
               {3, Prize::Battery, 0}, {4, Prize::None, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(WaterfallManager::GetWaterfallPrizeType(c.index), c.prize) << c.index;
    EXPECT_EQ(WaterfallManager::GetWaterfallPrizeAmount(c.index), c.amount) << c.index;
  }
  // 32771 is no prize kind: the rocket is 327710.
  const Prize named[] = {Prize::None,   Prize::Coin,        Prize::McTrollT1, Prize::Trollcopter,
                         Prize::Rocket, Prize::SuperRocket, Prize::Helmet,    Prize::Battery};
  for (Prize p : named) EXPECT_NE(static_cast<int32_t>(p), 32771);
  // A value without a name is passed through unchanged and printed as its digits.
  EXPECT_EQ(EnumToString(Prize(32771)), "32771");

  // An object without either list is a valid ladder with no steps.
  user.SetSetting(kKey, R"({"EnableWaterfall": true})");
  WaterfallManager::LoadCached();
  EXPECT_EQ(WaterfallManager::GetWaterfallCount(), 0);
  EXPECT_EQ(WaterfallManager::GetWaterfallPrizeType(0), Prize::None);
}

TEST_F(WaterfallManagerTest, ARefreshReplacesTheLadderOrLeavesItEmpty) {
  User& user = BootProfile(true);
  user.SetSetting(kKey, LadderText("32768, 32769", "100, 1"));
  WaterfallManager::LoadCached();

  // Without the run controller's netter nothing happens.
  WaterfallManager::GetWaterfallRewards();
  EXPECT_EQ(WaterfallManager::GetWaterfallCount(), 2);

  auto netter = FakeNetter::Make(*engine);
  RunControllerNetter::Set(netter);
  // The answer has to be scripted before the request goes out; it is delivered during the next
  // frame.
  netter->Reply<GetWaterfall>([] {
    auto ladder = std::make_shared<GetWaterfallResponse>();
    ladder->ItemTypeId = std::vector<int32_t>{32773, 32774, 32768};
    ladder->ItemAmount = std::vector<int32_t>{1, 2, 3000};
    return ladder;
  });
  // Until that frame has run, callers see a ladder with no steps and must cope with it.
  WaterfallManager::GetWaterfallRewards();
  EXPECT_EQ(WaterfallManager::GetWaterfallCount(), 0) << "emptied until the answer comes";
  Steps(1);
  EXPECT_EQ(WaterfallManager::GetWaterfallCount(), 3);
  EXPECT_EQ(WaterfallManager::GetWaterfallPrizeAmount(2), 3000);
  EXPECT_EQ(CountLines(LogType::Info, "Waterfall request response:"), 1);
  EXPECT_EQ(CountLines(LogType::Info, "No error, cast out the response."), 1);
  ASSERT_TRUE(netter->sent.back().options);
  EXPECT_TRUE(netter->sent.back().options->networkErrorAsDuskNetError);
  const std::string stored = Stored(user);
  // This type was absent from the ladder stored at the start, so finding it shows that the answer
  // was saved too.
  EXPECT_NE(stored.find("32773"), std::string::npos);

  // Failures leave no steps, though the profile keeps its copy.
  const std::pair<const char*, std::function<void()>> failures[] = {
      {"There was error: down",
       [&] { netter->Fail<GetWaterfall>(FakeNetter::Answer::NetworkError, "down"); }},
      {"There was error: refused",
       [&] { netter->Fail<GetWaterfall>(FakeNetter::Answer::ServerError, "refused"); }},
      {"There was error: ",
       [&] { netter->Reply<GetWaterfall>([] { return std::make_shared<DuskNetResponse>(); }); }}};
  for (const auto& [line, script] : failures) {
    // Cleared for each case, since the last case's short fragment would also match the lines of
    // the earlier ones.
    lines.clear();
    script();
    WaterfallManager::GetWaterfallRewards();
    Steps(1);
    EXPECT_EQ(CountLines(LogType::Info, line), 1) << line;
    EXPECT_EQ(WaterfallManager::GetWaterfallCount(), 0) << line;
    // A failed refresh empties only the ladder in memory, so the saved one is still there to load.
    EXPECT_EQ(Stored(user), stored) << line;
  }
  // The next start reads the stored ladder again.
  WaterfallManager::LoadCached();
  EXPECT_EQ(WaterfallManager::GetWaterfallCount(), 3);
}

}  // namespace
