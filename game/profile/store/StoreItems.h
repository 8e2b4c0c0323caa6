#pragma once
// The game's own store items: the gold and achievement costs, and the reward packages that the
// shops sell and the profile keeps, with the text keys and icon under which menus show them.
// The model checks no values: a negative price or amount passes through unchanged.

#include <cstdint>
#include <optional>
#include <string>

#include "game/profile/store/StoreCore.h"
#include "game/online/wire/StoreRecord.h"

#define PELK_LEVELED_UPGRADE_KINDS(X)                                                 \
  X(SurfboardUpgrade)                                                                 \
  X(JumpWheelsUpgrade)                                                                \
  X(McTrollT1Upgrade) X(TrollCopterUpgrade) X(GoldMagnetUpgrade) X(TrollJuiceUpgrade) \
      X(GoldSacksUpgrade) X(IronRammerUpgrade) X(HelmetUpgrade)

// Utility and one-off items.
#define PELK_UTILITY_KINDS(X)                                            \
  X(MysteryBox)                                                          \
  X(McTrollT1)                                                           \
  X(TrollCopter) X(StartRocket) X(SuperStartRocket) X(Helmet) X(Battery) \
      X(PhilosophersStoneRewardPackage) X(HolyGrailRewardPackage)

#define PELK_TROLLEY_PART_KINDS(X) \
  X(TrolleyBody) X(TrolleyWheels) X(TrolleyRear) X(TrolleyAccessory)

namespace DuskNetClient::PelkCartRally::StoreItems {

#define PELK_WIRE_AREA "PelkCartRally.StoreItems"

// A price in gold.
class CoinPackage : public StoreRecord<CoinPackage, Store::Core::StoreCostPackage> {
 public:
  PELK_WIRE_CLASS(CoinPackage)
  int32_t Coins = 0;
  PELK_MEMBERS(PELK_M(Coins))
};

// Earned by the named achievement instead of bought.
class AchievementCostPackage
    : public StoreRecord<AchievementCostPackage, Store::Core::StoreCostPackage> {
 public:
  PELK_WIRE_CLASS(AchievementCostPackage)
  std::optional<std::string> Achievement;
  PELK_MEMBERS(PELK_M(Achievement))
};

// No text keys and no icon of its own; granting one fails.
class BasicStoreItem : public StoreRecord<BasicStoreItem, Store::Core::StoreRewardPackage> {
 public:
  PELK_WIRE_CLASS(BasicStoreItem)
  std::optional<std::string> SpriteID;
  std::optional<std::string> NameKey;
  std::optional<std::string> DescriptionKey;
  PELK_MEMBERS(PELK_M(SpriteID), PELK_M(NameKey), PELK_M(DescriptionKey))
};

class GenericUpgradesItem : public StoreRecord<GenericUpgradesItem, BasicStoreItem> {
 public:
  PELK_WIRE_CLASS(GenericUpgradesItem)
  // The count granted, or the strength of an upgrade level.
  double Value = 0;
  PELK_MEMBERS(PELK_M(Value))

  std::string GetNameLocalizationKey() const;
  std::string GetDescriptionLocalizationKey() const;
  std::string GetSpriteName() const;
};

class GoldRewardPackage : public StoreRecord<GoldRewardPackage, BasicStoreItem> {
 public:
  PELK_WIRE_CLASS(GoldRewardPackage)
  int32_t GoldAmount = 0;
  PELK_MEMBERS(PELK_M(GoldAmount))

  // "buy_gold_amount" whatever the NameKey; there is no description key.
  std::string GetNameLocalizationKey() const;
  std::string GetSpriteName() const;
};

// Kept in the profile under its bare class name.
class LeveledUpgrade : public StoreRecord<LeveledUpgrade, GenericUpgradesItem> {
 public:
  PELK_WIRE_CLASS(LeveledUpgrade)
  int32_t Level = 0;
  PELK_MEMBERS(PELK_M(Level))
};

PELK_WIRE_KIND(AllUpgrades, GenericUpgradesItem)

#define PELK_DECLARE_LEVELED(Class) PELK_WIRE_KIND(Class, LeveledUpgrade)
#define PELK_DECLARE_UTILITY(Class) PELK_WIRE_KIND(Class, GenericUpgradesItem)
PELK_LEVELED_UPGRADE_KINDS(PELK_DECLARE_LEVELED)
PELK_UTILITY_KINDS(PELK_DECLARE_UTILITY)
#undef PELK_DECLARE_LEVELED
#undef PELK_DECLARE_UTILITY

// No icon.
class CharacterRewardPackage : public StoreRecord<CharacterRewardPackage, BasicStoreItem> {
 public:
  PELK_WIRE_CLASS(CharacterRewardPackage)
  // The character key, or "all".
  std::optional<std::string> Character;
  PELK_MEMBERS(PELK_M(Character))

  std::string GetNameLocalizationKey() const;
  std::string GetDescriptionLocalizationKey() const;
};

// No icon; its kinds keep its key operations.
class TrolleyPart : public StoreRecord<TrolleyPart, BasicStoreItem> {
 public:
  PELK_WIRE_CLASS(TrolleyPart)
  std::optional<std::string> ID;
  PELK_MEMBERS(PELK_M(ID))

  virtual std::string GetDescriptionLocalizationKey() const;
  virtual std::string GetNameLocalizationKey() const;
};

#define PELK_DECLARE_PART(Class) PELK_WIRE_KIND(Class, TrolleyPart)
PELK_TROLLEY_PART_KINDS(PELK_DECLARE_PART)
#undef PELK_DECLARE_PART

// Its NameKey names a world, "all" for every one.
class WorldRewardPackage : public StoreRecord<WorldRewardPackage, BasicStoreItem> {
 public:
  PELK_WIRE_CLASS(WorldRewardPackage)
  PELK_MEMBERS()

  std::string GetNameLocalizationKey() const;
  std::string GetDescriptionLocalizationKey() const;
  std::string GetSpriteName() const;
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::PelkCartRally::StoreItems

namespace DuskNetClient::PelkCartRally::Waterfall {

#define PELK_WIRE_AREA "PelkCartRally.Waterfall"

// The request for the video-reward ladder.
PELK_WIRE_KIND(GetWaterfall, DuskNetRequest)

// The ladder; also its cached and shipped form. A step's kind is a WaterfallPrize value; an
// element that is not an integer reads as 0.
class GetWaterfallResponse : public StoreRecord<GetWaterfallResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetWaterfallResponse)
  bool EnableWaterfall = false;
  std::optional<std::vector<int32_t>> ItemTypeId;
  std::optional<std::vector<int32_t>> ItemAmount;
  PELK_MEMBERS(PELK_M(EnableWaterfall), PELK_M(ItemTypeId), PELK_M(ItemAmount))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::PelkCartRally::Waterfall
