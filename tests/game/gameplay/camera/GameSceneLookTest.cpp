// The shipped game scene with a run started on it, headless: the run camera glides
// back behind and above the trolley, the look follows each piece's
// environment setting, the character shows one body at a time, the
// high-score marker stands at the best distance, and nothing logs an error.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/io/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/gameplay/environment/EnvironmentController.h"
#include "game/gameplay/environment/HighScoreMarker.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;

class GameSceneLook : public ::testing::Test {
 protected:
  GameSceneLook()
      : dir(fs::temp_directory_path() /
            ("pelk-look-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        engine(engine::EngineConfig{.seed = 5}) {
    fs::remove_all(dir);
    engine.Logs().Subscribe([this](const engine::LogLine& l) {
      if (RunFixture::OfflineStartLine(l.text)) return;
      if (l.type == engine::LogType::Error || l.type == engine::LogType::Exception)
        errors.push_back(l.text);
    });
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    // A run on a profile that has seen the tutorial, started as the play button starts it.
    RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
    RunFixture::AddRunScene(engine);
    EXPECT_TRUE(engine.LoadScene(RunFixture::kSceneName));
    // The look is checked over a long drive: the track's obstacles must not end it.
    PlayerController::Instance()->SetCheatInvincibility(true);
  }
  ~GameSceneLook() override { fs::remove_all(dir); }

  PlayerController& Player() { return *PlayerController::Instance(); }
  // Where the camera stands in the frame of the track at the player's place.
  Vector3 CameraInTrackFrame() {
    PlayerController& p = Player();
    const engine::Quaternion frame = p.m_playerTraveler.cameraRotation();
    const Vector3 offset = GameCam::Instance()->GetTransform().Position() - p.m_Trolley->Position();
    return engine::Quaternion::Inverse(frame) * offset;
  }
  int BodiesShown() {
    int n = 0;
    for (const auto& body : Player().m_CurrentChar->pCharacterAnimations)
      n += body.pRoot->ActiveInHierarchy();
    return n;
  }

  fs::path dir;
  // Before the engine: its teardown may still log.
  std::vector<std::string> errors;
  engine::Engine engine;
};

TEST_F(GameSceneLook, TheCameraGlidesBehindTheTrolleyAndTheLookFollowsThePieces) {
  engine.Step();
  engine::Ref<GameCam> cam = GameCam::Instance();
  ASSERT_TRUE(cam);
  ASSERT_TRUE(cam->_camera);
  EnvironmentController* env = Player().environmentController();
  ASSERT_TRUE(env);
  EXPECT_EQ(&env->Owner(), &cam->Owner());  // one controller, on the run camera
  // The start: the camera 12.25 in front of the trolley, looking along the track.
  for (int i = 0; i < 10; ++i) engine.Step();
  EXPECT_GT(CameraInTrackFrame().z, 10);
  EXPECT_GT(CameraInTrackFrame().y, 3);

  const engine::RenderSettings& render = engine.Service<engine::RenderService>().Settings();
  std::set<const EnvironmentSetting*> settings;
  const MapPiece* piece = nullptr;
  const MapPiece* first = nullptr;  // the start piece, entered as the trolley sets off
  int onPiece = 0;
  bool behindChecked = false;
  for (int frame = 0; frame < 150 * 60 && settings.size() < 3; ++frame) {
    engine.Step();
    ASSERT_TRUE(Player().m_CurrentChar);
    ASSERT_EQ(BodiesShown(), 1) << "frame " << frame;
    // After the knock intro's second and the 2 s glide: the follow place.
    if (frame == 4 * 60) {
      const Vector3 local = CameraInTrackFrame();
      EXPECT_NEAR(local.x, 0, 0.5f);
      EXPECT_GT(local.y, 3.5f);
      EXPECT_LT(local.z, -6.5f);
      EXPECT_GT(local.z, -9);
      behindChecked = true;
      // The head sorts by the shown body's root against this frame's camera.
      CharacterController& rider = *Player().m_CurrentChar;
      const CharacterAnimation& body = *rider.Body(rider.pCurrentAnimation);
      const float depth =
          Vector3::Dot(body.position() - Billboard::s_CameraPosition, Billboard::s_CameraView);
      ASSERT_FALSE(rider.p_HeadSprites.empty());
      for (const SpriteData& sprite : rider.p_HeadSprites)
        EXPECT_EQ(sprite.p_SpriteRender->SortingOrder(),
                  DepthSortBase(depth) + sprite.p_LocalDepth);
      EXPECT_GT(DepthSortBase(depth), 31767);  // nearer than 10 units
      // The track's scenery billboards sort by the same rule.
      std::vector<Billboard*> boards;
      engine.FindComponents(boards);
      ASSERT_FALSE(boards.empty());
      for (Billboard* board : boards) {
        const float along =
            Vector3::Dot(board->GetTransform().Position() - Billboard::s_CameraPosition,
                         Billboard::s_CameraView);
        for (const SpriteData& sprite : board->p_Sprites)
          EXPECT_EQ(sprite.p_SpriteRender->SortingOrder(),
                    DepthSortBase(along) + sprite.p_LocalDepth);
      }
    }
    const MapPiece* now = Player().m_playerTraveler.current();
    onPiece = now == piece ? onPiece + 1 : 0;
    piece = now;
    if (!first) first = now;
    if (!now || now == first || !now->track()) continue;
    const EnvironmentSetting* own = now->track()->m_enviromnet.Get();
    ASSERT_TRUE(own);
    // Entering a piece starts the blend to its setting.
    if (onPiece == 0) {
      EXPECT_EQ(env->m_Next.Get(), own) << "frame " << frame;
      EXPECT_LT(env->m_BlendStep, 0.1f);
    }
    // Well into it, the blend is done.
    if (onPiece < 40) continue;
    EXPECT_EQ(env->m_BlendStep, 1);
    const engine::Color fog{own->m_fogColour.x, own->m_fogColour.y, own->m_fogColour.z, 1};
    EXPECT_EQ(render.fogColor, fog);
    EXPECT_EQ(cam->_camera->BackgroundColor(), fog);
    EXPECT_FLOAT_EQ(render.fogEnd, env->m_FogDistance * own->m_fogDistanceMult);
    settings.insert(own);
  }
  EXPECT_TRUE(behindChecked);
  EXPECT_EQ(settings.size(), 3u) << "the run went through the transition into a next world";
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GameSceneLook, TheHighScoreMarkerStandsAtTheBestDistanceWhenNear) {
  for (int i = 0; i < 20; ++i) engine.Step();  // the run has started; the trolley waits
  engine::Ref<HighScoreMarker> marker = HighScoreMarker::Instance();
  ASSERT_TRUE(marker);
  ASSERT_TRUE(marker->Owner().ActiveSelf());  // shown by the run's start
  engine::SceneObject& visible = *marker->m_VisibleMarker;
  engine::Ref<User> user = User::Instance();
  ASSERT_TRUE(user);
  user->SetSetting(User::DISTANCE_HIGHEST, int32_t(1000));
  PlayerController& p = Player();

  // A second marker does nothing at wake and stays as it is.
  engine::SceneObject& second = engine.CreateObject("SecondMarker");
  second.AddComponent<HighScoreMarker>();
  EXPECT_TRUE(second.ActiveSelf());
  EXPECT_EQ(HighScoreMarker::Instance(), marker);

  // While the tutorial setting is on, nothing changes.
  user->SetSetting(User::TUTORIAL_KEY, true);
  p.distance(500);
  engine.Step();
  EXPECT_FALSE(visible.ActiveSelf());

  user->SetSetting(User::TUTORIAL_KEY, false);
  struct Case {
    float distance;
    bool shown;
  };
  const Case cases[] = {{500, true}, {400, false}, {999, true}, {1000, false}, {1200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    p.distance(c.distance);
    SceneTraveler ahead = p.m_playerTraveler.ProjectOntoPrimaryCurve();
    ahead.Advance(1000 - c.distance);
    engine.Step();
    EXPECT_EQ(visible.ActiveSelf(), c.shown);
    if (!c.shown) continue;
    EXPECT_LT((marker->GetTransform().Position() - ahead.position()).Magnitude(), 1e-3f);
    EXPECT_EQ(marker->m_ProjectedTraveller.GetTrackIndex(), ahead.GetTrackIndex());
  }
  // The player's own traveller stays where it was.
  EXPECT_EQ(p.distance(), 1200);

  // The marker follows the profile as it changes: a new best distance moves it in the next
  // frame, and a cleared tutorial setting reads as on.
  user->SetSetting(User::DISTANCE_HIGHEST, int32_t(1500));
  SceneTraveler ahead = p.m_playerTraveler.ProjectOntoPrimaryCurve();
  ahead.Advance(300);
  engine.Step();
  ASSERT_TRUE(visible.ActiveSelf());
  EXPECT_LT((marker->GetTransform().Position() - ahead.position()).Magnitude(), 1e-3f);
  user->ClearSetting(User::TUTORIAL_KEY);
  p.distance(200);
  engine.Step();
  EXPECT_TRUE(visible.ActiveSelf()) << "nothing changes while the tutorial reads as on";
  user->SetSetting(User::TUTORIAL_KEY, false);
  engine.Step();
  EXPECT_FALSE(visible.ActiveSelf()) << "1300 short of the best distance";
  user->SetSetting(User::DISTANCE_HIGHEST, int32_t(1000));

  // With the tutorial setting on again, the marker keeps what it shows.
  p.distance(500);
  engine.Step();
  ASSERT_TRUE(visible.ActiveSelf());
  user->SetSetting(User::TUTORIAL_KEY, true);
  p.distance(200);
  engine.Step();
  EXPECT_TRUE(visible.ActiveSelf());
  // A tutorial run hides it; the generator's stop hides the whole marker.
  Generator::Hooks().ReHideHighScoreMarker();
  EXPECT_FALSE(visible.ActiveSelf());
  Generator::Instance()->StopGenerator();
  EXPECT_FALSE(marker->Owner().ActiveSelf());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
