/*
 * Small independent components that adjust screens on their own. Three of them poll: a named
 * routine, started on enable and stopped on disable, brings the scene in line with a service's
 * state every second or two. The others act on Start, Awake or each enable, and the download
 * screen also registers itself in s_Instance and is told its progress and state by calls.
 */
#include "game/ui/menu/MenuWidgets.h"

#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/UICamera.h"
#include "game/flow/GameController.h"

ENGINE_REGISTER(DisableWithoutInternet);
ENGINE_REGISTER(DisableWithoutSector);
ENGINE_REGISTER(FlashIfVideoAvailable);
ENGINE_REGISTER(FillScreen);
ENGINE_REGISTER(PlatformSpecificElements);
ENGINE_REGISTER(ResetTweenOnEnable);
ENGINE_REGISTER(MenuBackgroundScaler);
ENGINE_REGISTER(RandomObbScreen);

namespace {
constexpr float kInternetPassSeconds = 1;
constexpr float kSectorPassSeconds = 1;
constexpr float kFlashPassSeconds = 2;
constexpr float kPi = 3.14159265358979f;
}  // namespace

// --- DisableWithoutInternet -----------------------------------------------------------------

void DisableWithoutInternet::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_DisableObjects", m_DisableObjects);
}

void DisableWithoutInternet::OnEnable() {
  StartRoutine("_Tick", _Tick());
}

void DisableWithoutInternet::OnDisable() {
  StopRoutine("_Tick");
}

engine::Routine DisableWithoutInternet::_Tick() {
  // While there is no GameController the objects keep their last state. None of them may be this
  // component's own object or a parent of it: hiding that would disable the component, stop the
  // routine and leave nothing here to show it again.
  for (;;) {
    if (engine::Ref<GameController> game = GameController::Instance()) {
      const bool online = game->HasInternet();
      for (const engine::Ref<engine::SceneObject>& object : m_DisableObjects)
        if (object) object->SetActive(online);
    }
    co_await engine::Seconds(kInternetPassSeconds);
  }
}

// --- DisableWithoutSector -------------------------------------------------------------------

void DisableWithoutSector::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Sector", m_Sector);
  v.Field("m_TargetObjects", m_TargetObjects);
}

void DisableWithoutSector::OnEnable() {
  StartRoutine("_Tick", _Tick());
}

void DisableWithoutSector::OnDisable() {
  StopRoutine("_Tick");
}

engine::Routine DisableWithoutSector::_Tick() {
  for (;;) {
    if (engine::Ref<PelkAdverts> adverts = PelkAdverts::Instance()) {
      const bool available = adverts->IsAdSectorAvailable(m_Sector);
      for (const engine::Ref<engine::SceneObject>& object : m_TargetObjects)
        if (object && object->ActiveInHierarchy() != available) object->SetActive(available);
    }
    co_await engine::Seconds(kSectorPassSeconds);
  }
}

// --- FlashIfVideoAvailable ------------------------------------------------------------------

void FlashIfVideoAvailable::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Tween", m_Tween);
  v.Field("m_SpriteTarget", m_SpriteTarget);
  v.Field("_videoSector", _videoSector);
}

void FlashIfVideoAvailable::OnEnable() {
  StopRoutine("_Tick");
  StartRoutine("_Tick", _Tick());
}

void FlashIfVideoAvailable::OnDisable() {
  StopRoutine("_Tick");
}

engine::Routine FlashIfVideoAvailable::_Tick() {
  for (;;) {
    engine::Ref<PelkAdverts> adverts = PelkAdverts::Instance();
    if (adverts && m_Tween) {
      const bool available = adverts->IsAdSectorAvailable(_videoSector);
      // Acts only when the answer and the tween disagree, so a running flash is not restarted on
      // each pass.
      if (available && !m_Tween->Enabled()) {
        m_Tween->SetEnabled(true);
        m_Tween->PlayForward();
      } else if (!available && m_Tween->Enabled()) {
        m_Tween->SetEnabled(false);
        // Switched off midway, the tween leaves the sprite at whatever alpha it had reached, so
        // the start value is put back; only an alpha tween can supply it.
        if (m_SpriteTarget)
          if (auto* alpha = dynamic_cast<engine::TweenAlpha*>(m_Tween.Get()))
            m_SpriteTarget->SetAlpha(alpha->From());
      }
    }
    co_await engine::Seconds(kFlashPassSeconds);
  }
}

// --- FillScreen -----------------------------------------------------------------------------

void FillScreen::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Camera", m_Camera);
}

void FillScreen::Start() {
  if (!m_Camera) return;
  const engine::Transform& camera = m_Camera->GetTransform();
  // Just beyond the near clip plane; any nearer than that plane and the camera would cut the
  // surface away.
  const float d = m_Camera->NearClip() + 0.01f;
  engine::Transform& t = GetTransform();
  // Position comes first because LookAt works from it, and the turn about the local x axis comes
  // last because LookAt would overwrite it.
  t.SetPosition(camera.Position() + camera.Forward() * d);
  t.LookAt(camera.Position());
  t.Rotate(engine::Vector3(90, 0, 0), engine::Space::Self);
  // The view is 2 * d * tan(fov / 2) high at distance d, and the division by 10 fits a mesh ten
  // units across. With a near clip of 0.3 and a field of view of 60, d is 0.31 and s about 0.0358;
  // an aspect of 1.5 makes the x scale about 0.0537.
  const float s = d * std::tan(m_Camera->FieldOfView() * kPi / 180.0f / 2) * 2 / 10;
  t.SetLocalScale(engine::Vector3(s * m_Camera->Aspect(), 1, s));
}

// --- PlatformSpecificElements ---------------------------------------------------------------

void PlatformSpecificElements::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_IOS", m_IOS);
  v.Field("m_Android", m_Android);
}

void PlatformSpecificElements::Awake() {
  // The choice is fixed here and not asked for at run time.
  if (m_IOS) m_IOS->SetActive(false);
  if (m_Android) m_Android->SetActive(true);
}

// --- ResetTweenOnEnable ---------------------------------------------------------------------

void ResetTweenOnEnable::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_ResetAll", m_ResetAll);
  v.Field("m_Tweeners", m_Tweeners);
}

void ResetTweenOnEnable::OnEnable() {
  if (m_Tweeners.empty())
    for (engine::Tween* tween : engine::Tween::FindAll<engine::Tween>(Owner()))
      m_Tweeners.emplace_back(tween);
  for (const engine::Ref<engine::Tween>& tween : m_Tweeners) {
    if (tween) {
      tween->ResetToBeginning();
      tween->PlayForward();
    }
    // Without m_ResetAll only the first entry of the list is handled.
    if (!m_ResetAll) break;
  }
}

// --- MenuBackgroundScaler -------------------------------------------------------------------

void MenuBackgroundScaler::Awake() {
  engine::UICamera* camera = engine::Engine::Current().FindComponent<engine::UICamera>();
  if (!camera) return;
  engine::Vector3 scale = GetTransform().LocalScale();
  // Multiplies what is already there, so it must run just once per object: an x scale of 2 at an
  // aspect of 1.5 becomes 3, and a second run would make it 4.5.
  scale.x *= camera->Aspect();
  GetTransform().SetLocalScale(scale);
}

// --- RandomObbScreen ------------------------------------------------------------------------

engine::Ref<RandomObbScreen> RandomObbScreen::s_Instance;

void RandomObbScreen::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_DownloadTexture", m_DownloadTexture);
  v.Field("m_DownloadImages", m_DownloadImages);
  v.Field("m_Progress", m_Progress);
  v.Field("m_PrevState", m_PrevState);
  v.Field("m_CurrState", m_CurrState);
}

void RandomObbScreen::Awake() {
  s_Instance = this;
  if (m_DownloadTexture && !m_DownloadImages.empty())
    m_DownloadTexture->SetTexture(
        m_DownloadImages[engine::Random::Range(0, static_cast<int>(m_DownloadImages.size()))]);
}

void RandomObbScreen::OnDestroy() {
  // Cleared only while it still points here; a newer screen that took the place in its Awake stays
  // registered.
  if (s_Instance.Is(this)) s_Instance.Reset();
}

void RandomObbScreen::SetProgress(float lProgress) {
  if (m_Progress) m_Progress->SetValue(lProgress);
}

void RandomObbScreen::SetState(DVDownloader::DownloadStatus lState) {
  // The old state is saved before it is overwritten; setting the same state twice makes both
  // fields equal.
  m_PrevState = m_CurrState;
  m_CurrState = lState;
}
