// Oncoming trains on a fixture of two linked straight pieces (three rails,
// 100 long along -z at x = -3, 0 and 3), stepped frame by frame against a
// player whose projection the test moves: where the train stands, when it is
// hidden, and when it hoots.

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/content/JsonContent.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "tests/game/gameplay/player/PlayerScene.h"
#include "tests/game/gameplay/traveller/TravelTestUtil.h"

namespace {

using namespace player_test;
using engine::Quaternion;
using engine::Vector3;

constexpr float kLength = 100;
constexpr float kMeeting = 100;  // along the train's rail, from the first piece's start

class Trains : public PlayerScene {
 protected:
  void SetUp() override {
    Boot();
    piece = engine::content::ParseTemplate(R"({"$objects": [{"name": "piece"}]})", "piece.json");
    body = engine::content::ParseTemplate(
        R"({"$objects": [{"name": "engine", "children": [{"name": "cab"}]}]})", "train.json");
    for (float x : {-3.0f, 0.0f, 3.0f}) {
      auto& rail = rails.emplace_back(std::make_unique<TrackPath>());
      rail->m_curves = {travel::Line({x, 0, 0}, {x, 0, -kLength})};
      rail->OnLoaded();
      track.m_paths.emplace_back(rail.get());
    }
    track.m_exits = {Exit{{0, 0, -kLength}, Quaternion::Identity()}};
    track.m_model = piece.get();
    for (Piece& p : pieceData) p.m_name = &track;
    for (auto& p : pieces) p = std::make_unique<MapPiece>();
    pieces[0]->Place(nullptr, &pieceData[0], 0);
    pieces[1]->Place(pieces[0].get(), &pieceData[1], 0);
    // A piece of its own, linked to nothing.
    pieces[2]->Place(nullptr, &pieceData[2], 0);
    for (auto& p : pieces) p->InstanciateTrackPiece();

    def.SetName("train");
    def.m_HeightMask = 15;
    def.m_Model = body.get();
    def.m_EndSound = &Cue(AudioCueName::train_incoming);
    def.p_PoolSize = 2;
    def.InitPool();
    PlayerAt(1, 0);
  }

  // Along the chain from the first piece's start; past its end onto the second.
  SceneTraveler On(int rail, float at) {
    SceneTraveler t(pieces[0].get(), rail);
    t.Advance(at);
    return t;
  }
  void PlayerAt(int rail, float at) {
    player->m_playerTraveler = On(rail, at);
    player->m_PrimaryProjection = On(1, at);
  }
  // A train from the pool, on its piece's model, meeting the player there.
  PelkObjectRuntime& Place(int rail, float at) {
    PelkObjectRuntime& train = *def.pool()->Pop();
    SceneTraveler meeting = On(rail, at);
    train.GetTransform().SetParent(&meeting.current()->trackModel()->GetTransform(), false);
    train.GetTransform().SetLocalPosition(meeting.localPosition());
    train.SetMovingTowardsPelk(meeting);
    return train;
  }
  // How far along the rail from the first piece's start the train stands.
  static float Along(const PelkObjectRuntime& train) { return -train.GetTransform().Position().z; }
  static bool Shown(const PelkObjectRuntime& train) {
    return train.GetTransform().Child(0).Owner().ActiveSelf();
  }
  bool Hooted() {
    AudioCue& horn = Cue(AudioCueName::train_incoming);
    const bool played = horn._isPlaying;
    horn.Stop();
    return played;
  }

  std::unique_ptr<engine::Template> piece, body;
  std::vector<std::unique_ptr<TrackPath>> rails;
  Track track;
  Piece pieceData[3];
  std::unique_ptr<MapPiece> pieces[3];
  PelkObjectDef def;
};

TEST_F(Trains, TheTrainStandsAsFarBeyondTheMeetingPointAsThePlayerIsBeforeIt) {
  PelkObjectRuntime& train = Place(2, kMeeting - 40);  // the meeting point at 60
  const struct {
    float player;
    float train;
  } cases[] = {{30, 90}, {60, 60}, {70, 50}, {130, -10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    PlayerAt(1, c.player);
    engine->Step();
    EXPECT_NEAR(Along(train), c.train, 1e-3f);
    EXPECT_NEAR(train.GetTransform().Position().x, 3, 1e-4f) << "on its own rail";
    EXPECT_NEAR((train.GetTransform().Rotation() * Vector3::Forward()).z, 1, 1e-4f)
        << "facing the player";
    EXPECT_TRUE(Shown(train));
  }
}

TEST_F(Trains, HiddenWhileThePlayerCannotBeRelatedOrTheTrainRunsOffTheTrack) {
  PelkObjectRuntime& train = Place(2, 150);  // on the second piece
  PlayerAt(1, 120);
  engine->Step();
  ASSERT_TRUE(Shown(train));
  // A projection on a piece that does not reach the meeting point: d is NaN.
  player->m_PrimaryProjection = SceneTraveler(pieces[2].get(), 1);
  engine->Step();
  EXPECT_TRUE(train.m_Hidden);
  EXPECT_FALSE(Shown(train));
  PlayerAt(1, 140);
  engine->Step();
  EXPECT_TRUE(Shown(train));
  // 70 before it the train would stand at 220, beyond the chain's end.
  PlayerAt(1, 80);
  engine->Step();
  EXPECT_FALSE(train.m_ChangingTraveller.IsValid());
  EXPECT_FALSE(Shown(train));
  // An invalid projection changes nothing.
  const float at = Along(train);
  player->m_PrimaryProjection = SceneTraveler();
  engine->Step();
  EXPECT_FALSE(Shown(train));
  EXPECT_EQ(Along(train), at);
  PlayerAt(1, 130);
  engine->Step();
  EXPECT_TRUE(Shown(train));
  EXPECT_NEAR(Along(train), 170, 1e-3f);
}

TEST_F(Trains, TheHornSoundsOnceWithinFiftyOnTheTrainsRail) {
  const struct {
    const char* name;
    int rail;
    float player;
    bool hoots;
  } cases[] = {{"at 50.01", 1, kMeeting - 50.01f, false},
               {"at 50", 1, kMeeting - 50, true},
               {"at 0", 1, kMeeting, true},
               {"another rail", 2, kMeeting - 20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerAt(0, 0);
    PelkObjectRuntime& train = Place(1, kMeeting);
    Hooted();
    PlayerAt(c.rail, c.player);
    engine->Step();
    EXPECT_EQ(Hooted(), c.hoots);
    EXPECT_EQ(train.m_PlayedIncoming, c.hoots);
    engine->Step();
    EXPECT_FALSE(Hooted()) << "once";
    train.Pool();
  }
}

TEST_F(Trains, NoHornAfterASwitchOntoTheRailPastTheMeetingPointAndAgainAfterThePool) {
  PelkObjectRuntime& train = Place(1, kMeeting);
  PlayerAt(2, kMeeting - 30);
  engine->Step();
  PlayerAt(2, kMeeting + 1);
  engine->Step();
  PlayerAt(1, kMeeting + 2);  // onto the train's rail once d < 0
  engine->Step();
  EXPECT_FALSE(Hooted());

  // Pooled: its routine stops with it.
  train.Pool();
  const Vector3 pooledAt = train.GetTransform().Position();
  PlayerAt(1, 10);
  engine->Step();
  EXPECT_EQ(train.GetTransform().Position(), pooledAt);
  // Placed again, it hoots again.
  PelkObjectRuntime& again = Place(1, kMeeting);
  ASSERT_EQ(&again, &train);
  PlayerAt(1, kMeeting - 10);
  engine->Step();
  EXPECT_TRUE(Hooted());
}

TEST_F(Trains, ATrainWithoutAMeetingPointIsSwitchedOffWithAWarning) {
  PelkObjectRuntime& train = *def.pool()->Pop();
  train.SetMovingTowardsPelk(SceneTraveler());
  EXPECT_FALSE(train.Owner().ActiveSelf());
  EXPECT_EQ(CountLines(engine::LogType::Warning,
                       "Failed to establish valid meeting point and projected meeting point."),
            1);
}

}  // namespace
