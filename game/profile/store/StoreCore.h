#pragma once
// The store core: fronts, items, the cost and reward bases and the real-money cost; the client
// container; the catalogue's version messages.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/online/wire/DuskNetRequest.h"
#include "game/online/wire/StoreRecord.h"

namespace DuskNetClient::Store::Core {

#define PELK_WIRE_AREA "Store.Core"

// Base of every cost kind.
PELK_WIRE_KIND(StoreCostPackage, DuskNetObject)
// Base of every reward kind.
PELK_WIRE_KIND(StoreRewardPackage, DuskNetObject)

// A price in real money: the product id in each platform's store.
class InAppPurchaseCost : public StoreRecord<InAppPurchaseCost, StoreCostPackage> {
 public:
  PELK_WIRE_CLASS(InAppPurchaseCost)
  std::optional<std::string> iOS;
  std::optional<std::string> GooglePlay;
  std::optional<std::string> Amazon;
  bool IsNonConsumable = false;
  PELK_MEMBERS(PELK_M(iOS), PELK_M(GooglePlay), PELK_M(Amazon), PELK_M(IsNonConsumable))
};

class ClientStoreItem : public ReflectiveStoreRecord<ClientStoreItem, DuskNetClientSerialisable> {
 public:
  PELK_WIRE_CLASS(ClientStoreItem)
  int32_t ItemId = 0;
  std::optional<std::string> Name;
  PELK_MEMBERS(PELK_M(ItemId), PELK_M(Name))
};

class StoreItem : public ReflectiveStoreRecord<StoreItem, ClientStoreItem> {
 public:
  PELK_WIRE_CLASS(StoreItem)
  bool ItemEnabled = false;
  bool Consumable = false;
  // The first cost decides a purchase.
  std::optional<std::vector<std::shared_ptr<StoreCostPackage>>> Costs;
  std::optional<std::vector<std::shared_ptr<StoreCostPackage>>> CostsAlt;
  std::optional<std::vector<std::shared_ptr<StoreRewardPackage>>> Rewards;
  std::optional<std::string> MetaTag;
  bool IsDiscounted = false;
  float DiscountValue = 0;
  PELK_MEMBERS(PELK_M(ItemEnabled), PELK_M(Consumable), PELK_M(Costs), PELK_M(CostsAlt),
               PELK_M(Rewards), PELK_M(MetaTag), PELK_M(IsDiscounted), PELK_M(DiscountValue))

  // The line a data editor shows for a folded item.
  static std::string GetHeaderTextForCollapsedItem(const StoreItem& storeItem);
};

class StoreFront : public StoreRecord<StoreFront, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(StoreFront)
  int32_t StoreFrontId = 0;
  std::optional<std::string> Name;
  // In the reflective form.
  std::optional<std::vector<std::shared_ptr<StoreItem>>> Items;
  std::optional<std::string> MetaTag;
  PELK_MEMBERS(PELK_M(StoreFrontId), PELK_M(Name), PELK_M(Items), PELK_M(MetaTag))

  static std::string GetHeaderTextForCollapsedItem(const StoreFront& storeFront);
};

// The request for the catalogue.
class GetStoreFronts : public StoreRecord<GetStoreFronts, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetStoreFronts)
  bool ExcludeDoNotMigrate = false;
  PELK_MEMBERS(PELK_M(ExcludeDoNotMigrate))
};

// The catalogue; also its cached and shipped form. A front without "$classname" reads as an
// empty entry.
class GetStoreFrontsResponse : public StoreRecord<GetStoreFrontsResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetStoreFrontsResponse)
  std::optional<std::vector<std::shared_ptr<StoreFront>>> StoreFronts;
  PELK_MEMBERS(PELK_M(StoreFronts))
};

// Not sent by the game.
class PurchaseStoreItem : public StoreRecord<PurchaseStoreItem, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(PurchaseStoreItem)
  std::optional<std::string> StoreFrontName;
  std::optional<std::string> ItemName;
  PELK_MEMBERS(PELK_M(StoreFrontName), PELK_M(ItemName))
};

PELK_WIRE_KIND(PurchaseFailed, DuskNetError)

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Store::Core

namespace DuskNetClient::Store::Client {

#define PELK_WIRE_AREA "Store.Client"

// Unused by the game; readable and writable.
class ClientStoreContainer : public StoreRecord<ClientStoreContainer, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(ClientStoreContainer)
  std::optional<JsonMap> Items;
  // In the reflective form, each price carrying its "$classname": real-money costs
  // (InAppPurchaseCost) as well as store items.
  std::optional<std::vector<std::shared_ptr<DuskNetSerialisable>>> Prices;
  PELK_MEMBERS(PELK_M(Items), PELK_M(Prices))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Store::Client

namespace DuskNetClient::Store::Cache {

#define PELK_WIRE_AREA "Store.Cache"

// The request for the catalogue's version.
PELK_WIRE_KIND(GetStoreDataVersion, DuskNetRequest)

// Also the form of the shipped version file.
class GetStoreDataVersionResponse
    : public StoreRecord<GetStoreDataVersionResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetStoreDataVersionResponse)
  int32_t RevisionNumber = 0;
  int32_t CriticalVersion = 0;
  PELK_MEMBERS(PELK_M(RevisionNumber), PELK_M(CriticalVersion))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Store::Cache
