#pragma once
// The world tab: every world of the catalogue, owned or for sale. Buying the
// all-worlds item builds the list again with every world owned.

#include <string>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/ui/lists/WideItemDisplay.h"
#include "game/ui/shop/PurchaseMenuBase.h"

class WorldsMenu : public PurchaseMenuBase<WorldsMenu> {
 public:
  static constexpr std::string_view NO_DATA_MESSAGE =
      "You have created a Wide Item bar but not given it any object data.";

  std::string MenuName() const override;
  void InitMenu() override;
  // Stops the build; the gold label keeps refreshing.
  void OnDisable() override;

  engine::Routine _DelayedInit();
  // The buy handler of every row; raises for a row without data.
  void OnWideItemPurchaseCallback(SelectableListItem& lItem);

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_LoadingIndicator;
};
