#pragma once
// The one modal dialog: a heading, a message and either one button or a
// confirm and a cancel button. Callers use the static ShowMessage and
// ShowYesNoMessage; the buttons call ConfirmCallback or CancelCallback,
// which hide the popup and then call the stored callback once, while the
// popup tweens out. Escape hides it without calling anything.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/ui/PopupBase.h"
#include "game/ui/UIAction.h"

class MessagePopup : public PopupBase<MessagePopup> {
 public:
  // The registered popup; before it has woken, the component of the
  // registered panel "MessagePopup" (or, with no UI root, of the active
  // scene object of that name), kept in m_TempInstance. None when neither exists.
  static engine::Ref<MessagePopup> SafeInstance();

  // One button. Without a UI root only the texts, groups and callback are
  // set, and showing the popup is the caller's task.
  static void ShowMessage(const std::string& lHeading, const std::string& lMessage,
                          const std::string& lButton, UIAction lCallback);
  // Confirm and cancel; the callback hears which. Needs the UI root.
  static void ShowYesNoMessage(const std::string& lHeading, const std::string& lMessage,
                               const std::string& lConfirm, const std::string& lCancel,
                               UICallback<bool> lCallback);

  void ConfirmCallback() { Dismiss(true); }
  void CancelCallback() { Dismiss(false); }
  void Dismiss(bool lReturnValue);

  void Fields(engine::FieldVisitor& v) override;

  // The engine's reset hook.
  static void ResetTempInstance() { m_TempInstance.Reset(); }

  engine::Ref<engine::Label> m_HeadingLabel;
  engine::Ref<engine::Label> m_MessageLabel;
  engine::Ref<engine::Label> m_ConfirmLabel;
  engine::Ref<engine::Label> m_CancelLabel;
  engine::Ref<engine::Label> m_ButtonLabel;
  engine::Ref<engine::SceneObject> m_SingleGroup;
  engine::Ref<engine::SceneObject> m_DoubleGroup;

  UICallback<bool> m_YesNoCallback;
  UIAction m_SimpleCallback;

 private:
  static void SetText(const engine::Ref<engine::Label>& label, const std::string& text);
  static void SetShown(const engine::Ref<engine::SceneObject>& group, bool shown);
  // Shows the registered panel, tweening in again when it was on its way out.
  void Display(const char* step);

  inline static engine::Ref<MessagePopup> m_TempInstance;
};
