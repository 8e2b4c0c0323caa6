#pragma once
// Small widgets of the menus: objects shown only while online or while an advert placement is
// available, a button that flashes while a video is available, a plane that fills the camera's
// view, the platform's object groups, tweens restarted on every show, a background stretched
// to the screen, and the expansion-download screen.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "game/online/adverts/PelkAdverts.h"
#include "game/online/bundles/DVDownloader.h"

class DisableWithoutInternet : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Fields(engine::FieldVisitor& v) override;
  std::vector<engine::Ref<engine::SceneObject>> m_DisableObjects;

 private:
  engine::Routine _Tick();
};

class DisableWithoutSector : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Fields(engine::FieldVisitor& v) override;
  PelkAdverts::AdSector m_Sector = PelkAdverts::AdSector::INTERSTITIAL;
  std::vector<engine::Ref<engine::SceneObject>> m_TargetObjects;

 private:
  engine::Routine _Tick();
};

class FlashIfVideoAvailable : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Fields(engine::FieldVisitor& v) override;
  engine::Ref<engine::Tween> m_Tween;
  engine::Ref<engine::UISprite> m_SpriteTarget;
  PelkAdverts::AdSector _videoSector = PelkAdverts::AdSector::INTERSTITIAL;

 private:
  engine::Routine _Tick();
};

class FillScreen : public engine::Behaviour {
 public:
  void Start() override;
  void Fields(engine::FieldVisitor& v) override;
  engine::Ref<engine::Camera> m_Camera;
};

class PlatformSpecificElements : public engine::Behaviour {
 public:
  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;
  engine::Ref<engine::SceneObject> m_IOS;
  engine::Ref<engine::SceneObject> m_Android;
};

class ResetTweenOnEnable : public engine::Behaviour {
 public:
  void OnEnable() override;
  void Fields(engine::FieldVisitor& v) override;
  bool m_ResetAll = false;
  std::vector<engine::Ref<engine::Tween>> m_Tweeners;
};

class MenuBackgroundScaler : public engine::Behaviour {
 public:
  void Awake() override;
};

class RandomObbScreen : public engine::Behaviour {
 public:
  static engine::Ref<RandomObbScreen> Instance() { return s_Instance; }

  void Awake() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& v) override;

  void SetProgress(float lProgress);
  void SetState(DVDownloader::DownloadStatus lState);

  engine::Ref<engine::UITexture> m_DownloadTexture;
  std::vector<engine::Ref<engine::Texture>> m_DownloadImages;
  engine::Ref<engine::ProgressBar> m_Progress;
  DVDownloader::DownloadStatus m_PrevState = DVDownloader::DownloadStatus::STATUS_UNKNOWN;
  DVDownloader::DownloadStatus m_CurrState = DVDownloader::DownloadStatus::STATUS_UNKNOWN;

 private:
  static engine::Ref<RandomObbScreen> s_Instance;
};
