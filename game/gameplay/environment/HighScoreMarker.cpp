/*
 * Places the marker by sending a copy of the player's traveller ahead along the primary curve by
 * the distance still missing to the best one. Awake hands the generator its hooks and hides the
 * object; Update then decides each frame whether the visible part shows, and moves it only when it
 * does.
 */
#include "game/gameplay/environment/HighScoreMarker.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"

ENGINE_REGISTER(HighScoreMarker);

void HighScoreMarker::Fields(engine::FieldVisitor& v) {
  v.Field("m_VisibleMarker", m_VisibleMarker);
  v.Field("m_SpriteTexture", m_SpriteTexture);
  v.Field("m_SpriteRenderer", m_SpriteRenderer);
  v.Field("m_Generated", m_Generated);
}

void HighScoreMarker::Awake() {
  // A later marker leaves the registered one alone and stays as it is.
  if (Instance()) return;
  SingletonBehaviour<HighScoreMarker>::Awake();
  // The hooks hold a checked reference, so they do nothing once the marker is gone.
  engine::Ref<HighScoreMarker> self(this);
  GeneratorHooks& hooks = Generator::Hooks();
  hooks.ReHideHighScoreMarker = [self] {
    if (self) self->ReHide();
  };
  hooks.SetHighScoreMarkerActive = [self](bool active) {
    if (self) self->Owner().SetActive(active);
  };
  Owner().SetActive(false);
}

void HighScoreMarker::ReHide() {
  if (m_VisibleMarker && m_VisibleMarker->ActiveSelf()) m_VisibleMarker->SetActive(false);
}

void HighScoreMarker::p_Show(bool visible) {
  if (m_VisibleMarker && m_VisibleMarker->ActiveSelf() != visible)
    m_VisibleMarker->SetActive(visible);
}

void HighScoreMarker::Update() {
  engine::Ref<User> lUser = User::Instance();
  if (!lUser) return;  // no profile reads as the tutorial on
  const uint64_t lRevision = lUser->SettingsRevision();
  // A revision of 0 is never taken as cached, so the profile is then read every frame.
  if (!(p_ReadUser == lUser) || p_ReadRevision != lRevision || lRevision == 0) {
    bool lTutorial = true;  // absent reads on
    if (!lUser->GetSetting(User::TUTORIAL_KEY, lTutorial)) lTutorial = true;
    p_ReadUser = lUser;
    p_ReadRevision = lRevision;
    p_ReadTutorial = lTutorial;
    p_ReadFurthest = lUser->FurthestDistance();
  }
  engine::Ref<PlayerController> lPlayer = PlayerController::Instance();
  if (p_ReadTutorial || !lPlayer || !lPlayer->IsActiveAndEnabled()) return;

  // With a best of 1000, a player at 500 has a gap of 500 and sees the marker that far ahead. At
  // 400 the gap is exactly 600 and it stays hidden, as it does from 1000 onwards.
  const float gap = float(p_ReadFurthest) - lPlayer->distance();
  bool lVisible = false;
  if (gap > 0 && gap < kShowWithin && lPlayer->m_playerTraveler.IsValid()) {
    // A copy: the player's own traveller stays where it is.
    m_ProjectedTraveller = lPlayer->m_playerTraveler.ProjectOntoPrimaryCurve();
    // Advancing can leave the copy invalid, so validity is tested again before its position is
    // used.
    m_ProjectedTraveller.Advance(gap);
    lVisible = m_ProjectedTraveller.IsValid();
  }
  if (lVisible)
    GetTransform().SetPositionAndRotation(m_ProjectedTraveller.position(),
                                          m_ProjectedTraveller.rotation());
  p_Show(lVisible);
}
