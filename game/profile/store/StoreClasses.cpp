/*
 * Registers the store's wire classes with the object factory and builds display texts for store
 * items. Localisation keys are a fixed prefix, in most cases followed by a lower-cased name from
 * the item's data, while sprite names keep the case of their id. The getters change nothing and
 * build a new string on each call.
 */
#include "game/profile/store/StoreClasses.h"

#include "game/online/wire/DuskNetObjectCreator.h"

// Must come before the class list, whose names are unqualified; it also lets the definitions below
// name their classes without a namespace.
PELK_USING_STORE_AREAS;

// Requests are only ever written; the factory never makes them.
#define PELK_NOT_MADE(Class)
// X(StoreFront) becomes a registration, while R(GetStoreFronts) expands to nothing.
PELK_STORE_CLASSES(DUSKNET_REGISTER, PELK_NOT_MADE)
#undef PELK_NOT_MADE

std::string StoreItem::GetHeaderTextForCollapsedItem(const StoreItem& storeItem) {
  // An item numbered 12 without a name gives "StoreItem '' (#12)".
  return "StoreItem '" + storeItem.Name.value_or(std::string()) + "' (#" +
         std::to_string(storeItem.ItemId) + ")";
}

std::string StoreFront::GetHeaderTextForCollapsedItem(const StoreFront& storeFront) {
  return "StoreFront '" + storeFront.Name.value_or(std::string()) + "' (#" +
         std::to_string(storeFront.StoreFrontId) + ")";
}

namespace {

using StoreWire::AsciiLower;

std::string Icon(const std::optional<std::string>& spriteId) {
  // Without a sprite id the result is the bare prefix "Icon_".
  return "Icon_" + spriteId.value_or(std::string());
}

}  // namespace

std::string GenericUpgradesItem::GetNameLocalizationKey() const {
  return "upgrade_name_" + AsciiLower(NameKey);
}
std::string GenericUpgradesItem::GetDescriptionLocalizationKey() const {
  return "upgrade_desc_" + AsciiLower(DescriptionKey);
}
std::string GenericUpgradesItem::GetSpriteName() const {
  return Icon(SpriteID);
}

std::string GoldRewardPackage::GetNameLocalizationKey() const {
  // One key for every gold package, whatever its amount.
  return "buy_gold_amount";
}
std::string GoldRewardPackage::GetSpriteName() const {
  return Icon(SpriteID);
}

std::string CharacterRewardPackage::GetNameLocalizationKey() const {
  // Name and description both derive from Character; only the prefix differs.
  return "upgrade_name_character_" + AsciiLower(Character);
}
std::string CharacterRewardPackage::GetDescriptionLocalizationKey() const {
  return "upgrade_desc_character_" + AsciiLower(Character);
}

std::string TrolleyPart::GetDescriptionLocalizationKey() const {
  return "upgrade_desc_visual_" + AsciiLower(DescriptionKey);
}
std::string TrolleyPart::GetNameLocalizationKey() const {
  return "upgrade_name_visual_" + AsciiLower(NameKey);
}

std::string WorldRewardPackage::GetNameLocalizationKey() const {
  // A NameKey of "Desert" gives "upgrade_name_enable_scene_desert".
  return "upgrade_name_enable_scene_" + AsciiLower(NameKey);
}
std::string WorldRewardPackage::GetDescriptionLocalizationKey() const {
  return "upgrade_desc_enable_scene_" + AsciiLower(DescriptionKey);
}
std::string WorldRewardPackage::GetSpriteName() const {
  return Icon(SpriteID);
}
