#pragma once
// The active character's figure behind the main menu: one anchor per character below
// m_CharacterAnchors, named by the character key ("char_pelk"); the figure is the template
// "MenuAnims/" + key, placed on its anchor whenever the underlay is shown.

#include <functional>
#include <string>

#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

class MainMenuUnderlay : public engine::Behaviour {
 public:
  void OnEnable() override;
  void Fields(engine::FieldVisitor& v) override;

  // Loads "MenuAnims/" + lCharacter at once and hands it (none when missing) to lPlace.
  void LoadCharacter(const std::string& lCharacter,
                     const std::function<void(engine::Ref<engine::Template>)>& lPlace);

  engine::Ref<engine::Transform> m_CharacterAnchors;

 private:
  engine::Routine _Init();
};
