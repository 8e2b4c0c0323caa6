#pragma once
// The cross-promotion popup: reads the back end's document "CrossPromoPopup" once the run
// controller's client exists, loads a promotion's bundle on request, checks the popup template
// it holds, shows copies of it and carries out the pressed button's action (open a web
// address, or call an action registered by name). The main menu decides when.
//
// A promotion bundle is data: its template may hold only UI widgets, tweens, PopupInstance and
// LabelMeta components, bind handlers only to PopupInstance.OutroComplete, and refer only to
// objects of its own tree. Anything else ends the load with nothing.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Font.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/online/promo/PopupInstance.h"
#include "game/online/promo/PromoConfig.h"

class JsonValue;
namespace engine {
class Button;
}

class CrossPromoPopup : public SingletonBehaviour<CrossPromoPopup> {
 public:
  using Config = ::PromoConfig;
  using PopupActionDelegate = std::function<void(const std::optional<std::string>& lData)>;
  using LinkClicked = std::function<void(const std::string& lPromo, const std::string& lButton,
                                         const std::string& lUrl)>;

  void Awake() override;
  void Start() override;
  void Fields(engine::FieldVisitor& v) override;

  virtual bool IsLoadingbundle() const { return m_IsLoadingBundle; }
  virtual bool ReadyToShow() const { return m_ReadyToShow; }
  virtual void RequestBundle(const PromoData& lPromo);
  virtual void Show(std::function<void()> lOnClosed);

  void RegisterAction(std::string_view lName, PopupActionDelegate lDelegate);
  void SetLanguage(std::string lLanguageCode) { m_LanguageCode = std::move(lLanguageCode); }
  const std::string& LanguageCode() const { return m_LanguageCode; }
  engine::Ref<engine::Font> GetFont(std::string_view lName) const;
  void LogRegisteredActions() const;

  // Parses the document's object; commits only a whole result.
  void _ConfigLoaded(const JsonValue& lServerData);

  static void DebugLog(std::string_view lMessage);
  static void DebugLogWarning(std::string_view lMessage);
  static void DebugLogError(std::string_view lMessage);

  // Whether a template is data only (see the top of this file); logs the first breach.
  static bool TemplateAllowed(const engine::Template& lTemplate);

  // None until a document with promotions is parsed, and none again when it keeps none.
  std::optional<std::vector<PromoData>> Promos;
  Config PromoConfig;
  // Raised after a web address was opened: promotion name, button name, address.
  std::vector<LinkClicked> OnLinkClicked;

  // The shown copy, or nothing.
  engine::Ref<PopupInstance> ShownInstance() const { return m_PopupInstance; }
  engine::Ref<PopupInstance> LoadedTemplate() const { return m_LoadedObject; }

  std::vector<engine::Ref<engine::Font>> m_Fonts;

 private:
  engine::Routine _RequestConfig();
  engine::Routine _LoadBundle();
  void UnloadPopup();
  void _ButtonPressed(engine::Button& lButton);
  void _Close();

  bool m_ReadyToShow = false;
  bool m_IsLoadingBundle = false;
  bool m_Requested = false;
  std::string m_LanguageCode = "en";
  engine::Ref<PopupInstance> m_LoadedObject;
  engine::Ref<PopupInstance> m_PopupInstance;
  std::optional<PromoData> m_PromoData;
  std::function<void()> m_OnClose;
  std::map<std::string, PopupActionDelegate> m_RegisteredActions;
};
