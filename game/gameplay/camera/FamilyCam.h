#pragma once
// The camera and stage of the family scene behind the wheel of fortune: the
// partner of the chosen character with the children, looping, and the chosen
// character's own model, faded in. It also shows the wheel's stop button as
// usable or pressed. It hides itself when it wakes; the wheel panel shows it
// (Init) and hides it (Hide).

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/foundation/base/SingletonBehaviour.h"

namespace engine {
class Animation;
class AnimationClip;
class SceneObject;
class Transform;
class Tween;
}  // namespace engine

class FamilyCam : public SingletonBehaviour<FamilyCam> {
 public:
  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;

  // Shows the stage, plays the family clip for the chosen character and puts
  // that character's model under its anchor.
  void Init();
  // True shows the usable look of the stop button, false the pressed one.
  void SetButtonState(bool lActive);
  // Bound by name to the end of the fade tween: hides the tween's object.
  void FadeComplete();
  // Hides the camera's object and the whole stage.
  void Hide();

  std::vector<std::string> m_PelkChars{"char_pelk",          "char_capitan",   "char_pirate",
                                       "char_indiana_troll", "char_indy_pelk", "char_snoop_troll",
                                       "char_snoop",         "char_viking",    "char_agent_pelk",
                                       "char_trollmacher",   "char_nalu"};
  engine::Ref<engine::SceneObject> m_Container;
  engine::Ref<engine::SceneObject> m_ContainerAll;
  engine::Ref<engine::Animation> m_FamilyAnim;
  engine::Ref<engine::Transform> m_CharactersRoot;
  engine::Ref<engine::AnimationClip> m_PelklineAndKids;
  engine::Ref<engine::AnimationClip> m_PelkAndKids;
  engine::Ref<engine::SceneObject> m_ButtonNormal;
  engine::Ref<engine::SceneObject> m_ButtonPressed;
  engine::Ref<engine::Tween> m_FadeTween;

  // Where the character models come from: this folder and the character key.
  static constexpr std::string_view kModelFolder = "Minigame/";
};
