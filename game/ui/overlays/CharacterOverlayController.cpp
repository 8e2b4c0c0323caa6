#include "game/ui/overlays/CharacterOverlayController.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Ascii.h"
#include "engine/core/Log.h"
#include "game/foundation/base/Generic.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/profile/User.h"

ENGINE_REGISTER(CharacterOverlayController);
ENGINE_REGISTER(TrolleyOverlayController);

CharacterOverlayController::CharacterOverlayController() {
  using C = CharacterEnum;
  const engine::Color lYellow{0.929f, 0.851f, 0.125f, 1}, lAmber{0.859f, 0.424f, 0, 1};
  const engine::Color lSky{0.278f, 0.831f, 1, 1}, lBlue{0, 0.6f, 1, 1};
  const engine::Color lLime{0.588f, 0.933f, 0.125f, 1}, lGreen{0.004f, 0.6f, 0.204f, 1};
  const engine::Color lOrange{0.933f, 0.424f, 0.125f, 1}, lRed{0.859f, 0, 0, 1};
  m_Colours = {
      {C::all, {lYellow, lAmber}},
      {C::pelk, {lSky, lBlue}},
      {C::pelkline, {{0.937f, 0.604f, 1, 1}, {1, 0.278f, 0.992f, 1}}},
      {C::capitan, {lSky, lBlue}},
      {C::viking, {lLime, lGreen}},
      {C::ninja, {lOrange, lRed}},
      {C::nalu, {lSky, lBlue}},
      {C::aloha, {lLime, lGreen}},
      {C::snoop, {lYellow, lAmber}},
      {C::indy_pelk, {lLime, lGreen}},
      {C::trollmacher, {{0.929f, 0.118f, 0.141f, 1}, lRed}},
      {C::agent_pelk, {lOrange, lRed}},
      {C::new_char, {lSky, lBlue}},
  };
}

void CharacterOverlayController::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("m_CharacterAnchors", m_CharacterAnchors);
  v.Field("m_ForegroundMaterial", m_ForegroundMaterial);
  v.Field("m_BackgroundMaterial", m_BackgroundMaterial);
  v.Field("m_Spinner", m_Spinner);
  v.Field("m_CharBackground", m_CharBackground);
  v.Field("m_CurrentChar", m_CurrentChar);
}

void CharacterOverlayController::Awake() {
  // A second overlay neither registers, warns nor hides.
  if (Instance()) return;
  SingletonBehaviour::Awake();
  Owner().SetActive(false);
}

void CharacterOverlayController::Activate() {
  Owner().SetActive(true);
}

void CharacterOverlayController::Deactivate() {
  Owner().SetActive(false);
}

void CharacterOverlayController::ShowCharacter(const std::string& lCharacter, bool lUseBackground) {
  if (engine::EqualsIgnoringAsciiCase(lCharacter, m_CurrentChar)) return;
  m_CurrentChar = lCharacter;
  if (!Owner().ActiveInHierarchy()) Activate();
  if (!m_CharacterAnchors) return;

  for (int i = 0; i < m_CharacterAnchors->ChildCount(); ++i)
    Generic::DestroyChildren(&m_CharacterAnchors->Child(i));

  engine::Ref<User> lUser = User::Instance();
  if (!lUser) engine::Log::Error("CharacterOverlayController: there is no profile", this);
  const std::string lSafeName = lUser ? lUser->GetSafeCharString(lCharacter) : "char_" + lCharacter;
  if (engine::Ref<engine::Transform> lAnchor = m_CharacterAnchors->Find(lSafeName)) {
    StopAllRoutines();
    LoadCharacter(lSafeName, [lAnchor](engine::Ref<engine::Template> lFigure) {
      if (!lFigure || !lAnchor) return;
      engine::SceneObject* lInstance = engine::Instantiate(*lFigure, lAnchor.Get());
      if (!lInstance) return;
      // The template's rotation stays.
      lInstance->GetTransform().SetLocalPosition(engine::Vector3::Zero());
      lInstance->GetTransform().SetLocalScale(engine::Vector3::One());
      // The figure faces the overlay's camera as placed, not the run's view.
      if (Billboard* lBillboard = lInstance->GetComponent<Billboard>())
        engine::Engine::Current().Destroy(*lBillboard);
    });
  }

  if (m_CharBackground) m_CharBackground->SetActive(lUseBackground);
  if (!lUseBackground) return;

  const CharacterEnum lKey = lUser ? lUser->GetCharacterEnum(lCharacter) : CharacterEnum::pelk;
  auto lEntry = m_Colours.find(lKey);
  if (lEntry == m_Colours.end()) lEntry = m_Colours.find(CharacterEnum::pelk);
  if (lEntry != m_Colours.end()) {
    if (m_ForegroundMaterial) m_ForegroundMaterial->SetColor(lEntry->second.Foreground);
    if (m_BackgroundMaterial) m_BackgroundMaterial->SetColor(lEntry->second.Background);
  }
  if (m_Spinner)
    m_Spinner->SetEnabled(lEntry == m_Colours.end() || lEntry->first != CharacterEnum::all);
}

void CharacterOverlayController::LoadCharacter(
    const std::string& lCharacter,
    const std::function<void(engine::Ref<engine::Template>)>& lCallback) {
  engine::Ref<engine::Template> lFigure =
      engine::Resources::Load<engine::Template>("MenuAnims/" + lCharacter);
  if (lCallback) lCallback(lFigure);
}

void TrolleyOverlayController::Awake() {
  if (Instance()) return;
  SingletonBehaviour::Awake();
  Owner().SetActive(false);
}

void TrolleyOverlayController::Activate() {
  Owner().SetActive(true);
}

void TrolleyOverlayController::Deactivate() {
  Owner().SetActive(false);
}
