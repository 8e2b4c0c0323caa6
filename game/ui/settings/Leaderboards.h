#pragma once
// The leaderboard page. No back-end board is read: online it shows the
// sign-in notice, offline the error display with the offline message.

#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/ui/shop/PurchaseMenuBase.h"

class Leaderboards : public PurchaseMenuBase<Leaderboards> {
 public:
  void InitMenu() override;
  void LoginPressed();

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_LoadingIndicator;
  engine::Ref<engine::SceneObject> m_LoginDisplay;
  engine::Ref<engine::SceneObject> m_ErrorDisplay;
  engine::Ref<engine::Label> m_ErrorLabel;
};
