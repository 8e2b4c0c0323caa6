// The shipped game scene's world and gold tabs and the ladder menu, built from the shipped
// catalogue and ladder: every item gets its row, the discount offer's tag holds, and every
// prize sprite the ladder asks for is in the UI atlas.

#include <gtest/gtest.h>

#include <string>

#include "engine/content/Resources.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIService.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/profile/User.h"
#include "game/profile/WaterfallManager.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/ui/UIController.h"
#include "game/ui/lists/ListItems.h"
#include "game/ui/lists/WideItemDisplay.h"
#include "game/ui/rewards/WaterfallMenu.h"
#include "game/ui/shop/CombinedShop.h"
#include "game/ui/shop/OfferPopup.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/support/RunFixture.h"

namespace {

using namespace flow_test;
using engine::LogType;

// Boots the real scene over a profile that is past the tutorial, then counts what the shop and the
// ladder built and compares it with what StoreFrontManager and WaterfallManager hold. Both sides
// come from the loaded data, so adding an item to the catalogue needs no new number here.
class ShippedRewardsTest : public FlowTest {
 protected:
  // The profile goes into the data directory before Boot(), so it is in place when the game
  // starts. The managers join the scene after it has loaded, and AudioManager::Instance() is used
  // only after two frames have run.
  void BootScene() {
    RunFixture::PutProfile(DataDir(), RunFixture::NoTutorialProfile());
    Boot();
    ASSERT_TRUE(engine->LoadScene("scene"));
    engine::SceneObject& managers = engine->CreateObject("Managers");
    managers.AddComponent<User>();
    managers.AddComponent<AudioManager>();
    managers.AddComponent<DAchievementManager>();
    managers.AddComponent<GameController>();
    Steps(2);
    AudioManager::Instance()->AndroidLoadFromResources();
    Steps(60);
  }

  // Returns -1 when the table is not found, which can't equal an Items() count of 0. Only direct
  // children holding both the Row component and its data count: five children, one of them without
  // data, give 4.
  template <class Row>
  static int Rows(const std::string& path) {
    engine::SceneObject* table = engine::UI::FindByPath("UI Root/" + path + "/List/Table");
    if (!table) return -1;
    int n = 0;
    for (int i = 0; i < table->GetTransform().ChildCount(); ++i) {
      Row* row = table->GetTransform().Child(i).Owner().template GetComponent<Row>();
      if (row && row->Data()) ++n;
    }
    return n;
  }
  // A missing front and an empty one both give 0, so the test also expects more than 0 before it
  // trusts an equal row count.
  static int Items(std::string_view front, bool enabledOnly) {
    auto items = StoreFrontManager::GetStoreFront(front);
    if (!items || !items->Items) return 0;
    int n = 0;
    for (const auto& item : *items->Items)
      if (item && (!enabledOnly || item->ItemEnabled)) ++n;
    return n;
  }
};

// Worlds must show every item, disabled ones too, while gold shows only the enabled ones, hence
// the different flag to Items().
TEST_F(ShippedRewardsTest, TheWorldAndGoldFrontsBuildEveryRowAndTheOfferTagHolds) {
  BootScene();
  CombinedShop* shop = engine::UI::FindByPath("UI Root/Shop")->GetComponent<CombinedShop>();
  ASSERT_TRUE(shop);
  shop->OverrideDefaultStore(CombinedShop::StoreOverride::World);
  shop->Show("MainMenu");
  Steps(90);
  EXPECT_GT(Items("Worlds", false), 0);
  EXPECT_EQ(Rows<WorldItem>("Shop/Worlds"), Items("Worlds", false));
  shop->SetStoreGold();
  Steps(90);
  EXPECT_GT(Items("Gold", true), 0);
  EXPECT_EQ(Rows<GoldListItem>("Shop/Gold"), Items("Gold", true));
  EXPECT_EQ(CountLines(LogType::Warning, "gets no row"), 0);

  auto offer = StoreFrontManager::FindItem(OfferPopup::OFFER_ITEM_NAME);
  ASSERT_TRUE(offer);
  auto meta = StoreFrontManager::GetReplacementMetaData(*offer);
  ASSERT_TRUE(meta) << offer->MetaTag.value_or("(no tag)");
  auto gold = StoreFrontManager::GetStoreFront("Gold");
  // The tag's ReplacementID is text naming a gold item by number. std::stoi throws on text that
  // doesn't start with a number, which also fails the test.
  EXPECT_TRUE(StoreFrontManager::FindItem(gold.get(), std::stoi(meta->ReplacementID)));
  EXPECT_FALSE(meta->Other.empty()) << "the percentage text";
}

TEST_F(ShippedRewardsTest, TheShippedLadderBuildsItsRowsWithSpritesTheAtlasHolds) {
  BootScene();
  // An empty ladder would make the size comparison and the loop below pass without checking
  // anything.
  ASSERT_GT(WaterfallManager::GetWaterfallCount(), 0);
  WaterfallMenu* menu = engine::UI::FindByPath("UI Root/Waterfall")->GetComponent<WaterfallMenu>();
  ASSERT_TRUE(menu);
  menu->Show("MainMenu");
  Steps(90);
  ASSERT_EQ(int(menu->m_WaterfallItems.size()), WaterfallManager::GetWaterfallCount());
  const auto atlas =
      engine::Resources::Load<engine::SpriteAtlas>(engine::SpriteAtlas::PathOf("UI"));
  ASSERT_TRUE(atlas);
  for (const auto& row : menu->m_WaterfallItems) {
    ASSERT_TRUE(row && row->m_IconSprite);
    // The name comes from the sprite of the built row, so this follows the row's own choice of
    // picture through to the atlas lookup.
    const std::string& name = row->m_IconSprite->SpriteName();
    EXPECT_TRUE(name.starts_with("Icon_")) << name;
    EXPECT_NE(atlas->Find(name), nullptr) << name;
  }
  // front() needs at least one row, which the count and size asserts above guarantee.
  EXPECT_TRUE(menu->m_WaterfallItems.front()->m_Enabled);
}

}  // namespace
