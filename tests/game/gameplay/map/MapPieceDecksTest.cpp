// Decks turned into track objects on a fixture piece (two straight rails of
// length 40 along -z at x = -3 and 0, and a linked successor): the seeded
// draw, every placement rule, power-ups from a real profile, the run-time
// guards, and the weighted choice of enemy kinds.

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/JsonContent.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "engine/render/DebugDraw.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/profile/User.h"
#include "tests/game/gameplay/traveller/TravelTestUtil.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::Quaternion;
using engine::Vector3;
using T = DeckObjectType;

// Wide enough for rounding along a curve, yet a tenth of the 0.01 by which trains and enemies are
// kept off a rail's end, so Near can still tell the two places apart.
constexpr float kEps = 1e-3f;

bool Near(const Vector3& a, const Vector3& b) {
  return (a - b).Magnitude() < kEps;
}

// A generator with one pooled definition per role, and two tracks to lay decks on. Rail 0 runs at
// x = -3 and rail 1 at x = 0. Both are 40 long, so a position of 0.25 lies at z = -10. Deck
// entries are written as type, position along the rail, rail index, chance and side, then an
// optional animation and text.
class DeckTest : public travel::ChainTest {
 protected:
  DeckTest() {
    model = engine::content::ParseTemplate(R"({"$objects": [{"name": "piece"}]})", "piece.json");
    TrackPath* left = Rail({travel::Line({-3, 0, 0}, {-3, 0, -40})});
    TrackPath* middle = Rail({travel::Line({0, 0, 0}, {0, 0, -40})});
    track = Made({left, middle}, {Exit{{0, 0, -40}, Quaternion::Identity()}});
    track->m_model = model.get();
    // The same rails with an exit turned a quarter about the vertical, so a piece linked behind it
    // stands rotated.
    turn = Made({left, middle}, {Exit{{0, 0, -40}, Quaternion::AngleAxis(90, Vector3::Up())}});
    turn->m_model = model.get();
    // Def answers with one definition per name, so both tracks share these, and their objects come
    // from the same pools.
    for (Track* t : {track, turn}) {
      t->m_sack = Def("sack", true);
      t->m_trainType = Def("train");
      t->m_barrier = Def("barrier");
      t->m_barrierLow = Def("barrier_low");
      t->m_barrierHigh = Def("barrier_high", true);
      t->m_puddle = Def("puddle");
      t->m_blockade = Def("blockade");
    }

    // Inactive until the definitions below are set, so the component does not wake without them.
    engine::SceneObject& object = engine.CreateObject("Generator", nullptr, false);
    generator = &object.AddComponent<Generator>();
    Generator& g = *generator;
    const std::pair<engine::Ref<PelkObjectDef>*, const char*> fields[] = {
        {&g.m_Coin, "coin"},
        {&g.m_CoinX2, "coin_x2"},
        {&g.m_Wall, "wall"},
        {&g.m_Tutorial, "tutorial"},
        {&g.m_TutorialHelmet, "tutorial_helmet"},
        {&g.m_PowerUpRocket, "rocket"},
        {&g.m_PowerUpHelmet, "helmet"},
        {&g.m_PowerUpMagnet, "magnet"},
        {&g.m_PowerUpTrollJuice, "troll_juice"},
        {&g.m_PowerUpJumpWheels, "jump_wheels"},
        {&g.m_PowerUpMysteryBox, "mystery_box"},
        {&g.m_PowerUpKibToken, "token_kib"},
        {&g.m_PowerUpKubToken, "token_kub"},
        {&g.m_PowerUpKabToken, "token_kab"},
        {&g.m_PowerUpCar1Token, "token_car1"},
        {&g.m_PowerUpCar2Token, "token_car2"},
        {&g.m_PowerUpCar3Token, "token_car3"},
        {&g.m_PowerUpWheelToken, "wheel_token"},
        {&g.m_PowerUpWitchToken, "witch_token"}};
    for (auto [field, name] : fields) *field = Def(name);
    object.SetActive(true);
    // Read at each call, so a test changes the challenge by assigning the field.
    Generator::Hooks().Distance = [this] { return distance; };
    // The only enemy kind given here. It needs its pool before the randomizer is made, because the
    // randomizer's entries refer to pools.
    g.m_Elcroco = Def("elcroco");
    Generator::Hooks().MakeTrolleyRandomizer();
  }

  // Creates a definition on the first request for a name and returns that one afterwards. The flip
  // flag therefore counts only on the first call; a later Def("barrier_high") keeps the flag set
  // in the constructor.
  PelkObjectDef* Def(const std::string& name, bool flip = false) {
    auto& def = defs[name];
    if (!def) {
      def = std::make_unique<PelkObjectDef>();
      def->SetName(name);
      def->m_FlipOnEdges = flip;
      // Smaller than a line of eight coins, so the coin tests also need the pool to go on
      // supplying objects beyond its initial size.
      def->p_PoolSize = 4;
      def->InitPool();
    }
    return def.get();
  }

  // The fixture piece and its successor, with models.
  MapPiece& Chain() {
    // Each call adds a new pair that begins at the origin, unlinked to earlier pairs, so expected
    // positions hold for repeated calls within a test.
    MapPiece& first = Add(track);
    Add(track, &first).InstanciateTrackPiece();
    first.InstanciateTrackPiece();
    return first;
  }

  // pickA and pickB are the inclusive bounds of how many entries are drawn. ResetOrder has to
  // follow the assignment of the records, since the order is a list of pointers to them.
  static Deck Of(std::vector<DeckObject> objects, int pickA, int pickB) {
    Deck deck;
    deck.m_pickA = pickA;
    deck.m_pickB = pickB;
    deck.m_deckObjects = std::move(objects);
    deck.ResetOrder();
    return deck;
  }
  static Deck Of(std::vector<DeckObject> objects) {
    // Taken before the move: inside the argument list, the size could be read after the vector had
    // already been emptied.
    const int n = int(objects.size());
    return Of(std::move(objects), n, n);
  }

  // The piece's objects' local positions.
  static std::vector<Vector3> Locals(const MapPiece& piece) {
    std::vector<Vector3> out;
    for (const auto& o : piece.trackObjects()) out.push_back(o->GetTransform().LocalPosition());
    return out;
  }

  // The fixture owns the template and, in defs, the definitions. Tracks and generator are handed
  // plain pointers to them, so both must stay alive as long as pieces are in use.
  std::unique_ptr<engine::Template> model;
  Track* track = nullptr;
  Track* turn = nullptr;
  std::map<std::string, std::unique_ptr<PelkObjectDef>> defs;
  Generator* generator = nullptr;
  // What the generator's Distance hook reports; 0 gives the easiest challenge.
  float distance = 0;
};

// ---- The draw ----

TEST_F(DeckTest, DrawingEveryEntryKeepsTheOrder) {
  MapPiece& piece = Chain();
  Deck deck = Of({{T::Barrier, 0.2f, 1, 1, Side::middle},
                  {T::Barrier, 0.5f, 1, 1, Side::middle},
                  {T::Barrier, 0.8f, 1, 1, Side::middle}});
  const std::vector<DeckObject*> before = deck.Shuffled();
  piece.InstanciateTrackObjects(deck);
  EXPECT_EQ(deck.Shuffled(), before);
  // Rail 1 is 40 long: 0.2, 0.5 and 0.8 of it are 8, 20 and 32 along -z, in the order of the
  // entries because all three were drawn.
  const std::vector<Vector3> expected{{0, 0, -8}, {0, 0, -20}, {0, 0, -32}};
  const std::vector<Vector3> placed = Locals(piece);
  ASSERT_EQ(placed.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Near(placed[i], expected[i])) << i;
}

// The draws in order: the count, the n - 1 shuffle partners, then per entry
// its chance and (when kept) its choice of position.
TEST_F(DeckTest, DrawingFewerShufflesTheDeckInPlaceForItsNextUse) {
  MapPiece& piece = Chain();
  std::vector<DeckObject> entries;
  // Chance 0 keeps the piece practically empty; only the order of the deck matters here.
  for (int i = 0; i < 5; ++i)
    entries.emplace_back(T::BarrierLow, 0.1f * float(i + 1), 0, 0, Side::middle);
  Deck deck = Of(std::move(entries), 1, 2);
  // The second round starts from the order the first one left behind, which shows that the shuffle
  // carries on from there and does not begin again from the records.
  for (int use = 0; use < 2; ++use) {
    SCOPED_TRACE(use);
    const std::vector<DeckObject*> before = deck.Shuffled();
    std::vector<DeckObject*> expected = before;
    // Saved so that the same random numbers can be drawn again afterwards and the expected order
    // worked out by hand.
    const engine::RandomState state = engine::Random::State();
    piece.InstanciateTrackObjects(deck);
    engine::Random::SetState(state);
    // The upper bound of the integer Range is exclusive, so this is the count of 1 or 2.
    engine::Random::Range(1, 3);
    // The partner is drawn below i, not up to and including it. Such a shuffle turns the whole
    // deck into a single cycle, so no entry can end where it began, and the last loop of this test
    // depends on that. Allowing i itself would let entries stay put.
    for (int i = 4; i >= 1; --i)
      std::swap(expected[size_t(i)], expected[size_t(engine::Random::Range(0, i))]);
    EXPECT_EQ(deck.Shuffled(), expected);
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_NE(deck.Shuffled()[i], before[i]) << "entry " << i << " kept its place";
  }
  EXPECT_EQ(deck.m_deckObjects[0].m_at1, 0.1f) << "the records stay where they are";
}

TEST_F(DeckTest, ChanceOneAlwaysPlacesAndChanceZeroOnlyOnADrawOfZero) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    engine::Random::Seed(seed);
    MapPiece& piece = Chain();
    Deck deck =
        Of({{T::Barrier, 0.5f, 1, 1, Side::middle}, {T::Barrier, 0.5f, 0, 0, Side::middle}});
    piece.InstanciateTrackObjects(deck);
    ASSERT_EQ(piece.trackObjects().size(), 1u) << seed;
    // The two entries lie on different rails, so x = 0 shows that it was the one with chance 1
    // that got placed. The other would stand at x = -3.
    EXPECT_TRUE(Near(Locals(piece)[0], {0, 0, -20}));
  }
  // A generator state whose second draw (the chance, after the count) is exactly 0.
  MapPiece& piece = Chain();
  Deck deck = Of({{T::Barrier, 0.5f, 0, 1, Side::middle}});
  engine::Random::SetState({0, 0, 1, 0});
  piece.InstanciateTrackObjects(deck);
  EXPECT_EQ(piece.trackObjects().size(), 1u) << "chance 0 places on a draw of exactly 0";
}

// ---- Placement ----

TEST_F(DeckTest, CoinLinesDoubleWithTheChallenge) {
  // At 25000 the doubles are spread through the line, as the first, third and sixth coin, and are
  // not gathered at one end.
  const struct {
    float distance;
    const char* pattern;  // D double, S single
  } cases[] = {{0, "SSSSSSSS"}, {10000, "SSSSSSSS"}, {25000, "DSDSSDSS"}, {40000, "DDDDDDDD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    distance = c.distance;
    MapPiece& piece = Chain();
    Deck deck = Of({{T::GoldMedium, 0, 1, 1, Side::middle}});
    piece.InstanciateTrackObjects(deck);
    std::string pattern;
    // trackObjects keeps the order of placement, so the letters read along the line from its
    // start.
    for (const auto& coin : piece.trackObjects())
      pattern += coin->pelkObjectDef() == defs["coin_x2"].get() ? 'D' : 'S';
    EXPECT_EQ(pattern, c.pattern);
    // Gives the coins back to their pools before the next distance lays its own.
    piece.DestroyModel();
  }
}

TEST_F(DeckTest, CoinLinesRunOnUntilTheTrackEnds) {
  MapPiece& first = Chain();
  MapPiece& last = *first.GetNext(0);
  // Ten before the end of the last linked piece: four coins, then the line runs off.
  Deck deck = Of({{T::GoldMedium, 0.75f, 1, 1, Side::middle}});
  last.InstanciateTrackObjects(deck);
  // Coins stand 2.8 apart from 0.75 * 40 = 30. A fifth would be at 41.2, beyond the 40 of a piece
  // with no successor.
  const std::vector<Vector3> expected{{0, 0, -30}, {0, 0, -32.8f}, {0, 0, -35.6f}, {0, 0, -38.4f}};
  const std::vector<Vector3> placed = Locals(last);
  ASSERT_EQ(placed.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(placed[i], expected[i])) << i;

  // From the first piece a long line runs on onto the next one, and stays the first's.
  Deck line = Of({{T::GoldLong, 0.9f, 1, 1, Side::middle}});
  first.InstanciateTrackObjects(line);
  // Starting at 36, the second coin is at 38.8 and the third at 41.6, already on the next piece.
  // All twelve still belong to the first piece, so they are given back along with it.
  ASSERT_EQ(first.trackObjects().size(), 12u);
  EXPECT_TRUE(Near(first.trackObjects()[11]->GetTransform().Position(), {0, 0, -36 - 11 * 2.8f}));
}

TEST_F(DeckTest, SideCoinsStandTwoToThePlayersSide) {
  // The player heads along -z, which puts the left hand at +x. That is why left is a positive
  // offset.
  const std::pair<Side, float> cases[] = {{Side::left, 2}, {Side::middle, 0}, {Side::right, -2}};
  for (auto [side, x] : cases) {
    SCOPED_TRACE(int(side));
    MapPiece& piece = Chain();
    Deck deck = Of({{T::GoldMedium, 0, 1, 1, side}});
    piece.InstanciateTrackObjects(deck);
    ASSERT_EQ(piece.trackObjects().size(), 8u);
    for (const auto& coin : piece.trackObjects()) {
      EXPECT_NEAR(coin->GetTransform().Position().x, x, kEps);
      // For coins the side is used up by the offset. The object itself reports middle, unlike a
      // blockade, which keeps the side of its entry.
      EXPECT_EQ(coin->m_SideValue, Side::middle);
      // Facing the player, who rides along -z.
      EXPECT_TRUE(Near(coin->GetTransform().Forward(), {0, 0, 1}));
    }
  }
}

TEST_F(DeckTest, BlockadesStartTwoInAndStandFourApart) {
  // The offset is smaller than for coins, but the signs follow the same rule: left is +x for a
  // player heading along -z.
  const std::pair<Side, float> cases[] = {
      {Side::left, 0.75f}, {Side::middle, 0}, {Side::right, -0.75f}};
  for (auto [side, x] : cases) {
    SCOPED_TRACE(int(side));
    MapPiece& piece = Chain();
    Deck deck = Of({{T::BlockadeMedium, 0, 1, 1, side}});
    piece.InstanciateTrackObjects(deck);
    // Seven fit the pattern 2, 6, 10 and so on up to 26, well inside the 40 of the rail, so it is
    // the entry's own length that ends the row here.
    ASSERT_EQ(piece.trackObjects().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
      const auto& b = piece.trackObjects()[i];
      EXPECT_TRUE(Near(b->GetTransform().Position(), {x, 0, -2 - 4 * float(i)})) << i;
      EXPECT_EQ(b->m_SideValue, side);
    }
  }
}

TEST_F(DeckTest, AHighBarrierIsMirroredOnTheLastRailOnly) {
  MapPiece& piece = Chain();
  // Rail 0 is the first and rail 1 the last of the two. The barrier's definition was created with
  // m_FlipOnEdges set, which the mirroring goes with.
  Deck deck =
      Of({{T::BarrierHigh, 0.5f, 0, 1, Side::middle}, {T::BarrierHigh, 0.5f, 1, 1, Side::middle}});
  piece.InstanciateTrackObjects(deck);
  ASSERT_EQ(piece.trackObjects().size(), 2u);
  const engine::Transform& plain = piece.trackObjects()[0]->GetTransform();
  const engine::Transform& mirrored = piece.trackObjects()[1]->GetTransform();
  EXPECT_EQ(plain.LocalScale(), Vector3(1, 1, 1));
  // Both entries say middle, so the left and right found here come from the rail, not from the
  // entry.
  EXPECT_EQ(piece.trackObjects()[0]->m_SideValue, Side::left);
  EXPECT_TRUE(Near(plain.LocalRotation() * Vector3::Forward(), {0, 0, 1}));
  EXPECT_EQ(mirrored.LocalScale(), Vector3(1, 1, -1));
  EXPECT_EQ(piece.trackObjects()[1]->m_SideValue, Side::right);
  // The reversed rotation and the z scale of -1 cancel out along z, so the front still faces the
  // player. With a half turn about the vertical, what is left is a swap of left and right.
  EXPECT_TRUE(Near(mirrored.LocalRotation() * Vector3::Forward(), {0, 0, -1}));
}

TEST_F(DeckTest, TrainsAndEnemiesStandJustInsideTheRailsEnds) {
  MapPiece& piece = Chain();
  // Positions 0 and 1 are the exact ends of a rail. Objects there are pulled in by 0.01, to 0.01
  // and 39.99, so that they do not fall on the border with a neighbouring piece.
  Deck deck = Of({{T::Train, 0, 1, 1, Side::middle},
                  {T::Train, 1, 1, 1, Side::middle},
                  {T::Trolley, 0, 0, 1, Side::middle},
                  {T::Trolley, 1, 0, 1, Side::middle}});
  piece.InstanciateTrackObjects(deck);
  std::vector<SceneTraveler> trains, enemies;
  for (const auto& o : piece.trackObjects())
    if (o->m_MeetingPointTraveller.IsValid()) trains.push_back(o->m_MeetingPointTraveller);
  for (const auto& e : EnemyTrolleyHelper::m_SpawnedEnemies()) {
    EXPECT_EQ(e->m_Gold > 0, true) << "a deck's enemy carries gold";
    EXPECT_FALSE(EnemyTrolleyHelper::IsActive(*e)) << "and waits to be woken";
    enemies.push_back(e->m_ChangingTraveller);
  }
  ASSERT_EQ(trains.size(), 2u);
  ASSERT_EQ(enemies.size(), 2u);
  EXPECT_TRUE(Near(trains[0].localPosition(), {0, 0, -0.01f}));
  EXPECT_TRUE(Near(trains[1].localPosition(), {0, 0, -39.99f}));
  EXPECT_TRUE(Near(enemies[0].localPosition(), {-3, 0, -0.01f}));
  EXPECT_TRUE(Near(enemies[1].localPosition(), {-3, 0, -39.99f}));
  // The inset pays off here: at exactly 40 the place could as well be the start of the linked
  // successor.
  EXPECT_EQ(trains[1].current(), &piece);
  ASSERT_EQ(piece.trackObjects().size(), 2u) << "enemies are not the piece's";
  EXPECT_TRUE(Near(piece.trackObjects()[1]->GetTransform().LocalPosition(), {0, 0, -39.99f}));
}

TEST_F(DeckTest, PlacedObjectsAreChildrenOfTheModelAndMoveWithIt) {
  MapPiece& first = Chain();
  MapPiece& second = *first.GetNext(0);
  // The row of coins starts at 4 and ends at 23.6. The blockades start from 24, so they stand at
  // 26, 30, 34 and 38, and the next one at 42 would be off the last piece.
  Deck deck = Of({{T::GoldMedium, 0.1f, 1, 1, Side::left},
                  {T::GoldSack, 0.2f, 0, 1, Side::middle},
                  {T::Barrier, 0.3f, 1, 1, Side::middle},
                  {T::BarrierLow, 0.4f, 0, 1, Side::middle},
                  {T::Puddle, 0.5f, 1, 1, Side::middle},
                  {T::BlockadeMedium, 0.6f, 0, 1, Side::right},
                  {T::Wall, 0.7f, 0, 1, Side::middle},
                  {T::Tutorial, 0.8f, 1, 1, Side::middle, "left", "tutorial_gold1"},
                  {T::TutorialHelmet, 0.9f, 1, 1, Side::middle},
                  {T::Train, 1.0f, 1, 1, Side::middle}},
                 10, 10);
  // The second piece is used because it does not stand at the origin, so local and world positions
  // differ until it is moved.
  second.InstanciateTrackObjects(deck);
  // Eight coins, eight single objects, and four blockades before the track ends.
  ASSERT_EQ(second.trackObjects().size(), 8u + 8u + 4u);
  std::vector<Vector3> locals;
  for (const auto& o : second.trackObjects()) {
    EXPECT_EQ(o->GetTransform().Parent(), &second.trackModel()->GetTransform()) << o->Name();
    EXPECT_TRUE(o->Owner().ActiveInHierarchy()) << o->Name();
    EXPECT_EQ(o->IsPuddle(), o->pelkObjectDef() == defs["puddle"].get()) << o->Name();
    locals.push_back(o->GetTransform().LocalPosition());
  }
  for (const auto& o : second.trackObjects())
    if (o->pelkObjectDef() == defs["tutorial"].get()) {
      EXPECT_EQ(o->m_animation, "left");
      EXPECT_EQ(o->m_text, "tutorial_gold1");
    }

  // Without its predecessor the piece repositions itself to the origin. World positions then equal
  // the local ones noted before, which holds only if the objects travelled with the model.
  first.BreakLinks();
  second.Reposition();
  ASSERT_TRUE(Near(second.position(), Vector3::Zero()));
  for (size_t i = 0; i < locals.size(); ++i)
    EXPECT_TRUE(Near(second.trackObjects()[i]->GetTransform().Position(), locals[i])) << i;
}

// Pooled keeping local values and placed without a rotation, an object takes
// nothing of its last piece's turn.
TEST_F(DeckTest, PowerUpsAndMarkerWallsKeepTheirLocalRotationFromPieceToPiece) {
  // The bend is there only to turn the piece behind it; it gets no model itself.
  MapPiece& bend = Add(turn);
  MapPiece& turned = Add(track, &bend);
  Add(track, &turned);
  turned.InstanciateTrackPiece();
  ASSERT_GT(Quaternion::Angle(turned.rotation(), Quaternion::Identity()), 89);
  Deck deck = Of({{T::PowerUp, 0.5f, 1, 1, Side::middle}});
  // The timer must be at 17 or more for a power-up to be offered, and a pick sets it back to 0. So
  // it is set again before each later attempt.
  generator->powerupTime(20);
  turned.InstanciateTrackObjects(deck);
  ASSERT_EQ(turned.trackObjects().size(), 1u);
  engine::Ref<PelkObjectRuntime> powerUp = turned.trackObjects()[0];
  PelkObjectDef* def = powerUp->pelkObjectDef();
  // Returns the power-up to its pool, while the reference taken above still lets the test look at
  // it.
  turned.DestroyModel();
  EXPECT_EQ(powerUp->GetTransform().LocalRotation(), Quaternion::Identity());

  MapPiece& straight = Chain();
  // The same kind again: the same instance comes back first.
  Deck again = Of({{T::PowerUp, 0.5f, 1, 1, Side::middle}});
  // The kind is picked at random, so seeds are tried until the earlier definition comes up again.
  // Each pass first destroys the model, which puts the last wrong pick back into its pool.
  for (uint32_t seed = 1;
       straight.trackObjects().empty() || straight.trackObjects()[0]->pelkObjectDef() != def;
       ++seed) {
    ASSERT_LT(seed, 200u);
    straight.DestroyModel();
    straight.InstanciateTrackPiece();
    engine::Random::Seed(seed);
    generator->powerupTime(20);
    straight.InstanciateTrackObjects(again);
  }
  // Only meaningful with the very same instance: a fresh one would have an unturned rotation
  // anyway.
  EXPECT_EQ(straight.trackObjects()[0], powerUp);
  EXPECT_EQ(powerUp->GetTransform().LocalRotation(), Quaternion::Identity());
  EXPECT_LT(Quaternion::Angle(powerUp->GetTransform().Rotation(), Quaternion::Identity()), 0.01f);

  // The fork's marker wall: on a turned fork, then on one at the origin.
  Track* fork = Shipped("Trainyard/fork");
  MapPiece& bend2 = Add(turn);
  MapPiece& turnedFork = Add(fork, &bend2);
  Add(track, &turnedFork, 0);
  Add(track, &turnedFork, 1);
  turnedFork.InstanciateTrackPiece();
  ASSERT_EQ(turnedFork.trackObjects().size(), 1u);
  engine::Ref<PelkObjectRuntime> wall = turnedFork.trackObjects()[0];
  EXPECT_EQ(wall->GetTransform().LocalRotation(), Quaternion::Identity());
  // Has to come before the second fork is instanced, or the pool would hand out another wall.
  turnedFork.DestroyModel();
  MapPiece& plainFork = Add(fork);
  Add(track, &plainFork, 0);
  Add(track, &plainFork, 1);
  plainFork.InstanciateTrackPiece();
  ASSERT_EQ(plainFork.trackObjects().size(), 1u);
  EXPECT_EQ(plainFork.trackObjects()[0], wall);
  EXPECT_EQ(wall->GetTransform().LocalRotation(), Quaternion::Identity());
  EXPECT_TRUE(Near(wall->GetTransform().Position(), {-4.5f, 0, -60}));
}

TEST_F(DeckTest, TheAuthoringAidRingsEveryObject) {
  // The puddle keeps its default radius, so the two entries cover both colours.
  defs["barrier"]->m_CollisionRadius = 1.5f;
  MapPiece& piece = Chain();
  Deck deck = Of({{T::Barrier, 0.5f, 1, 1, Side::middle}, {T::Puddle, 0.25f, 1, 1, Side::middle}});
  piece.InstanciateTrackObjects(deck);
  // The list of spheres is shared and may already hold some, so the new ones are found by counting
  // on from here.
  const size_t before = engine::DebugDraw::Spheres().size();
  piece.DrawGizmos();
  const auto& spheres = engine::DebugDraw::Spheres();
  ASSERT_EQ(spheres.size(), before + 2);
  // Red at the definition's own radius, green at 1 for one without.
  EXPECT_TRUE(Near(spheres[before].center, {0, 0, -20}));
  EXPECT_EQ(spheres[before].radius, 1.5f);
  EXPECT_EQ(spheres[before].color, engine::Color::Red());
  EXPECT_TRUE(Near(spheres[before + 1].center, {0, 0, -10}));
  EXPECT_EQ(spheres[before + 1].radius, 1);
  EXPECT_EQ(spheres[before + 1].color, engine::Color::Green());
}

// ---- Guards ----

TEST_F(DeckTest, BrokenEntriesAreSkippedAfterTheirDraws) {
  MapPiece& piece = Chain();
  PelkObjectDef loose;
  loose.SetName("loose");  // outside every group: no pool
  track->m_puddle = &loose;
  // In order: two rails that do not exist, a position and a chance above 1, an unknown type, a
  // definition without a pool, and one sound entry. That last one shows that a skipped entry does
  // not stop the rest of the deck.
  Deck deck = Of({{T::Barrier, 0.5f, 5, 1, Side::middle},
                  {T::Barrier, 0.5f, -1, 1, Side::middle},
                  {T::Barrier, 1.5f, 1, 1, Side::middle},
                  {T::Barrier, 0.5f, 1, 1.5f, Side::middle},
                  {static_cast<DeckObjectType>(42), 0.5f, 1, 1, Side::middle},
                  {T::Puddle, 0.5f, 1, 1, Side::middle},
                  {T::Barrier, 0.25f, 1, 1, Side::middle}});
  const engine::RandomState state = engine::Random::State();
  piece.InstanciateTrackObjects(deck);
  // Put back because the loose definition ends with this test body, while the track belongs to the
  // fixture.
  track->m_puddle = defs["puddle"].get();
  EXPECT_EQ(CountLines(LogType::Warning, "rail 5 is not a rail of the track"), 1);
  EXPECT_EQ(CountLines(LogType::Warning, "rail -1 is not a rail of the track"), 1);
  // One for the position of 1.5 and one for the chance of 1.5.
  EXPECT_EQ(CountLines(LogType::Warning, "is outside 0..1"), 2);
  EXPECT_EQ(CountLines(LogType::Warning, "Tried to spawn unrecognised track object type 42"), 1);
  EXPECT_EQ(CountLines(LogType::Warning, "Skipped track object Puddle on track"), 1);
  EXPECT_EQ(CountLines(LogType::Warning, "\"loose\" has no pool"), 1);
  ASSERT_EQ(piece.trackObjects().size(), 1u);
  EXPECT_TRUE(Near(Locals(piece)[0], {0, 0, -10}));

  // Every entry drew its chance and its position.
  const engine::RandomState after = engine::Random::State();
  engine::Random::SetState(state);
  // Seven out of seven leaves one possible count, yet it still uses up a draw. No shuffle follows,
  // because the whole deck was taken.
  engine::Random::Range(7, 8);
  // One chance and one choice between two positions for each entry, broken or not. Skipping before
  // these draws would shift the random numbers for all that is placed later.
  for (int i = 0; i < 7; ++i) {
    engine::Random::Range(0.0f, 1.0f);
    engine::Random::Range(0, 2);
  }
  EXPECT_EQ(engine::Random::State(), after);
}

// A rail's length is the sum of its curves', so its full length may overshoot
// its end; an object placed there stays at the end of this piece's rail.
TEST_F(DeckTest, AnObjectAtTheRailsEndStaysOnThisPiece) {
  // Curves whose summed length walks just past the rail's end.
  const float z1 = -0.1f, z2 = z1 - 0.37f * 4, z3 = z2 - 0.73f;
  TrackPath* split =
      Rail({travel::Line({0, 0, 0}, {0, 0, z1}), travel::Line({0, 0, z1}, {0, 0, z2}),
            travel::Line({0, 0, z2}, {0, 0, z3})});
  Track* shortTrack = Made({split}, {Exit{{0, 0, z3}, Quaternion::Identity()}});
  shortTrack->m_model = model.get();
  shortTrack->m_barrier = Def("barrier");
  // Serves only as a switch: 0 leaves the piece without a successor and 1 links one. An overshoot
  // would run off the track in the first case and onto the next piece in the second.
  for (float length : {0.0f, 1.0f}) {
    SCOPED_TRACE(length);
    MapPiece& piece = Add(shortTrack);
    if (length > 0) Add(track, &piece).InstanciateTrackPiece();
    piece.InstanciateTrackPiece();
    Deck deck = Of({{T::Barrier, 1, 0, 1, Side::middle}});
    piece.InstanciateTrackObjects(deck);
    ASSERT_EQ(piece.trackObjects().size(), 1u);
    const engine::Transform& barrier = piece.trackObjects()[0]->GetTransform();
    // Near alone could not tell this end from the start of the next piece, so the parent is
    // checked too.
    EXPECT_EQ(barrier.Parent(), &piece.trackModel()->GetTransform());
    EXPECT_TRUE(Near(barrier.LocalPosition(), {0, 0, z3}));
  }
}

TEST_F(DeckTest, ReversedPickBoundsDrawBetweenThem) {
  MapPiece& piece = Chain();
  Deck deck =
      Of({{T::Barrier, 0.2f, 1, 1, Side::middle}, {T::Barrier, 0.6f, 1, 1, Side::middle}}, 2, 0);
  const engine::RandomState state = engine::Random::State();
  piece.InstanciateTrackObjects(deck);
  engine::Random::SetState(state);
  // Bounds of 2 and 0 mean 0, 1 or 2 entries. With chance 1 on both, the number of objects equals
  // the count that was drawn.
  const int count = engine::Random::Range(0, 3);
  EXPECT_EQ(int(piece.trackObjects().size()), count);
}

// ---- Power-ups ----

class PowerUpTest : public DeckTest {
 protected:
  PowerUpTest() : dir(fs::temp_directory_path() / ("pelk-powerups-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    user = &engine.CreateObject("Profile").AddComponent<User>();
    engine.Step();
  }
  ~PowerUpTest() override { fs::remove_all(dir); }

  fs::path dir;
  User* user = nullptr;
};

TEST_F(PowerUpTest, TheOfferFollowsTheTimerTheSceneAndTheTokens) {
  auto scenes = std::make_unique<SceneGroup>();
  scenes->m_scenes.resize(1);
  scenes->m_scenes[0].m_name = "Trainyard";
  // The test owns the group, and the generator is only lent a pointer, which the last line takes
  // back before the group goes away.
  generator->m_SceneDefinitions = scenes.get();
  generator->Awake();  // takes its current scene from the group
  // The list holds one item per ticket, so 40 of 52 makes the day's token about 77 percent of the
  // picks. The other 12 are the power-ups, and they are all that is left once the day is complete.
  // Summer has five fewer, without JumpWheels and MiniRocket. The times 16.9 and 17 show that the
  // limit itself already counts.
  const struct {
    const char* name;
    float time;
    bool summer;
    std::vector<std::string_view> collected;
    int candidates;
    int tokens;
    PickupsEnum token;
  } cases[] = {
      {"too soon", 16.9f, false, {}, 0, 0, PickupsEnum::Null},
      {"nothing collected", 17, false, {}, 52, 40, PickupsEnum::DailyToken1},
      {"summer", 17, true, {}, 47, 40, PickupsEnum::DailyToken1},
      {"Kib", 17, false, {User::HAS_DAILY_KIB}, 52, 40, PickupsEnum::DailyToken2},
      {"Kib and Kub",
       17,
       false,
       {User::HAS_DAILY_KIB, User::HAS_DAILY_KUB},
       52,
       40,
       PickupsEnum::DailyToken3},
      {"day complete",
       17,
       false,
       {User::HAS_DAILY_KIB, User::HAS_DAILY_KUB, User::HAS_DAILY_KAB, "day"},
       12,
       0,
       PickupsEnum::Null},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The profile lives through all cases, so what the previous case collected is cleared first.
    for (std::string_view key : {User::HAS_DAILY_KIB, User::HAS_DAILY_KUB, User::HAS_DAILY_KAB})
      user->SetSetting(key, false);
    user->SetSetting(std::string(User::COMPLETED_DAILY) + std::to_string(user->CurrentDailyIndex()),
                     false);
    // "day" is not a settings key but a marker of this table. The real key depends on the current
    // daily index and is put together here.
    for (std::string_view key : c.collected)
      if (key == "day")
        user->SetSetting(
            std::string(User::COMPLETED_DAILY) + std::to_string(user->CurrentDailyIndex()), true);
      else
        user->SetSetting(key, true);
    // Renaming in place is enough, since the generator took its current scene from this group in
    // Awake.
    scenes->m_scenes[0].m_name = c.summer ? "Summer" : "Trainyard";
    // The list is static. Without this, a case that makes no offer would count candidates left
    // over from before.
    MapPiece::ps_PowerUpCandidates.clear();
    generator->powerupTime(c.time);
    MapPiece& piece = Chain();
    Deck deck = Of({{T::PowerUp, 0.5f, 1, 1, Side::middle}});
    const engine::RandomState state = engine::Random::State();
    piece.InstanciateTrackObjects(deck);
    const std::vector<PickupsEnum>& list = MapPiece::ps_PowerUpCandidates;
    EXPECT_EQ(int(list.size()), c.candidates);
    EXPECT_EQ(int(std::count(list.begin(), list.end(), c.token)), c.tokens);
    // The timer restarts only with a pick, and only a pick draws.
    engine::RandomState after = engine::Random::State();
    engine::Random::SetState(state);
    // Replays what the deck draws before the offer: the count, then the chance, then the position.
    engine::Random::Range(1, 2);
    engine::Random::Range(0.0f, 1.0f);
    engine::Random::Range(0, 2);
    if (c.candidates == 0) {
      // Without an offer the random state stands right after those three draws, and the timer goes
      // on from where it was.
      EXPECT_EQ(after, engine::Random::State());
      EXPECT_EQ(generator->powerupTime(), c.time);
      EXPECT_TRUE(piece.trackObjects().empty());
    } else {
      EXPECT_EQ(generator->powerupTime(), 0);
      // One more draw picks an index into the list, so the expected kind can be worked out from
      // the replayed state.
      const PickupsEnum pick = list[size_t(engine::Random::Range(0, int(list.size())))];
      EXPECT_EQ(after, engine::Random::State());
      EXPECT_EQ(piece.trackObjects().size(), 1u) << engine::EnumName(pick);
      if (c.summer) {
        EXPECT_EQ(std::count(list.begin(), list.end(), PickupsEnum::JumpWheels) +
                      std::count(list.begin(), list.end(), PickupsEnum::MiniRocket),
                  0);
      }
    }
  }
  generator->m_SceneDefinitions = nullptr;
}

// With all three tokens collected and the day not marked complete, a token
// pick places nothing and still restarts the timer.
TEST_F(PowerUpTest, ATokenPickWithTheTokenCollectedPlacesNothing) {
  for (std::string_view key : {User::HAS_DAILY_KIB, User::HAS_DAILY_KUB, User::HAS_DAILY_KAB})
    user->SetSetting(key, true);
  int tokenPicks = 0;
  // Fixed seeds give both outcomes to look at: with 40 tickets of 52, a token pick is the likelier
  // one.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    engine::Random::Seed(seed);
    generator->powerupTime(30);
    MapPiece& piece = Chain();
    Deck deck = Of({{T::PowerUp, 0.5f, 1, 1, Side::middle}});
    const engine::RandomState state = engine::Random::State();
    piece.InstanciateTrackObjects(deck);
    const std::vector<PickupsEnum>& list = MapPiece::ps_PowerUpCandidates;
    // The third token is still on offer although it is collected, because only a completed day
    // removes the tokens from the list.
    ASSERT_EQ(std::count(list.begin(), list.end(), PickupsEnum::DailyToken3), 40);
    engine::Random::SetState(state);
    engine::Random::Range(1, 2);
    engine::Random::Range(0.0f, 1.0f);
    engine::Random::Range(0, 2);
    const PickupsEnum pick = list[size_t(engine::Random::Range(0, int(list.size())))];
    // Holds for both branches: the pick restarts the timer, whether or not an object comes of it.
    EXPECT_EQ(generator->powerupTime(), 0);
    if (pick == PickupsEnum::DailyToken3) {
      ++tokenPicks;
      EXPECT_TRUE(piece.trackObjects().empty());
    } else {
      EXPECT_EQ(piece.trackObjects().size(), 1u);
    }
  }
  // Without a single token pick, the branch this test is about would have gone unchecked.
  EXPECT_GT(tokenPicks, 0);
}

// ---- The weighted choice ----

TEST_F(DeckTest, ARandomFieldKeepsOneEntryPerPoolAndAnswersNoneWhenEmpty) {
  PelkObjectPool* a = Def("a")->pool();
  PelkObjectPool* b = Def("b")->pool();
  RandomField field;
  EXPECT_EQ(field.Get(3), nullptr);
  field.Add(a, 1, 0, 5);
  field.Add(b, 1, 10, 5);
  // The arguments after the pool are weight, mean and spread. Adding a pool again replaces its old
  // entry and puts the new one at the end, so b moves up to index 0.
  field.Add(a, 2, 20, 5);
  ASSERT_EQ(field.Entries().size(), 2u);
  EXPECT_EQ(field.Entries()[0].pool, b);
  EXPECT_EQ(field.Entries()[1].pool, a);
  EXPECT_EQ(field.Entries()[1].weight, 2);
  field.Remove(b);
  // Removing a pool that is no longer listed does nothing.
  field.Remove(b);
  ASSERT_EQ(field.Entries().size(), 1u);
  EXPECT_EQ(field.Get(20), a);

  // Weights of 0 leave nothing to choose from at any challenge. The answer is then the same null
  // as for an empty field, so a caller has to be ready for it.
  RandomField zero;
  zero.Add(a, 0, 0, 5);
  zero.Add(b, 0, 10, 5);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(zero.Get(float(i)), nullptr);
  // The density at the mean for a spread of 1, which is 1 / sqrt(2 * pi).
  EXPECT_NEAR(RandomField::NormalDistribution(0, 0, 1), 0.398942f, 1e-5f);
}

}  // namespace
