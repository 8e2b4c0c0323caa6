#pragma once
// The popup of the one time-limited gold offer, the pack "Gold 130k Discount":
// its percentage off, the amount of gold, its price and a buy button. The
// main menu opens it, shows its time left and asks once a second whether the
// offer still stands. The offer's item and its parsed window are looked up
// once and kept for the rest of the program.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/ui/PopupBase.h"

class OfferPopup : public PopupBase<OfferPopup> {
 public:
  static constexpr std::string_view OFFER_ITEM_NAME = "Gold 130k Discount";

  // The registered popup; without one, the popup of the panel "OfferPopup" (through the UI
  // root, else the active object of that name), kept until one registers.
  static engine::Ref<OfferPopup> SafeInstance();
  static bool IsOfferAvailable();
  // The time left as the localised days, hours or minutes; empty while the offer is off.
  static std::string GetRemaining();
  // The registered popup is shown.
  static bool IsOpen();

  void Awake() override;
  void OnEnable() override;
  void Hide() override;
  // The buy button's handler.
  void BuyPressed();

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Label> m_ItemDetailLabel;
  engine::Ref<engine::Label> m_DiscountLabel;
  engine::Ref<engine::Label> m_PriceLabel;
  engine::Ref<engine::SceneObject> m_BuyButton;

  inline static engine::Ref<OfferPopup> m_TempInstance;
  inline static std::shared_ptr<StoreFrontManager::StoreItem> m_Item;
  inline static std::optional<StoreFrontManager::ReplacementMetaData> m_ReplacementData;
};
