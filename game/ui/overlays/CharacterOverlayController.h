#pragma once
// The menus' turning preview of a character: the character's menu figure
// under its anchor, in front of a background tinted in the character's
// colours, with a spinner behind it. It starts hidden and shows one
// character at a time; asking again for the character shown last (in any
// letter case) does nothing, also after the overlay was hidden.

#include <functional>
#include <map>
#include <string>

#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/ui/TweenRotation.h"
#include "game/GameEnums.h"
#include "game/foundation/base/SingletonBehaviour.h"

class CharacterOverlayController : public SingletonBehaviour<CharacterOverlayController> {
 public:
  struct ColourSet {
    engine::Color Foreground;
    engine::Color Background;
  };

  CharacterOverlayController();

  void Awake() override;
  void Activate();
  void Deactivate();
  void ShowCharacter(const std::string& lCharacter, bool lUseBackground);
  // Loads the menu figure "MenuAnims/" + lCharacter and hands it over at once
  // (none when there is no such figure).
  void LoadCharacter(const std::string& lCharacter,
                     const std::function<void(engine::Ref<engine::Template>)>& lCallback);

  const std::map<CharacterEnum, ColourSet>& Colours() const { return m_Colours; }

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Transform> m_CharacterAnchors;
  engine::Ref<engine::Material> m_ForegroundMaterial;
  engine::Ref<engine::Material> m_BackgroundMaterial;
  engine::Ref<engine::TweenRotation> m_Spinner;
  engine::Ref<engine::SceneObject> m_CharBackground;
  std::string m_CurrentChar;
  std::map<CharacterEnum, ColourSet> m_Colours;
};

// The menus' turning preview of the trolley (the trolley preview of the
// profile's trolley parts lives below this object).
class TrolleyOverlayController : public SingletonBehaviour<TrolleyOverlayController> {
 public:
  void Awake() override;
  void Activate();
  void Deactivate();
};
