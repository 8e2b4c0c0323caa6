/*
 * Fills in the dialog and brings the button press back to whoever asked for it. Both show methods
 * find the popup through SafeInstance, write its texts, switch between the one-button and
 * two-button groups, and store one callback while emptying the other. Display then shows the panel
 * through UIController. Dismiss starts the hide and calls whichever callback is stored.
 */
#include "game/ui/MessagePopup.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/ui/UIController.h"

ENGINE_REGISTER(MessagePopup);
ENGINE_HANDLER(MessagePopup, ConfirmCallback);
ENGINE_HANDLER(MessagePopup, CancelCallback);

namespace {

// The fallback instance must not outlive its engine.
const bool kTempInstanceReset = [] {
  engine::Engine::AddResetHook([] { MessagePopup::ResetTempInstance(); });
  return true;
}();

}  // namespace

void MessagePopup::Fields(engine::FieldVisitor& v) {
  PopupBase::Fields(v);
  v.Field("m_HeadingLabel", m_HeadingLabel);
  v.Field("m_MessageLabel", m_MessageLabel);
  v.Field("m_ConfirmLabel", m_ConfirmLabel);
  v.Field("m_CancelLabel", m_CancelLabel);
  v.Field("m_ButtonLabel", m_ButtonLabel);
  v.Field("m_SingleGroup", m_SingleGroup);
  v.Field("m_DoubleGroup", m_DoubleGroup);
}

engine::Ref<MessagePopup> MessagePopup::SafeInstance() {
  if (engine::Ref<MessagePopup> lInstance = Instance()) {
    m_TempInstance.Reset();
    return lInstance;
  }
  if (engine::Ref<UIController> ui = UIController::Instance()) {
    engine::Ref<engine::Panel> panel = ui->GetPanel("MessagePopup");
    m_TempInstance = panel ? panel->GetComponent<MessagePopup>() : nullptr;
  } else {
    engine::SceneObject* object = engine::Engine::Current().Find("MessagePopup");
    m_TempInstance = object ? object->GetComponent<MessagePopup>() : nullptr;
  }
  return m_TempInstance;
}

void MessagePopup::SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

void MessagePopup::SetShown(const engine::Ref<engine::SceneObject>& group, bool shown) {
  if (group) group->SetActive(shown);
}

void MessagePopup::Display(const char* step) {
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui) {
    engine::Log::Error(std::string("MessagePopup.") + step + ": there is no UI root", this);
    return;
  }
  ui->DisplayPanel("MessagePopup", true);
  // The object stays active while it tweens out, so showing the panel does not run OnEnable again;
  // this turns the tween round. After a fresh show m_Hiding is already false and nothing happens.
  ShowAgain();
}

void MessagePopup::ShowMessage(const std::string& lHeading, const std::string& lMessage,
                               const std::string& lButton, UIAction lCallback) {
  engine::Ref<MessagePopup> popup = SafeInstance();
  if (!popup) {
    engine::Log::Error("MessagePopup.ShowMessage: no message popup in the scene");
    return;
  }
  SetText(popup->m_HeadingLabel, lHeading);
  SetText(popup->m_MessageLabel, lMessage);
  SetText(popup->m_ButtonLabel, lButton);
  SetShown(popup->m_SingleGroup, true);
  SetShown(popup->m_DoubleGroup, false);
  popup->m_SimpleCallback = std::move(lCallback);
  // Dismiss looks at this callback first. Escape hides a question without emptying it, so a
  // leftover one would be called in place of the new message's callback.
  popup->m_YesNoCallback = {};
  if (UIController::Instance()) popup->Display("ShowMessage");
}

void MessagePopup::ShowYesNoMessage(const std::string& lHeading, const std::string& lMessage,
                                    const std::string& lConfirm, const std::string& lCancel,
                                    UICallback<bool> lCallback) {
  engine::Ref<MessagePopup> popup = SafeInstance();
  if (!popup) {
    engine::Log::Error("MessagePopup.ShowYesNoMessage: no message popup in the scene");
    return;
  }
  SetText(popup->m_HeadingLabel, lHeading);
  SetText(popup->m_MessageLabel, lMessage);
  SetText(popup->m_ConfirmLabel, lConfirm);
  SetText(popup->m_CancelLabel, lCancel);
  SetShown(popup->m_SingleGroup, false);
  SetShown(popup->m_DoubleGroup, true);
  popup->m_SimpleCallback = {};
  popup->m_YesNoCallback = std::move(lCallback);
  // A hide still under way has left its TransitionOutComplete on the position tween; if that ran,
  // it would hide the new question.
  if (popup->m_PositionTweener) popup->m_PositionTweener->ClearOnFinished();
  if (popup->m_AlphaTweener) popup->m_AlphaTweener->ClearOnFinished();
  popup->Display("ShowYesNoMessage");
}

// A callback whose owner has been destroyed tests as empty, so the popup then only hides.
void MessagePopup::Dismiss(bool lReturnValue) {
  // Hiding comes before the callback: a message shown from there finds m_Hiding set and tweens
  // back in. The other way round, this call would hide that new message.
  Hide();
  // Taken before the call, so a message shown from the callback keeps its own.
  if (m_YesNoCallback) {
    UICallback<bool> lCallback = std::move(m_YesNoCallback);
    m_YesNoCallback = {};
    lCallback(lReturnValue);
  } else if (m_SimpleCallback) {
    UIAction lCallback = std::move(m_SimpleCallback);
    m_SimpleCallback = {};
    lCallback();
  }
}
