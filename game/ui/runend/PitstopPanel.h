#pragma once
// The panel "PitStopPanel", opened by the HUD when the trolley stops at a pit stop: it
// advertises one random catalogue item that the player does not own yet, picked anew on every
// display.
//
// The picks are random tries on the shared generator, category then item. They are bounded:
// after MAX_RANDOM_TRIES failed tries the three fronts are scanned in category order for the
// first item that qualifies, and with none both labels are empty and no icon shows. A missing
// front, an empty one or an item that rewards something else is a failed try.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"

class PitstopPanel : public engine::Behaviour {
 public:
  static constexpr int MAX_RANDOM_TRIES = 32;

  void OnEnable() override;
  void Fields(engine::FieldVisitor& v) override;

  bool SelectedItem() const { return _selectedItem; }

  engine::Ref<engine::Label> m_UpgradeLabelTitle;
  engine::Ref<engine::Label> m_UpgradeLabelDesc;
  std::vector<engine::Ref<engine::SceneObject>> m_ItemSprites;

 private:
  // One random try: true when it found an item to offer (and showed it).
  bool SelectRandomStoreItem();
  // Tries the item of the category; true when it qualified and is shown.
  bool Offer(int lCategory, size_t lItem);
  void EnableSprite(const std::string& spriteID);

  bool _selectedItem = false;
};
