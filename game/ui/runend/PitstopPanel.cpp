/*
 * Looks for a catalogue item the player can still obtain and fills the two labels and the icon
 * from its first reward. OnEnable drives the search, first through SelectRandomStoreItem and then
 * by a plain scan, and both end in Offer, which tests an item and shows it in the same call. A
 * true result therefore means the panel is already filled, and _selectedItem both stops the search
 * and records its outcome.
 */
#include "game/ui/runend/PitstopPanel.h"

#include <memory>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Ascii.h"
#include "engine/core/Random.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/profile/store/StoreItems.h"

ENGINE_REGISTER(PitstopPanel);

namespace {

using namespace DuskNetClient::PelkCartRally::StoreItems;
using DuskNetClient::Store::Core::StoreFront;
using DuskNetClient::Store::Core::StoreItem;

// The position is the category number: Offer reads 0 as characters, 1 as worlds and the rest as
// upgrades. Reordering the names means changing its branches, and kCategories must match the
// length.
constexpr const char* kFronts[] = {"Characters", "Worlds", "Utilities"};
constexpr int kCategories = 3;

std::string Text(const std::string& key) {
  engine::Ref<LocalisationManager> texts = LocalisationManager::Instance();
  return texts ? texts->GetLocalisation(key) : LocalisationManager::MissingText(key);
}

// An empty list counts as a missing one, so callers that get a pointer can draw an index from at
// least one item. The category itself is not checked against kFronts.
const std::vector<std::shared_ptr<StoreItem>>* ItemsOf(int lCategory) {
  std::shared_ptr<StoreFront> front = StoreFrontManager::GetStoreFront(kFronts[lCategory]);
  if (!front || !front->Items || front->Items->empty()) return nullptr;
  // The catalogue keeps its fronts alive while installed; the caller uses the list at once.
  return &*front->Items;
}

// The item's first reward, when there is one.
template <class Reward>
std::shared_ptr<Reward> FirstReward(const StoreItem& lItem) {
  // Only the front reward is looked at. The cast gives null when it is of another type, which
  // Offer treats as not qualifying.
  if (!lItem.Rewards || lItem.Rewards->empty()) return nullptr;
  return std::dynamic_pointer_cast<Reward>(lItem.Rewards->front());
}

}  // namespace

void PitstopPanel::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_UpgradeLabelTitle", m_UpgradeLabelTitle);
  v.Field("m_UpgradeLabelDesc", m_UpgradeLabelDesc);
  v.Field("m_ItemSprites", m_ItemSprites);
}

void PitstopPanel::OnEnable() {
  _selectedItem = false;
  for (int i = 0; i < MAX_RANDOM_TRIES && !_selectedItem; ++i)
    _selectedItem = SelectRandomStoreItem();
  // Random tries can miss the few items left, so this scan settles whether one exists at all.
  for (int category = 0; category < kCategories && !_selectedItem; ++category) {
    const auto* items = ItemsOf(category);
    for (size_t item = 0; items && item < items->size() && !_selectedItem; ++item)
      _selectedItem = Offer(category, item);
  }
  if (_selectedItem) return;
  if (m_UpgradeLabelTitle) m_UpgradeLabelTitle->SetText("");
  if (m_UpgradeLabelDesc) m_UpgradeLabelDesc->SetText("");
  EnableSprite("");
}

bool PitstopPanel::SelectRandomStoreItem() {
  // The category is drawn before the item, so with even draws an item's chance depends on the size
  // of its front: 1/3 * 1/2 = 1/6 among two items, but 1/3 * 1/20 = 1/60 among twenty.
  const int category = engine::Random::Range(0, kCategories);
  const auto* items = ItemsOf(category);
  if (!items) return false;
  const int item = engine::Random::Range(0, static_cast<int>(items->size()));
  return Offer(category, static_cast<size_t>(item));
}

// Every refusal returns before a label or icon is touched, so a failed try leaves the display as
// it was.
bool PitstopPanel::Offer(int lCategory, size_t lItem) {
  const auto* items = ItemsOf(lCategory);
  if (!items || lItem >= items->size() || !(*items)[lItem]) return false;
  const StoreItem& item = *(*items)[lItem];
  engine::Ref<User> user = User::Instance();
  if (!user) return false;
  std::string name, description, sprite;
  if (lCategory == 0) {
    // The character branch sets no sprite, so EnableSprite gets an empty name and switches off all
    // the icons.
    auto reward = FirstReward<CharacterRewardPackage>(item);
    if (!reward || user->IsCharacterUnlocked(reward->NameKey.value_or(""))) return false;
    name = reward->GetNameLocalizationKey();
    description = reward->GetDescriptionLocalizationKey();
  } else if (lCategory == 1) {
    auto reward = FirstReward<WorldRewardPackage>(item);
    if (!reward || user->IsWorldUnlocked(std::string_view(reward->NameKey.value_or(""))))
      return false;
    name = reward->GetNameLocalizationKey();
    description = reward->GetDescriptionLocalizationKey();
    sprite = reward->GetSpriteName();
  } else {
    auto reward = FirstReward<GenericUpgradesItem>(item);
    if (!reward || user->UpgradeIsMaxedOut(reward->NameKey.value_or(""))) return false;
    name = reward->GetNameLocalizationKey();
    description = reward->GetDescriptionLocalizationKey();
    sprite = reward->GetSpriteName();
  }
  if (m_UpgradeLabelTitle) m_UpgradeLabelTitle->SetText(Text(name));
  if (m_UpgradeLabelDesc) m_UpgradeLabelDesc->SetText(Text(description));
  EnableSprite(sprite);
  return true;
}

// Sets each assigned icon either way, so the one from the previous display goes off without a
// separate reset.
void PitstopPanel::EnableSprite(const std::string& spriteID) {
  for (const engine::Ref<engine::SceneObject>& icon : m_ItemSprites)
    if (icon)
      icon->SetActive(!spriteID.empty() && engine::EqualsIgnoringAsciiCase(icon->Name(), spriteID));
}
