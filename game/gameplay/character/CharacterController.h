#pragma once
// The riding character: a model of sprites with one animated body per
// animation, of which exactly one is shown, and one shared head that moves
// onto the shown body. The player and the trolley states tell the
// CharacterController on the model which animation to play and how many
// helmets to show; the head sorts among the track's billboards.

#include <cstdint>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/gameplay/environment/Billboard.h"

namespace engine {
class Animation;
class SceneObject;
class Transform;
}  // namespace engine
class AudioCue;

enum class CharAnim : int32_t {
  idle = 0,
  duck = 1,
  jump = 2,
  lookback = 3,
  slowdown = 4,
  resting = 5,
  rested = 6,
  speedup = 7,
  launch = 8,
  fly = 9,
  land = 10,
  drivestart = 11,
  drive = 12,
  driveend = 13,
  surf = 14,
  sjump = 15,
  sduck = 16,
  bigjump = 17,
  sbigjump = 18,
  none = 19,
  __SIZE__ = 20,
};

ENGINE_ENUM_NAMES(CharAnim, {CharAnim::idle, "idle"}, {CharAnim::duck, "duck"},
                  {CharAnim::jump, "jump"}, {CharAnim::lookback, "lookback"},
                  {CharAnim::slowdown, "slowdown"}, {CharAnim::resting, "resting"},
                  {CharAnim::rested, "rested"}, {CharAnim::speedup, "speedup"},
                  {CharAnim::launch, "launch"}, {CharAnim::fly, "fly"}, {CharAnim::land, "land"},
                  {CharAnim::drivestart, "drivestart"}, {CharAnim::drive, "drive"},
                  {CharAnim::driveend, "driveend"}, {CharAnim::surf, "surf"},
                  {CharAnim::sjump, "sjump"}, {CharAnim::sduck, "sduck"},
                  {CharAnim::bigjump, "bigjump"}, {CharAnim::sbigjump, "sbigjump"},
                  {CharAnim::none, "none"}, {CharAnim::__SIZE__, "__SIZE__"});

using SceneObjects = std::vector<engine::Ref<engine::SceneObject>>;

// One animated body (or the shared head): its root, where the head sits on
// it, the helmet pieces by how many helmets they need, and its animation.
struct CharacterAnimation {
  static CharacterAnimation Create(engine::SceneObject* root, const SceneObjects& headObjects,
                                   const SceneObjects& helmetObjects,
                                   const SceneObjects& healthObject1,
                                   const SceneObjects& healthObject2,
                                   const SceneObjects& healthObject3);
  void Fields(engine::FieldVisitor& v);

  // Takes the root's animation and transform; automatic play goes off.
  void Init();
  // Puts the head on this body and plays this body's clip from its start.
  void Play(CharacterAnimation& head) { p_Play(head, false); }
  void PayLooped(CharacterAnimation& head) { p_Play(head, true); }
  // The head under this body's anchor, or hidden when the body has none.
  void SetHead(CharacterAnimation& head);
  // Shows the pieces for that many helmets: the groups need > 0, > 1, > 2, > 3.
  void health(int value);
  engine::SceneObject* root() const { return pRoot.Get(); }
  bool isPlaying() const;
  engine::Vector3 position() const;
  void position(const engine::Vector3& worldPosition);
  void SetActive(bool active);
  // Stops the body's clip, so a hidden body reads as not playing.
  void Stop();

  engine::Ref<engine::SceneObject> pRoot;
  engine::Ref<engine::SceneObject> pHeadObject;
  SceneObjects pHelmetObjects;
  SceneObjects pHealthObject1;
  SceneObjects pHealthObject2;
  SceneObjects pHealthObject3;
  engine::Ref<engine::Animation> pRootAnimaton;
  engine::Ref<engine::Transform> pRootTransform;

 private:
  void p_Play(CharacterAnimation& head, bool loop);
};

class CharacterController : public engine::Behaviour {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  // The head's depth among the billboards, after the run camera has moved.
  void LateUpdate() override;

  // Shows the animation's body once or looping; `none`, `__SIZE__` and
  // animations the model has no body for leave the shown one.
  void Play(CharAnim animation, int health);
  void PlayLooped(CharAnim animation, int health);
  // The helmet pieces for that many helmets, on the shown body and the head.
  void health(int value);
  int health() const { return p_Health; }
  // Whether that body's clip plays, shown or not.
  bool AnimIsPlaying(CharAnim anim) const;
  // Moves the model so that the shown body's root stands at the world point.
  void PositionCharacter(const engine::Vector3& worldPosition);
  void Init(const std::vector<CharacterAnimation>& characterAnimations,
            const CharacterAnimation& head);

  // The body of an animation, or none.
  CharacterAnimation* Body(CharAnim anim);
  const CharacterAnimation* Body(CharAnim anim) const;

  engine::Ref<AudioCue> p_soundKnock;
  engine::Ref<AudioCue> p_soundKnocking;
  CharacterAnimation pHead;
  std::vector<CharacterAnimation> pCharacterAnimations;
  CharAnim pCurrentAnimation = CharAnim::idle;
  std::vector<SpriteData> p_HeadSprites;

 private:
  void p_Play(CharAnim animation, int health, bool loop);

  int p_Health = 0;
};
