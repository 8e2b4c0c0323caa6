#pragma once
// The full-screen shop of the panel "Shop": five tab objects below it, one
// shown at a time. Enabling the shop shows its default tab; the tab buttons
// switch tabs behind the black curtain in unscaled time, so a switch also
// completes while the game is paused. While a tab is shown, the tab makes
// the back step on Escape (its menu name closes the shop), so one press
// gives one back step.

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/ui/FadeableMenu.h"

class CombinedShop : public FadeableMenu<CombinedShop> {
 public:
  enum class StoreOverride : int32_t {
    Trolley = 0,
    Upgrade = 1,
    World = 2,
    Gold = 3,
    Character = 4
  };

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The default tab becomes the one named; any other value changes nothing. It stays so.
  void OverrideDefaultStore(StoreOverride lOverride);

  void SetStoreGold() { _SetStore(m_GoldShop); }
  void SetStoreWorlds() { _SetStore(m_WorldMenu); }
  void SetStoreCharacter() { _SetStore(m_CharacterMenu); }
  void SetStoreTrolley() { _SetStore(m_TrolleyMenu); }
  void SetStoreUpgrades() { _SetStore(m_UpgradesMenu); }
  void _SetStore(engine::Ref<engine::SceneObject> lStoreObject);

  engine::Ref<engine::SceneObject> ActiveStore() const { return m_ActiveStore; }
  engine::Ref<engine::SceneObject> DefaultStore() const { return m_DefaultStore; }

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_WorldMenu;
  engine::Ref<engine::SceneObject> m_TrolleyMenu;
  engine::Ref<engine::SceneObject> m_CharacterMenu;
  engine::Ref<engine::SceneObject> m_UpgradesMenu;
  engine::Ref<engine::SceneObject> m_GoldShop;
  engine::Ref<engine::SceneObject> m_DefaultStore;
  engine::Ref<engine::SceneObject> m_ActiveStore;

 private:
  void SwapTo(engine::Ref<engine::SceneObject> lStoreObject);
};

// The name of the shop's object, which a tab closes on its back step; the tab's own name
// without a shop.
std::string ShopMenuName(const engine::Behaviour& lTab);
