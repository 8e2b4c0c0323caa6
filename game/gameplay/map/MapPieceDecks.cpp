// Turning a piece's decks into track objects: the draw of a deck's entries and
// the placement of every entry type on this piece.

#include <algorithm>
#include <string>

#include "engine/content/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/profile/User.h"

using engine::Quaternion;
using engine::Vector3;

// One list shared by all pieces. p_PowerUp clears and refills it for every pick, so nothing in it
// carries over from one call to the next.
std::vector<PickupsEnum> MapPiece::ps_PowerUpCandidates;

namespace {

using namespace DuskNetClient::PelkCartRally::StoreItems;

// Distances here are along the rail. A medium line reaches 7 * 2.8 = 19.6 from its first coin to
// its last, a long one 11 * 2.8 = 30.8.
constexpr float kCoinSpacing = 2.8f;
constexpr int kMediumCoins = 8;
constexpr int kLongCoins = 12;
constexpr float kSideCoinOffset = 2;
constexpr float kBlockadeSpacing = 4;
// The first blockade stands 2 past the entry's position and the seventh at 2 + 6 * 4 = 26, if the
// track goes on that far.
constexpr int kBlockades = 7;
constexpr float kBlockadeStart = 2;
constexpr float kSideBlockadeOffset = 0.75f;
constexpr float kEndNudge = 0.01f;
constexpr float kDoubleCoinFrom = 5;   // challenge where double coins start
constexpr float kDoubleCoinRamp = 15;  // challenge levels until every coin is double

std::string TypeName(DeckObjectType type) {
  const std::string_view name = engine::EnumName(type);
  return name.empty() ? std::to_string(int(type)) : std::string(name);
}

std::string TrackName(const Track* track) {
  if (!track) return "none";
  return track->ResourcePath().empty() ? track->Name() : track->ResourcePath();
}

// A range test on the enumerators' values: a new type passes only if its value lies between
// GoldMedium and TutorialHelmet.
bool KnownType(DeckObjectType type) {
  return int(type) >= int(DeckObjectType::GoldMedium) &&
         int(type) <= int(DeckObjectType::TutorialHelmet);
}

// NaN fails both comparisons and so counts as outside.
bool InUnit(float v) {
  return v >= 0 && v <= 1;
}

// An upgrade that exists with a Value of 0 counts as not owned.
template <class T>
bool HasUpgrade(User& user) {
  std::shared_ptr<T> upgrade = user.GetCurrentUpgrade<T>();
  return upgrade && upgrade->Value > 0;
}

// The power-up candidates, in the order they are offered.
void FillPowerUpCandidates(std::vector<PickupsEnum>& list, bool summer, User* user) {
  // An entry's copies are its weight in the draw. Without a user and outside summer the list holds
  // 4 + 1 + 40 + 6 + 1 = 52 entries, so the daily token comes up in 40 of 52 picks.
  list.clear();
  const auto add = [&list](PickupsEnum pick, int times) { list.insert(list.end(), times, pick); };
  if (!summer) {
    add(PickupsEnum::JumpWheels, 4);
    add(PickupsEnum::MiniRocket, 1);
  }
  // Without a user the daily counts as not completed. The later token is tested first: Kub
  // collected leads to the third, only Kib collected to the second, neither to the first.
  if (!user || !user->DidCompleteDaily(user->CurrentDailyIndex())) {
    PickupsEnum token = PickupsEnum::DailyToken1;
    if (user && user->HasCollectedToken(TokenType::Kub))
      token = PickupsEnum::DailyToken3;
    else if (user && user->HasCollectedToken(TokenType::Kib))
      token = PickupsEnum::DailyToken2;
    add(token, 40);
  }
  if (!user || user->NumWitchTokens() < 250) add(PickupsEnum::WitchToken, 6);
  // Added without any condition, so the list is never empty and p_PowerUp can index it with a draw
  // from 0 to size - 1.
  add(PickupsEnum::WheelToken, 1);
  if (user && HasUpgrade<GoldMagnetUpgrade>(*user)) add(PickupsEnum::Magnet, 1);
  if (user && user->HasMysteryBoxUnlocked()) add(PickupsEnum::MysteryBox, 1);
  if (user && HasUpgrade<TrollJuiceUpgrade>(*user)) add(PickupsEnum::TrollJuice, 1);
}

// Returns null for a token the user already holds, for a pick without a case and for a definition
// that is not set. Without a user the car versions of the tokens are used.
PelkObjectDef* PowerUpDefinition(const Generator& g, PickupsEnum pick, User* user) {
  const bool car = user ? user->UsingCarIcons() : true;
  const auto token = [&](TokenType type, const engine::Ref<PelkObjectDef>& carDef,
                         const engine::Ref<PelkObjectDef>& tokenDef) -> PelkObjectDef* {
    if (user && user->HasCollectedToken(type)) return nullptr;
    return car ? carDef.Get() : tokenDef.Get();
  };
  switch (pick) {
    case PickupsEnum::MiniRocket:
      return g.m_PowerUpRocket.Get();
    case PickupsEnum::Helmet:
      return g.m_PowerUpHelmet.Get();
    case PickupsEnum::Magnet:
      return g.m_PowerUpMagnet.Get();
    case PickupsEnum::TrollJuice:
      return g.m_PowerUpTrollJuice.Get();
    case PickupsEnum::JumpWheels:
      return g.m_PowerUpJumpWheels.Get();
    case PickupsEnum::MysteryBox:
      return g.m_PowerUpMysteryBox.Get();
    case PickupsEnum::WheelToken:
      return g.m_PowerUpWheelToken.Get();
    case PickupsEnum::WitchToken:
      return g.m_PowerUpWitchToken.Get();
    case PickupsEnum::DailyToken1:
      return token(TokenType::Kib, g.m_PowerUpCar1Token, g.m_PowerUpKibToken);
    case PickupsEnum::DailyToken2:
      return token(TokenType::Kub, g.m_PowerUpCar2Token, g.m_PowerUpKubToken);
    case PickupsEnum::DailyToken3:
      return token(TokenType::Kab, g.m_PowerUpCar3Token, g.m_PowerUpKabToken);
    default:
      return nullptr;
  }
}

}  // namespace

// Decides how many entries to take, mixes the order if not all are taken, then gives each taken
// entry its chance and position draws before p_PlaceEntry. The upper bound of the integer Range is
// exclusive, hence the + 1: picks of 3 and 1 draw from Range(1, 4), which is 1, 2 or 3.
void MapPiece::InstanciateTrackObjects(Deck& deck) {
  std::vector<DeckObject*>& order = deck.Shuffled();
  if (order.size() != deck.m_deckObjects.size()) deck.ResetOrder();  // a deck built in code
  // Read after the possible ResetOrder, because order refers to the deck's own list and its size
  // may just have changed.
  const int n = int(order.size());
  // Reversed bounds draw from the smaller to the larger.
  const int count = engine::Random::Range(std::min(deck.m_pickA, deck.m_pickB),
                                          std::max(deck.m_pickA, deck.m_pickB) + 1);
  const int drawn = std::min(count, n);
  // When every entry is taken there is nothing to choose, so the order stays and no random numbers
  // are used. The swaps go through the reference into the deck, so the next draw starts from the
  // order left here.
  if (count < n)
    // Every entry moves: the partner is drawn from below, never the entry itself.
    for (int i = n - 1; i >= 1; --i)
      std::swap(order[size_t(i)], order[size_t(engine::Random::Range(0, i))]);
  // Placed after the shuffle, so a deck that ends up placing nothing has still used the same
  // random numbers for its count and order.
  if (drawn < 1 || !m_TrackModelTransform) return;
  for (int k = 0; k < drawn; ++k) {
    const DeckObject& entry = *order[size_t(k)];
    // An entry that fails its chance still uses up one of the drawn places: with three drawn and
    // one failing, two are placed. It also leaves before the position draw.
    if (engine::Random::Range(0.0f, 1.0f) > entry.m_chance) continue;
    // Drawn even when the entry has no second position, so the number of random draws does not
    // depend on m_at2.
    const bool second = engine::Random::Range(0, 2) == 1;
    const float at = second && entry.m_at2 != DeckObject::kUnset ? entry.m_at2 : entry.m_at1;
    p_PlaceEntry(entry, at);
  }
}

// After the entry's two draws, so that a skipped entry leaves later draws in order.
void MapPiece::p_PlaceEntry(const DeckObject& entry, float at) {
  const Track* t = track();
  const auto skip = [&](const std::string& why) {
    engine::Log::Warning("Skipped track object " + TypeName(entry.m_type) + " on track \"" +
                         TrackName(t) + "\": " + why);
  };
  if (!KnownType(entry.m_type)) {
    engine::Log::Warning("Tried to spawn unrecognised track object type " + TypeName(entry.m_type));
    return;
  }
  const int rail = entry.m_trackIndex;
  const TrackPath* path =
      t && rail >= 0 && size_t(rail) < t->m_paths.size() ? t->m_paths[size_t(rail)].Get() : nullptr;
  // The rail index comes from the deck while the rails belong to the track, so the two need not
  // match. Later code, p_OnThisPiece included, indexes m_paths with this rail unchecked and relies
  // on this test.
  if (!path) return skip("rail " + std::to_string(rail) + " is not a rail of the track");
  if (!InUnit(at)) return skip(std::to_string(at) + " is outside 0..1");
  // A chance above 1 or NaN passes the comparison in InstanciateTrackObjects and is caught here. A
  // negative one never arrives, since every draw is greater.
  if (!InUnit(entry.m_chance))
    return skip("chance " + std::to_string(entry.m_chance) + " is outside 0..1");

  Generator* g = Generator::Instance().Get();
  if (entry.m_type == DeckObjectType::TutorialHelmet) {
    User* user = User::Instance().Get();
    if (user && user->TutorialHelmetCollected()) return;
  }

  SceneTraveler traveller(this, rail);
  // The position is a fraction of the rail's length: 0.25 on a rail of length 40 is 10 along it.
  traveller.Advance(at * path->m_length);
  // Moves a position exactly at either end of the rail slightly inwards. Only trolleys and trains
  // use it, the types that go on to travel along the track.
  const auto nudge = [&](SceneTraveler& tr) {
    if (at == 0)
      tr.Advance(kEndNudge);
    else if (at >= 1)
      tr.Advance(-kEndNudge);
  };
  const bool lastRail = size_t(rail) == t->m_paths.size() - 1;

  // These types place themselves and return. The rest leave through default and share the pop,
  // place and add steps below.
  switch (entry.m_type) {
    case DeckObjectType::GoldMedium:
    case DeckObjectType::GoldLong:
      p_CoinLine(entry, traveller,
                 entry.m_type == DeckObjectType::GoldMedium ? kMediumCoins : kLongCoins);
      return;
    case DeckObjectType::BlockadeMedium:
      p_Blockades(entry, traveller);
      return;
    case DeckObjectType::PowerUp:
      p_PowerUp(p_OnThisPiece(traveller, rail));
      return;
    case DeckObjectType::Trolley:
      nudge(traveller);
      if (!traveller.IsValid()) return skip("its position runs off the track");
      SpawnEnemyTrolley(traveller, false, true);
      return;
    default:
      break;
  }

  // Stays null when the track or the generator has no such definition; p_Pop then logs the skip.
  PelkObjectDef* def = nullptr;
  switch (entry.m_type) {
    case DeckObjectType::GoldSack:
      def = t->m_sack.Get();
      break;
    case DeckObjectType::Train:
      def = t->m_trainType.Get();
      break;
    case DeckObjectType::Barrier:
      def = t->m_barrier.Get();
      break;
    case DeckObjectType::BarrierLow:
      def = t->m_barrierLow.Get();
      break;
    case DeckObjectType::BarrierHigh:
      def = t->m_barrierHigh.Get();
      break;
    case DeckObjectType::Puddle:
      def = t->m_puddle.Get();
      break;
    case DeckObjectType::Wall:
      def = g ? g->m_Wall.Get() : nullptr;
      break;
    case DeckObjectType::Tutorial:
      def = g ? g->m_Tutorial.Get() : nullptr;
      break;
    case DeckObjectType::TutorialHelmet:
      def = g ? g->m_TutorialHelmet.Get() : nullptr;
      break;
    default:
      break;
  }
  PelkObjectRuntime* obj = p_Pop(def, entry.m_type);
  if (!obj) return;
  // p_PlaceLocal writes coordinates local to this piece's model, so the traveller must not have
  // run over onto a neighbouring piece.
  SceneTraveler place = p_OnThisPiece(traveller, rail);
  if (entry.m_type == DeckObjectType::Train) nudge(place);
  engine::Transform& tf = obj->GetTransform();
  obj->IsPuddle(entry.m_type == DeckObjectType::Puddle);
  switch (entry.m_type) {
    case DeckObjectType::GoldSack: {
      p_PlaceLocal(*obj, place, false);
      // Objects normally face against the direction of travel. On the last rail, a definition with
      // m_FlipOnEdges is turned to face along it instead.
      const bool flip = def->m_FlipOnEdges && lastRail;
      tf.SetLocalRotation(
          Quaternion::LookRotation(flip ? place.localTangent() : -place.localTangent()));
      // Sprites hidden by an earlier collection show again.
      for (int i = 1; i < tf.ChildCount(); ++i) tf.Child(i).Owner().SetActive(true);
      break;
    }
    case DeckObjectType::Train:
      p_PlaceLocal(*obj, place, true);
      // The place becomes the train's meeting point with the player, and from then on the train's
      // own routine sets its position. If no valid meeting point is found the train is
      // deactivated, but it is still added below and so goes back with the piece.
      obj->SetMovingTowardsPelk(place);
      break;
    case DeckObjectType::BarrierLow:
      obj->SetTiltValue(Side::middle);
      p_PlaceLocal(*obj, place, true);
      break;
    case DeckObjectType::BarrierHigh: {
      p_PlaceLocal(*obj, place, false);
      const bool flip = def->m_FlipOnEdges && lastRail;
      tf.SetLocalRotation(
          Quaternion::LookRotation(flip ? place.localTangent() : -place.localTangent()));
      // The scale is written in both cases because a barrier reused from the pool may still be
      // mirrored from an earlier flipped placement. The tilt side follows the same flip.
      tf.SetLocalScale(flip ? Vector3(1, 1, -1) : Vector3::One());
      obj->SetTiltValue(flip ? Side::right : Side::left);
      break;
    }
    case DeckObjectType::Tutorial:
      obj->SetTiltValue(Side::middle);
      p_PlaceLocal(*obj, place, false);
      obj->m_animation = entry.Animation;
      obj->m_text = entry.Text;
      break;
    case DeckObjectType::TutorialHelmet:
      obj->SetTiltValue(Side::middle);
      p_PlaceLocal(*obj, place, false);
      break;
    default:  // Barrier, Puddle, Wall
      p_PlaceLocal(*obj, place, true);
      break;
  }
  AddTrackObject(*obj);
}

// Each failure is logged here with its reason and gives null, so callers only need to stop.
PelkObjectRuntime* MapPiece::p_Pop(PelkObjectDef* def, DeckObjectType type) {
  const auto skip = [&](const std::string& why) {
    engine::Log::Warning("Skipped track object " + TypeName(type) + " on track \"" +
                         TrackName(track()) + "\": " + why);
    return nullptr;
  };
  if (!def) return skip("no definition");
  PelkObjectPool* pool = def->pool();
  if (!pool) return skip("definition \"" + def->Name() + "\" has no pool");
  PelkObjectRuntime* obj = pool->Pop();
  if (!obj) return skip("its pool handed out nothing");
  return obj;
}

// A position of 1 can carry the traveller past the piece's end. Such a traveller is replaced by
// one at parameter 1 of the last curve of the same rail on this piece.
SceneTraveler MapPiece::p_OnThisPiece(const SceneTraveler& traveller, int rail) {
  if (traveller.current() == this) return traveller;
  const TrackPath* path = track()->m_paths[size_t(rail)].Get();
  return SceneTraveler(this, rail, int(path->m_curves.size()) - 1, 1);
}

// Parents without keeping the world pose, then sets the local position. With rotate false the old
// rotation stays, and the caller sets one if it matters.
void MapPiece::p_PlaceLocal(PelkObjectRuntime& obj, const SceneTraveler& traveller, bool rotate) {
  engine::Transform& tf = obj.GetTransform();
  tf.SetParent(m_TrackModelTransform.Get(), false);
  tf.SetLocalPosition(traveller.localPosition());
  if (rotate) tf.SetLocalRotation(Quaternion::LookRotation(-traveller.localTangent()));
}

// Spreads double coins evenly instead of drawing them: q is the share of doubles and acc carries
// the remainder from coin to coin. Challenge 12.5 gives d = 0.5 and q = 0.375, and coins 1, 3 and
// 6 of eight are doubles. Up to challenge 5 q is 0 and none are; from 20 on q is 1 and all are.
void MapPiece::p_CoinLine(const DeckObject& entry, SceneTraveler traveller, int coins) {
  Generator* g = Generator::Instance().Get();
  const float challenge = g ? g->challenge() : 0;
  const float d = std::clamp((challenge - kDoubleCoinFrom) / kDoubleCoinRamp, 0.0f, 1.0f);
  const float q = (d + d * d) / 2;
  float acc = 0;
  for (int i = 0; i < coins && traveller.IsValid(); ++i) {
    acc += q;
    const bool doubled = acc > 0;
    if (doubled) acc -= 1;
    PelkObjectDef* def = g ? (doubled ? g->m_CoinX2 : g->m_Coin).Get() : nullptr;
    PelkObjectRuntime* coin = p_Pop(def, entry.m_type);
    // Ends the whole line, so an empty pool is logged once and not for every remaining coin.
    if (!coin) return;
    engine::Transform& tf = coin->GetTransform();
    tf.SetParent(m_TrackModelTransform.Get());
    // World coordinates are used because the line may run on past this piece, while its coins stay
    // parented to this piece's model.
    tf.SetPositionAndRotation(traveller.position(),
                              Quaternion::LookRotation(-traveller.tangent(), Vector3::Up()));
    // The coin faces against the direction of travel, so its own right is the track's left; hence
    // left adds and right subtracts. p_Blockades does the same.
    if (entry.m_side == Side::left)
      tf.SetPosition(tf.Position() + tf.Right() * kSideCoinOffset);
    else if (entry.m_side == Side::right)
      tf.SetPosition(tf.Position() - tf.Right() * kSideCoinOffset);
    coin->IsPuddle(false);
    AddTrackObject(*coin);
    if (traveller.Advance(kCoinSpacing) != 0) return;
  }
}

void MapPiece::p_Blockades(const DeckObject& entry, SceneTraveler traveller) {
  traveller.Advance(kBlockadeStart);
  for (int i = 0; i < kBlockades && traveller.IsValid(); ++i) {
    PelkObjectRuntime* blockade = p_Pop(track()->m_blockade.Get(), entry.m_type);
    if (!blockade) return;
    engine::Transform& tf = blockade->GetTransform();
    tf.SetParent(m_TrackModelTransform.Get());
    tf.SetPositionAndRotation(traveller.position(), Quaternion::LookRotation(-traveller.tangent()));
    if (entry.m_side == Side::left) {
      tf.SetPosition(tf.Position() + tf.Right() * kSideBlockadeOffset);
      blockade->SetTiltValue(Side::left);
    } else if (entry.m_side == Side::right) {
      tf.SetPosition(tf.Position() - tf.Right() * kSideBlockadeOffset);
      blockade->SetTiltValue(Side::right);
    }
    blockade->IsPuddle(false);
    AddTrackObject(*blockade);
    if (traveller.Advance(kBlockadeSpacing) != 0) return;
  }
}

void MapPiece::p_PowerUp(const SceneTraveler& traveller) {
  Generator* g = Generator::Instance().Get();
  // Limits how often power-ups appear: until enough time has built up, the entry places nothing
  // and draws no pick.
  if (!g || g->powerupTime() < Generator::MIN_POWERUP_TIME) return;
  User* user = User::Instance().Get();
  FillPowerUpCandidates(ps_PowerUpCandidates, g->summerPlaying(), user);
  const PickupsEnum pick =
      ps_PowerUpCandidates[size_t(engine::Random::Range(0, int(ps_PowerUpCandidates.size())))];
  // Restarted before the definition is looked up, so a pick that yields nothing, such as a token
  // already collected, still costs the full wait.
  g->powerupTime(0);
  PelkObjectDef* def = PowerUpDefinition(*g, pick, user);
  if (!def) return;  // not retried
  PelkObjectRuntime* obj = p_Pop(def, DeckObjectType::PowerUp);
  if (!obj) return;
  obj->IsPuddle(false);
  p_PlaceLocal(*obj, traveller, false);
  AddTrackObject(*obj);
}
