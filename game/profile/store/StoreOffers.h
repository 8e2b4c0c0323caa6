/*
 * Describes the messages for redeeming a code and for fetching, buying and witnessing flash sales,
 * as plain data with almost no behaviour. A sales reply nests groups, each group its sales, and
 * each sale its restrictions, costs and rewards; a purchase or witness request then points back to
 * one sale by group id and sale id. Optional fields tell an absent value from an empty one, and
 * nothing here checks ranges or references.
 */
#pragma once
// Reward codes and flash sales. No part of the game sends these requests or uses the records;
// they stay readable and writable.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/online/wire/DuskNetRequest.h"
#include "game/profile/store/StoreCore.h"
#include "game/online/wire/StoreRecord.h"

namespace DuskNetClient::Store::RewardCode {

// Holds for this namespace only. It is undefined at the end because the next namespace sets
// another text, and a macro may not be redefined with different text while it still stands.
#define PELK_WIRE_AREA "Store.RewardCode"

class RedeemRewardCode : public StoreRecord<RedeemRewardCode, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(RedeemRewardCode)
  std::optional<std::string> RewardCode;
  PELK_MEMBERS(PELK_M(RewardCode))
};

// The items have the catalogue's own StoreItem type. The list may be unset, and its entries are
// pointers, so check both before use.
class RedeemRewardCodeResponse : public StoreRecord<RedeemRewardCodeResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(RedeemRewardCodeResponse)
  // In the reflective form.
  std::optional<std::vector<std::shared_ptr<Core::StoreItem>>> RewardItems;
  PELK_MEMBERS(PELK_M(RewardItems))
};

PELK_WIRE_KIND(NoSuchRewardCode, DuskNetError)

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Store::RewardCode

namespace DuskNetClient::Store::FlashSales {

#define PELK_WIRE_AREA "Store.FlashSales"

// ClientUserInfo starts as an empty map and not as an unset value, so a new request has the field
// present.
class GetFlashSales : public StoreRecord<GetFlashSales, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetFlashSales)
  std::optional<JsonMap> ClientUserInfo = JsonMap();
  PELK_MEMBERS(PELK_M(ClientUserInfo))
};

// Both ids are int32_t, so swapped arguments still compile: the group comes first, then the sale.
class PurchaseFlashSale : public StoreRecord<PurchaseFlashSale, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(PurchaseFlashSale)
  PurchaseFlashSale(int32_t lFlashSaleGroupId, int32_t lFlashSaleId)
      : FlashSaleGroupId(lFlashSaleGroupId), FlashSaleId(lFlashSaleId) {}
  int32_t FlashSaleGroupId = 0;
  int32_t FlashSaleId = 0;
  PELK_MEMBERS(PELK_M(FlashSaleGroupId), PELK_M(FlashSaleId))
};

// Takes the same pair as PurchaseFlashSale, in the same order.
class WitnessFlashSale : public StoreRecord<WitnessFlashSale, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(WitnessFlashSale)
  WitnessFlashSale(int32_t lFlashSaleGroupId, int32_t lFlashSaleId)
      : FlashSaleGroupId(lFlashSaleGroupId), FlashSaleId(lFlashSaleId) {}
  int32_t FlashSaleGroupId = 0;
  int32_t FlashSaleId = 0;
  PELK_MEMBERS(PELK_M(FlashSaleGroupId), PELK_M(FlashSaleId))
};

class NotificationInformation : public StoreRecord<NotificationInformation, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(NotificationInformation)
  std::optional<std::string> Title;
  std::optional<std::string> Message;
  std::optional<std::string> MediaURL;
  PELK_MEMBERS(PELK_M(Title), PELK_M(Message), PELK_M(MediaURL))
};

class BannerInformation : public StoreRecord<BannerInformation, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(BannerInformation)
  std::optional<std::string> Message;
  std::optional<std::string> MediaURL;
  PELK_MEMBERS(PELK_M(Message), PELK_M(MediaURL))
};

// Has no fields, and its test is true whatever the sale, so the restrictions in a sale's list hold
// nothing back through it.
class FlashSalesRestriction : public StoreRecord<FlashSalesRestriction, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(FlashSalesRestriction)
  PELK_MEMBERS()
  bool IsRestrictionRequirementMet() const { return true; }
};

// Costs and rewards are held by their base classes, so the kinds a store item uses, such as
// CoinPackage or GoldRewardPackage, fit here too. The member list at the end names every field in
// declaration order; a new field has to be added in both places.
class FlashSale : public StoreRecord<FlashSale, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(FlashSale)
  int32_t FlashSaleId = 0;
  bool SaleEnabled = false;
  std::optional<std::string> Name;
  int32_t OriginalItemId = 0;
  std::optional<std::string> OriginalItemDisplayName;
  int32_t Priority = 0;
  std::optional<std::vector<std::shared_ptr<FlashSalesRestriction>>> Restrictions;
  std::optional<std::vector<std::shared_ptr<Core::StoreCostPackage>>> Costs;
  std::optional<std::vector<std::shared_ptr<Core::StoreRewardPackage>>> Rewards;
  // Needs 64 bits: an int32_t of milliseconds runs out after about 25 days. These are raw epoch
  // values, unlike ReplacementMetaData's converted ticks, so convert them before comparing with
  // DuskNetTime::UtcNow().
  int64_t StartTime = 0;  // epoch milliseconds
  int64_t EndTime = 0;    // epoch milliseconds
  int32_t GraceTime = 0;
  int32_t RecurrenceTime = 0;
  int32_t RecurrenceTotal = 0;
  int32_t PurchaseTotal = 0;
  bool MissedNotification = false;
  int32_t DisplayNotificationDialogMaxTimes = 0;
  int32_t ClientDelay = 0;
  // Absent when the text holds a record of another class.
  std::shared_ptr<NotificationInformation> DialogInfo;
  // A null pointer stands for no banner.
  std::shared_ptr<BannerInformation> BannerInfo;
  PELK_MEMBERS(PELK_M(FlashSaleId), PELK_M(SaleEnabled), PELK_M(Name), PELK_M(OriginalItemId),
               PELK_M(OriginalItemDisplayName), PELK_M(Priority), PELK_M(Restrictions),
               PELK_M(Costs), PELK_M(Rewards), PELK_M(StartTime), PELK_M(EndTime),
               PELK_M(GraceTime), PELK_M(RecurrenceTime), PELK_M(RecurrenceTotal),
               PELK_M(PurchaseTotal), PELK_M(MissedNotification),
               PELK_M(DisplayNotificationDialogMaxTimes), PELK_M(ClientDelay), PELK_M(DialogInfo),
               PELK_M(BannerInfo))
};

// A FlashSale does not hold its group's id. Code that walks Sales has to keep FlashSaleGroupId
// from here to build a purchase or witness request.
class FlashSaleGroup : public StoreRecord<FlashSaleGroup, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(FlashSaleGroup)
  int32_t FlashSaleGroupId = 0;
  int32_t Priority = 0;
  std::optional<std::string> Name;
  std::optional<std::vector<std::shared_ptr<FlashSale>>> Sales;
  PELK_MEMBERS(PELK_M(FlashSaleGroupId), PELK_M(Priority), PELK_M(Name), PELK_M(Sales))
};

class GetFlashSalesResponse : public StoreRecord<GetFlashSalesResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetFlashSalesResponse)
  std::optional<std::vector<std::shared_ptr<FlashSaleGroup>>> FlashSaleGroups;
  PELK_MEMBERS(PELK_M(FlashSaleGroups))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Store::FlashSales
