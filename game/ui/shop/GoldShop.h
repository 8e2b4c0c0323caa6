#pragma once
// The gold tab: the catalogue's enabled gold packs, priced in real money,
// with the time-limited discount pack marked on sale. While the discount
// stands, a watch looks once a second for its end and then rescans the
// catalogue and builds the list again, the replaced pack back in place.

#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/ui/lists/ListItems.h"
#include "game/ui/shop/PurchaseMenuBase.h"

class GoldShop : public PurchaseMenuBase<GoldShop> {
 public:
  void Awake() override;
  std::string MenuName() const override;
  void OnBackPressed() override;
  void InitMenu() override;
  // Stops the build and every watch; the gold label keeps refreshing.
  void OnDisable() override;

  engine::Routine _DelayedInit();
  engine::Routine _Tick();
  void AddNonProgress(const std::shared_ptr<StoreFrontManager::StoreItem>& lStoreItem);
  // A gold row's buy button.
  void ItemPurchase(GoldListItem& lItem);

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_LoadingIndicator;
};
