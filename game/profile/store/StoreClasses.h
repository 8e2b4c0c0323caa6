#pragma once
// Every store wire class, for the factory and for whoever needs to walk them all. Names are
// unqualified: use them with the store's area namespaces in scope (PELK_USING_STORE_AREAS).
// X takes a class the factory makes, R a request, which it never makes.

#include "game/profile/store/StoreCore.h"
#include "game/profile/store/StoreItems.h"
#include "game/profile/store/StoreOffers.h"

#define PELK_USING_STORE_AREAS                              \
  using namespace DuskNetClient::Store::Core;               \
  using namespace DuskNetClient::Store::Client;             \
  using namespace DuskNetClient::Store::Cache;              \
  using namespace DuskNetClient::Store::RewardCode;         \
  using namespace DuskNetClient::Store::FlashSales;         \
  using namespace DuskNetClient::PelkCartRally::StoreItems; \
  using namespace DuskNetClient::PelkCartRally::Waterfall

// clang-format off
#define PELK_STORE_CLASSES(X, R)                                                                   \
  X(StoreCostPackage)                                                                              \
  X(StoreRewardPackage) X(InAppPurchaseCost) X(ClientStoreItem) X(StoreItem) X(StoreFront)         \
      R(GetStoreFronts) X(GetStoreFrontsResponse) R(PurchaseStoreItem) X(PurchaseFailed)           \
          X(ClientStoreContainer) R(GetStoreDataVersion) X(GetStoreDataVersionResponse)            \
              R(RedeemRewardCode) X(RedeemRewardCodeResponse) X(NoSuchRewardCode) R(GetFlashSales) \
                  R(PurchaseFlashSale) R(WitnessFlashSale) X(GetFlashSalesResponse)                \
                      X(FlashSaleGroup) X(FlashSalesRestriction) X(FlashSale)                      \
                          X(NotificationInformation) X(BannerInformation) R(GetWaterfall)          \
                              X(GetWaterfallResponse) X(CoinPackage) X(AchievementCostPackage)     \
                                  X(BasicStoreItem) X(GenericUpgradesItem) X(GoldRewardPackage)    \
                                      X(LeveledUpgrade) X(AllUpgrades)                             \
                                          PELK_LEVELED_UPGRADE_KINDS(X) PELK_UTILITY_KINDS(X)      \
                                              X(CharacterRewardPackage) X(TrolleyPart)             \
                                                  PELK_TROLLEY_PART_KINDS(X) X(WorldRewardPackage)
// clang-format on
