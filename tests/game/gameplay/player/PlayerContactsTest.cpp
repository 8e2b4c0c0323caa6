// The player's contacts with track objects, driven through the real frame step
// on a small fixture piece (three straight rails 3 apart along -z, the trolley
// standing on the middle one): which objects a sphere touches, what a contact
// consumes, the icicle, the magnet, the gold-sack upgrade, and a run that ends
// or starts again inside one contact pass.

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/JsonContent.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/ui/GameOverPanel.h"
#include "tests/game/gameplay/player/PlayerScene.h"
#include "tests/game/gameplay/traveller/TravelTestUtil.h"

namespace {

using namespace player_test;
using engine::LogType;
using engine::Quaternion;
using engine::Vector3;

// Stands still: the trolley keeps its place on the rail.
class StandState : public DefaultTrolleyState {
 public:
  StandState() {
    canLean = true;
    canUsePowerup = true;
  }
  // Gives back the same standing state, so a trolley whose state is renewed through this call
  // still does not move.
  std::shared_ptr<TrolleyState> NewOfSameClass() const override {
    return std::make_shared<StandState>();
  }
  float Update(float, bool) override { return 0; }
};

// The HUD's death cross, as the HUD may answer it: at once, removing the track
// (no fade object), or later (a fade defers the rest); both count the press.
class DeathCrossHUD : public CountingHUD {
 public:
  // The press is counted before the callback runs, so the count holds even when the callback takes
  // the track away.
  void DeathCrossPressed(bool playSound) override {
    CountingHUD::DeathCrossPressed(playSound);
    if (onCross) onCross();
  }
  std::function<void()> onCross;
};

// Tests put objects around the player's collision point, step one frame and look at what the
// contact pass did. Put takes an instance from its pool and lists it on the piece, which is where
// the pass finds it. A consumed object leaves its slot and goes back to its pool. Rule sets and
// definitions are owned here, and the pieces and pools borrow them.
class Contacts : public PlayerScene {
 protected:
  // Supplies the HUD type that the run-end test later casts to without a check.
  HudRig BuildRig() override { return HudRig::Build<DeathCrossHUD>(*engine); }

  void SetUp() override {
    Boot();
    model = engine::content::ParseTemplate(R"({"$objects": [{"name": "piece"}]})", "piece.json");
    for (float x : {-3.0f, 0.0f, 3.0f}) {
      auto& rail = rails.emplace_back(std::make_unique<TrackPath>());
      rail->m_curves = {travel::Line({x, 0, 0}, {x, 0, -40})};
      rail->OnLoaded();
      track.m_paths.emplace_back(rail.get());
    }
    track.m_exits = {Exit{{0, 0, -40}, Quaternion::Identity()}};
    track.m_model = model.get();
    pieceData.m_name = &track;
    piecePtr = std::make_unique<MapPiece>();
    piece_ = piecePtr.get();
    piece_->Place(nullptr, &pieceData, 0);
    // Makes the model that Put uses as the parent of its objects, so it has to come before the
    // first Put.
    piece_->InstanciateTrackPiece();

    // Created inactive, so the generator already has its icicle definition when it is switched on.
    engine::SceneObject& g = engine->CreateObject("Generator", nullptr, false);
    generator = &g.AddComponent<Generator>();
    generator->m_Icicle = Def("icicle", 7, Rules("icicle"));
    g.SetActive(true);

    player->m_GOPanel = &engine->CreateObject("GameOver").AddComponent<GameOverPanel>();
    Restart();
    Frame();  // placed: the collision point stands on the middle rail
    // A snapshot taken after the first frame. The trolley stands still, so distances measured from
    // it hold in later frames, and after a Restart to the same spot.
    at = player->_collisionPoint;
    right = player->GetTransform().Right();
  }

  // A new run with the trolley standing 10 units down the middle rail.
  void Restart() {
    // Comes first, because the lines below set values over the reset ones: rail 1 is the middle
    // one, and a health of 1 leaves one helmet to lose.
    player->ResetPlayer();
    player->m_playerTraveler = SceneTraveler(piece_, 1);
    player->m_playerTraveler.Advance(10);
    player->currentState(std::make_shared<StandState>());
    player->_currentHealth = 1;
    player->SetEnabled(true);
    engine::Time::SetTimeScale(1);
  }

  // With a name and nothing else, an object pays nothing, hurts nobody and stays on the piece when
  // touched.
  TrackObject* Rules(const std::string& name) {
    auto& rules = ruleSets.emplace_back(std::make_unique<TrackObject>());
    rules->m_name = name;
    return rules.get();
  }
  // The name is what the player reports as the reason for a run's end when this object is fatal.
  TrackObject* Hurting(EnemyEvent event = EnemyEvent::destroy_enemy) {
    TrackObject* rules = Rules("obstacle");
    rules->m_HurtsOnPickup = true;
    rules->m_EnemyEvent = event;
    return rules;
  }
  // The pickup event makes the contact consume the object; gold alone leaves it standing.
  TrackObject* Coin(int gold = 1) {
    TrackObject* rules = Rules("coin");
    rules->m_Gold = gold;
    rules->m_EnemyEvent = EnemyEvent::pickup;
    return rules;
  }
  // The mask is a set of height bits matched against the player's own: 1 is low, 4 is high and 7
  // covers the three lowest bits. A radius of 0 stands for the default radius. The pool is built
  // last, once the definition is filled in.
  PelkObjectDef* Def(const std::string& name, int mask, TrackObject* rules, float radius = 0) {
    auto& def = defs.emplace_back(std::make_unique<PelkObjectDef>());
    def->SetName(name);
    def->m_HeightMask = mask;
    def->m_ObjectRules = rules;
    def->m_CollisionRadius = radius;
    def->p_PoolSize = 4;
    def->InitPool();
    return def.get();
  }
  PelkObjectRuntime& Put(PelkObjectDef* def, const Vector3& position, Side side = Side::middle) {
    PelkObjectRuntime* obj = def->pool()->Pop();
    // The parent is set before the world pose, so the pose holds whatever the model's own
    // transform is.
    obj->GetTransform().SetParent(&piece_->trackModel()->GetTransform());
    obj->GetTransform().SetPositionAndRotation(position, player->GetTransform().Rotation());
    obj->SetTiltValue(side);
    piece_->AddTrackObject(*obj);
    return *obj;
  }
  void Frame() { engine->Step(); }
  // Emptied slots match nothing, so an object that was consumed gives -1 while the others keep
  // their index.
  int Slot(const PelkObjectRuntime& obj) const {
    const auto& list = piece_->trackObjects();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].Is(&obj)) return int(i);
    return -1;
  }
  // Played and not cut since.
  bool Plays(AudioCueName name) { return Cue(name)._isPlaying; }
  // Every instance a pool holds ready, once.
  static bool PoolsHoldEachOnce(const std::vector<PelkObjectDef*>& list) {
    for (PelkObjectDef* def : list) {
      std::set<PelkObjectRuntime*> seen;
      PelkObjectPool& pool = *def->pool();
      for (int i = pool.Current(); i < pool.Length(); ++i)
        if (!seen.insert(pool.p_Pool[size_t(i)].Get()).second) return false;
    }
    return true;
  }

  std::unique_ptr<engine::Template> model;
  std::vector<std::unique_ptr<TrackPath>> rails;
  Track track;
  Piece pieceData;
  std::unique_ptr<MapPiece> piecePtr;
  MapPiece* piece_ = nullptr;
  std::vector<std::unique_ptr<TrackObject>> ruleSets;
  std::vector<std::unique_ptr<PelkObjectDef>> defs;
  Generator* generator = nullptr;
  Vector3 at;
  Vector3 right;
};

TEST_F(Contacts, WhatTheSpheresTouch) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> check;
  };
  PelkObjectRuntime* obj = nullptr;
  PelkObjectRuntime* other = nullptr;
  PelkObjectRuntime* third = nullptr;
  // Both signs are needed: a pooled object has its hit flag cleared, so one that was consumed is
  // only known by its missing slot.
  const auto hit = [&](PelkObjectRuntime* o) { return o->_hadBeenHit || Slot(*o) < 0; };
  // The coin of radius 0.9 just touches at 2.0, which leaves 1.1 for the player's sphere. The
  // train cases show that trains go by sideways distance instead: with a radius of 3 the spheres
  // would meet at 2.5 as well, yet that train is missed and the one at 1.5 hits.
  const Case cases[] = {
      {"a coin exactly touching is collected",
       [&] { obj = &Put(Def("coin", 7, Coin(), 0.9f), at - Vector3(0, 0, 2.0f)); },
       [&] {
         EXPECT_EQ(Slot(*obj), -1);
         EXPECT_EQ(player->_goldCarry, 1);
       }},
      {"a coin of the default radius is collected 1.85 away, a hidden one in reach is not",
       [&] {
         // The hidden coin lies right on the collision point, so only its being inactive can save
         // it.
         obj = &Put(Def("coin", 7, Coin()), at - Vector3(0, 0, 1.85f));
         other = &Put(Def("coin", 7, Coin()), at);
         other->Owner().SetActive(false);
       },
       [&] {
         EXPECT_EQ(Slot(*obj), -1);
         EXPECT_GE(Slot(*other), 0);
         EXPECT_FALSE(other->_hadBeenHit);
       }},
      {"high only is passed in a slam",
       [&] {
         // The slam mask lacks bit 4, the only bit this object has, so they share no height.
         player->_heightMask = PlayerController::kSlamMask;
         obj = &Put(Def("high", 4, Hurting()), at);
       },
       [&] { EXPECT_FALSE(hit(obj)); }},
      {"low only is jumped over",
       [&] {
         // The mirror case: the air mask lacks bit 1.
         player->_heightMask = PlayerController::kAirMask;
         obj = &Put(Def("low", 1, Hurting()), at);
       },
       [&] { EXPECT_FALSE(hit(obj)); }},
      {"a left obstacle is missed leaning right",
       [&] {
         // A positive tilt leans right, away from an object on the left side. It stands on the
         // collision point, so distance alone would make it a hit.
         player->_cartTilt = 0.3f;
         obj = &Put(Def("barrier", 7, Hurting()), at, Side::left);
       },
       [&] {
         EXPECT_FALSE(hit(obj));
         EXPECT_EQ(player->_vunerableOnHitTime, 0);
       }},
      {"the side sphere takes a coin but passes hurting objects and walls",
       [&] {
         // Beyond a tilt of 0.2 a second sphere reaches out on the leaning side. All three objects
         // stand at the same spot, one rail over, so only their kind decides which is taken.
         player->_cartTilt = 0.3f;
         obj = &Put(Def("coin", 7, Coin()), at + right * 3);
         other = &Put(Def("barrier", 7, Hurting()), at + right * 3);
         PelkObjectDef* wall = Def("wall", 15, Rules("wall"));
         wall->m_deathType = DeathType::wall;
         third = &Put(wall, at + right * 3);
       },
       [&] {
         EXPECT_EQ(Slot(*obj), -1);
         EXPECT_FALSE(other->_hadBeenHit);
         EXPECT_FALSE(third->_hadBeenHit);
         EXPECT_EQ(player->CurrentHealth(), 1);
         EXPECT_EQ(player->_vunerableOnHitTime, 0);
       }},
      {"at a tilt of exactly 0.2 there is no side sphere",
       [&] {
         // The limit itself does not count: the same coin that is taken at 0.3 stays here.
         player->_cartTilt = 0.2f;
         obj = &Put(Def("coin", 7, Coin()), at + right * 3);
       },
       [&] { EXPECT_FALSE(hit(obj)); }},
      {"a train 2.5 to the side is missed",
       [&] {
         obj = &Put(Def("train", 15, Hurting(), 3), at + right * 2.5f);
         obj->m_MeetingPointTraveller = player->m_playerTraveler;
       },
       [&] {
         EXPECT_FALSE(hit(obj));
         EXPECT_EQ(player->CurrentHealth(), 1);
       }},
      {"a train 1.5 to the side costs a helmet",
       [&] {
         obj = &Put(Def("train", 15, Hurting(), 3), at + right * 1.5f);
         obj->m_MeetingPointTraveller = player->m_playerTraveler;
       },
       [&] {
         EXPECT_TRUE(hit(obj));
         EXPECT_EQ(player->CurrentHealth(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the last case left. Destroying an object only empties its slot, so the list can
    // be walked while this happens.
    for (const auto& slot : piece_->trackObjects())
      if (slot) piece_->DestroyRuntimeObject(*slot);
    // The reset comes before the case's own arrangement, which may set the tilt or the height mask
    // again.
    Restart();
    player->_heightMask = PlayerController::kGroundMask;
    player->_cartTilt = 0;
    c.arrange();
    Frame();
    c.check();
  }
}

TEST_F(Contacts, AnObjectIsHitOnceAndOnlyStaticObjectsSoundTheirEnd) {
  // Worth 2 and staying in the list: each hit would pay 1.
  TrackObject* post = Rules("post");
  post->m_Gold = 2;
  PelkObjectRuntime& stay = Put(Def("post", 7, post), at);
  // The post stays in reach for three frames. Paid once, its worth of 2 gives 1 gold; paid each
  // time, it would give 3.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Slot(stay), 0);
  EXPECT_EQ(player->gold(), 1);

  PelkObjectDef* coin = Def("coin", 7, Coin());
  coin->m_EndSound = &Cue(AudioCueName::coin_collected);
  PelkObjectDef* train = Def("train", 15, Hurting(), 1);
  train->m_EndSound = &Cue(AudioCueName::collision_train);
  // Keeps the train's hit from ending the run, so the coin in the same pass is still collected.
  player->SetCheatInvincibility(true);
  PelkObjectRuntime& t = Put(train, at);
  t.m_MeetingPointTraveller = player->m_playerTraveler;
  Put(coin, at);
  Frame();
  // The train was hit and has an end sound, yet stays silent: a moving object's sound is not
  // played on contact, a standing one's is.
  EXPECT_TRUE(t._hadBeenHit);
  EXPECT_TRUE(Plays(AudioCueName::coin_collected));
  EXPECT_FALSE(Plays(AudioCueName::collision_train));
}

TEST_F(Contacts, ConsumedObjectsGoBackAndAnIcicleMayTakeTheirSlot) {
  TrackObject* magnet = Rules("magnet");
  magnet->m_IsPowerUp = true;
  magnet->m_PowerupType = PickupsEnum::Magnet;
  PelkObjectDef* magnetDef = Def("magnet", 7, magnet);
  // Twenty units off, it is never touched. It holds slot 0 to show that consuming a later object
  // does not shift the list.
  PelkObjectRuntime& before = Put(Def("far", 7, Coin()), at - Vector3(0, 0, 20));
  PelkObjectRuntime& power = Put(magnetDef, at);
  // One magnet is out at this point, so its return brings the count down by one.
  const int ready = magnetDef->pool()->Current();
  Frame();
  EXPECT_EQ(Slot(power), -1);
  EXPECT_TRUE(power.p_IsPooled);
  EXPECT_EQ(magnetDef->pool()->Current(), ready - 1);
  EXPECT_TRUE(player->hasMagnet());
  EXPECT_EQ(Slot(before), 0);

  // A sack on ice leaves an icicle where it stood, in its slot.
  TrackObject* sackRules = Coin(3);
  sackRules->m_name = "gold_sack";
  PelkObjectDef* sack = Def("gold_sack_ice", 7, sackRules);
  sack->m_replaceIcicle = true;
  // Lifted and turned, but still in reach, so the checks below can tell a copied pose from a
  // default one.
  PelkObjectRuntime& s = Put(sack, at + Vector3(0, 0.5f, 0));
  s.GetTransform().SetRotation(Quaternion::AngleAxis(30, Vector3::Up()));
  const Vector3 where = s.GetTransform().Position();
  const Quaternion turned = s.GetTransform().Rotation();
  PelkObjectRuntime& after = Put(Def("far", 7, Coin()), at - Vector3(0, 0, 25));
  // Read before the frame, because the sack can no longer be found once it is consumed.
  const int slot = Slot(s);
  player->_hitInvunerableTime = 2;  // the icicle must not hurt in this test
  Frame();
  const auto& list = piece_->trackObjects();
  ASSERT_TRUE(list[size_t(slot)]);
  const PelkObjectRuntime& icicle = *list[size_t(slot)];
  EXPECT_EQ(icicle.pelkObjectDef(), generator->m_Icicle.Get());
  EXPECT_LT((icicle.GetTransform().Position() - where).Magnitude(), 1e-4f);
  // A dot product close to 1 means the two rotations are practically the same, here the 30 degree
  // turn.
  EXPECT_GT(Quaternion::Dot(icicle.GetTransform().Rotation(), turned), 0.9999f);
  EXPECT_TRUE(icicle.GetTransform().Parent() == &piece_->trackModel()->GetTransform());
  EXPECT_EQ(Slot(before), 0);
  // The icicle fills the sack's emptied slot instead of being appended, so the object behind it
  // keeps its index.
  EXPECT_EQ(Slot(after), slot + 1);
  EXPECT_EQ(CountLines(LogType::Info, "Icicle replacement for object with rules: gold_sack"), 1);
}

TEST_F(Contacts, TheMagnetDrawsACoinInWithinAFifthOfASecond) {
  player->_hasMagnet = true;
  player->_magnetTime = 5;
  // Eight units is beyond contact range, so the coin can only arrive by being drawn. Bit 16 is
  // what sets its mask apart from the coins in the other tests.
  PelkObjectRuntime& coin = Put(Def("coin", 7 | 16, Coin()), at - Vector3(0, 0, 8));
  const Vector3 start = coin.GetTransform().Position();
  Frame();
  Frame();
  Frame();
  // Caught in the first frame: a quarter of the way after three.
  const Vector3 expected = start + (player->_collisionPoint - start) * (5 * 3 / 60.0f);
  EXPECT_LT((coin.GetTransform().Position() - expected).Magnitude(), 1e-3f);
  // Twelve frames in all are 0.2 s. The loop stops sooner if contact range is reached on the way.
  for (int i = 3; i < 12 && Slot(coin) >= 0; ++i) Frame();
  EXPECT_EQ(Slot(coin), -1) << "collected 0.2 s after it was caught";
  // The return to the pool clears the flag, so the coin is not still being drawn when it is next
  // handed out.
  EXPECT_FALSE(coin._moveTowards);
}

TEST_F(Contacts, TheGoldSackUpgradeScalesSacksOnly) {
  struct Case {
    int worth;
    double value;
    int gold;  // the run's gold after the contact, halved with the carry
  };
  // Gold is the scaled worth halved: 3 x 2 = 6 pays 3, and 4 x 1.5 = 6 pays 3 too. A worth of 2 is
  // no sack and stays 2, paying 1. A negative factor is ignored, so 3 pays 1 with one carried
  // over, while a factor of zero does count and pays nothing.
  const Case cases[] = {{3, 2, 3}, {2, 2, 1}, {3, -2, 1}, {3, 0, 0}, {4, 1.5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.worth << " x " << c.value);
    Upgrade<GoldSacksUpgrade>(c.value);
    Restart();
    // An odd worth leaves one in the carry, which would otherwise add to the next case's gold.
    player->_goldCarry = 0;
    Put(Def("sack", 7, Coin(c.worth)), at);
    Frame();
    EXPECT_EQ(player->gold(), c.gold);
  }
  // Values that do not fit an int are settled before the conversion: not-a-number leaves the worth
  // as it is, and a huge product stops at the largest int.
  EXPECT_EQ(PelkObjectRuntime::SackGold(std::numeric_limits<double>::quiet_NaN(), 3), 3);
  EXPECT_EQ(PelkObjectRuntime::SackGold(1e300, 3), std::numeric_limits<int>::max());
}

// A fatal hit, then a coin and a wall in the same pass, with the HUD ending the
// run at once (the track removed) or later.
TEST_F(Contacts, ARunThatEndsInsideThePassDiesOnce) {
  for (bool removesTrack : {false, true}) {
    SCOPED_TRACE(removesTrack);
    for (const auto& slot : piece_->trackObjects())
      if (slot) piece_->DestroyRuntimeObject(*slot);
    user->ClearAll();
    Restart();
    // No run controller, so no link: the death sequence starts at once.
    auto& crossHUD = static_cast<DeathCrossHUD&>(*hud);
    crossHUD.m_DeathCrossPresses = 0;
    player->m_GOPanel->m_Scores = 0;
    // Runs in the middle of the contact pass. In the second round it empties the very list the
    // pass is walking, so the pass has to cope with slots that vanish under it.
    crossHUD.onCross = [&] {
      if (!removesTrack) return;
      generator->StopGenerator();
      for (const auto& slot : piece_->trackObjects())
        if (slot) piece_->DestroyRuntimeObject(*slot);
    };
    player->_currentHealth = 0;
    player->_vunerableOnHitTime = 5;  // dizzy: this hit costs the last helmet
    PelkObjectDef* wall = Def("wall", 15, Rules("wall"));
    wall->m_deathType = DeathType::wall;
    // Consumed on contact: the pass must not give it back a second time.
    Put(Def("crate", 7, Hurting(EnemyEvent::destroy)), at);
    // Listed after the crate, so the pass would reach the coin and the wall only once the run is
    // already over.
    PelkObjectRuntime& coin = Put(Def("coin", 7, Coin(5)), at);
    PelkObjectRuntime& w = Put(wall, at);
    // Drops what earlier rounds logged, so the counts below are for this frame alone.
    lines.clear();
    Frame();
    EXPECT_EQ(player->ReasonForRunEnd(), "obstacle");
    // The first fatal hit names the cause. The wall at the same spot must neither replace it nor
    // add a second death.
    EXPECT_EQ(user->GetDeathsOfType(DeathType::obstacle), 1);
    EXPECT_EQ(user->GetTotalDeaths(), 1);
    EXPECT_EQ(crossHUD.m_DeathCrossPresses, 1);
    EXPECT_EQ(player->m_GOPanel->m_Scores, 1);
    // The coin is worth 5 and would have paid 2. This also holds the round that removes the track
    // to account, where pooling clears the hit flags checked below.
    EXPECT_EQ(player->gold(), 0);
    EXPECT_FALSE(coin._hadBeenHit);
    EXPECT_FALSE(w._hadBeenHit);
    EXPECT_EQ(CountLines(LogType::Error, "CollideAgainstObjects"), 0);
    // The crate is returned once by its own contact. When the callback clears the piece as well,
    // neither side may return it again.
    EXPECT_EQ(CountLines(LogType::Warning, "Pool push ignored"), 0);
  }
}

}  // namespace
