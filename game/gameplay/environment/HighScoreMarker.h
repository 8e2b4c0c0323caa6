#pragma once
// A marker on the track at the player's best distance, shown while the
// player is within 600 of it. The generator shows the marker's object when a
// run starts and hides it when the run stops; a tutorial run hides the
// visible part. While the tutorial setting is on, nothing changes.

#include <cstdint>

#include "engine/core/Ref.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/gameplay/traveller/SceneTraveler.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class Texture;
}  // namespace engine

class User;

class HighScoreMarker : public SingletonBehaviour<HighScoreMarker> {
 public:
  void Awake() override;
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

  // Hides the visible marker if it is shown.
  void ReHide();

  // How near the best distance the marker shows.
  static constexpr float kShowWithin = 600;

  engine::Ref<engine::SceneObject> m_VisibleMarker;
  engine::Ref<engine::Texture> m_SpriteTexture;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  SceneTraveler m_ProjectedTraveller;
  bool m_Generated = false;

 private:
  void p_Show(bool visible);

  // The profile's tutorial setting and best distance, read again only when the profile or
  // its settings change.
  engine::Ref<User> p_ReadUser;
  uint64_t p_ReadRevision = 0;
  bool p_ReadTutorial = true;
  int32_t p_ReadFurthest = 0;
};
