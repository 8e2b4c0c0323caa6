// The riding character: one body shown at a time with the shared head on it,
// bodies played once or looped from their start, helmet pieces by count, the
// head sorted with the billboards, and the small helpers of animated objects.
// Small rigs are built in code; the shipped models are checked too.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameEnums.h"
#include "game/gameplay/character/CharacterController.h"
#include "game/gameplay/character/CharacterHelpers.h"
#include "game/gameplay/environment/Billboard.h"
#include "tests/game/gameplay/player/PlayerScene.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// A model with bodies for the first animations; a body without an anchor
// where asked. Clips last 0.5 s.
class Rig {
 public:
  // Builds the model under an inactive root, so its components wake when the records are complete.
  // Bodies are made for the animation values 0 up to bodies - 1, so 3 gives idle, duck and jump.
  // The headless list holds the values whose body gets no head anchor.
  Rig(engine::Engine& engine, int bodies, std::vector<int> headless = {}) {
    SceneObject& root = engine.CreateObject("Rider", nullptr, false);
    model = &root.AddComponent<CharacterController>();
    SceneObject& head = engine.CreateObject("head", &root.GetTransform());
    // Two faces with different orders, the second inactive, let the wake test show that hidden
    // sprites are collected and that each keeps its own order.
    for (int order : {1, 3}) {
      auto& s = engine.CreateObject("face", &head.GetTransform(), order == 1)
                    .AddComponent<engine::SpriteRenderer>();
      s.SetSortingOrder(order);
    }
    // The empty second argument is the anchor list: the head is what gets hung on anchors, so its
    // own record has none.
    model->pHead = CharacterAnimation::Create(
        &head, {}, Pieces(engine, head, "head_helmet_1"), Pieces(engine, head, "head_helmet_2"),
        Pieces(engine, head, "head_helmet_3"), Pieces(engine, head, "head_helmet_4"));
    for (int i = 0; i < bodies; ++i) {
      const std::string name = std::string(engine::EnumName(CharAnim(i)));
      SceneObject& body = engine.CreateObject("body_" + name, &root.GetTransform(), i == 0);
      // Each clip sits on the heap because the animation is given a bare pointer; the address
      // stays good when the vector grows.
      auto& clip = clips.emplace_back(std::make_unique<engine::AnimationClip>(name));
      clip->SetLength(0.5f);
      auto& animation = body.AddComponent<engine::Animation>();
      animation.SetDefaultClip(clip.get());
      SceneObjects anchors;
      if (std::find(headless.begin(), headless.end(), i) == headless.end()) {
        SceneObject& anchor = engine.CreateObject("HeadAnchor", &body.GetTransform());
        anchor.GetTransform().SetLocalPosition({0, 0.8f, 0});
        anchors.push_back(&anchor);
      }
      // Records are pushed in enum order, so a body's index equals its animation value. The lookup
      // by animation in this class relies on that.
      model->pCharacterAnimations.push_back(CharacterAnimation::Create(
          &body, anchors, Pieces(engine, body, "helmet_1"), Pieces(engine, body, "helmet_2"),
          Pieces(engine, body, "helmet_3"), Pieces(engine, body, "helmet_4")));
    }
    // Must come last: waking reads the head and the body records filled in above.
    root.SetActive(true);
  }

  // Each group holds one object, which is why reading a group's first element is enough to tell
  // whether it shows.
  static SceneObjects Pieces(engine::Engine& engine, SceneObject& parent, const char* name) {
    return {&engine.CreateObject(name, &parent.GetTransform())};
  }

  // Indexes without a check, so the animation must be one of those the rig was built with;
  // out-of-range values go to the model's own methods instead.
  CharacterAnimation& Body(CharAnim a) { return model->pCharacterAnimations[size_t(a)]; }
  SceneObject& Head() { return *model->pHead.pRoot; }
  // Counts the roots' own active flags, so the result does not depend on whether the model itself
  // is active.
  int Shown() const {
    int n = 0;
    for (const auto& b : model->pCharacterAnimations) n += b.pRoot->ActiveSelf();
    return n;
  }
  // Which helmet groups show on a record, as "1234" or "-" for none.
  static std::string Groups(const CharacterAnimation& r) {
    std::string out;
    const SceneObjects* groups[] = {&r.pHelmetObjects, &r.pHealthObject1, &r.pHealthObject2,
                                    &r.pHealthObject3};
    // Adds a digit for each group that shows: with the first two active the result is "12". A gap
    // would show too, as in "13", so the order of filling is tested as well as the number.
    for (int i = 0; i < 4; ++i)
      if ((*groups[i])[0]->ActiveSelf()) out += char('1' + i);
    return out.empty() ? "-" : out;
  }

  std::vector<std::unique_ptr<engine::AnimationClip>> clips;
  CharacterController* model = nullptr;
};

class CharacterTest : public ::testing::Test {
 protected:
  // A step of 1/64 s is exact in binary, so summed time carries no rounding: a 0.5 s clip lasts 32
  // steps and a 0.25 s clip 16. The step counts in the tests are chosen just around these limits.
  CharacterTest() : engine(engine::EngineConfig{.fixedStep = 1.0 / 64, .seed = 1}) {}
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }
  engine::Engine engine;
};

TEST_F(CharacterTest, WakeTurnsAutomaticPlayOffAndTakesTheHeadsSprites) {
  Rig rig(engine, 3);
  for (const auto& body : rig.model->pCharacterAnimations) {
    ASSERT_TRUE(body.pRootAnimaton);
    EXPECT_FALSE(body.pRootAnimaton->PlayAutomatically());
    EXPECT_EQ(body.pRootTransform.Get(), &body.pRoot->GetTransform());
  }
  ASSERT_EQ(rig.model->p_HeadSprites.size(), 2u);  // the inactive one too
  // The local depth is the sorting order the sprite was authored with, 1 and 3 here; it is later
  // added to the depth of the shown body.
  EXPECT_EQ(rig.model->p_HeadSprites[0].p_LocalDepth, 1);
  EXPECT_EQ(rig.model->p_HeadSprites[1].p_LocalDepth, 3);
  EXPECT_EQ(rig.model->pCurrentAnimation, CharAnim::idle);
}

TEST_F(CharacterTest, OneBodyShowsWithTheHeadOnItsAnchor) {
  Rig rig(engine, 4, {int(CharAnim::lookback)});
  // Jump comes twice with duck between, so the head must also return to an anchor it has already
  // left.
  for (CharAnim a : {CharAnim::jump, CharAnim::duck, CharAnim::jump, CharAnim::idle}) {
    SCOPED_TRACE(engine::EnumName(a));
    rig.model->Play(a, 1);
    EXPECT_EQ(rig.Shown(), 1);
    EXPECT_TRUE(rig.Body(a).pRoot->ActiveSelf());
    EXPECT_EQ(rig.model->pCurrentAnimation, a);
    const engine::Transform& head = rig.Head().GetTransform();
    // The head is moved in the hierarchy, not copied, and its local values are reset so that the
    // anchor alone decides where it stands.
    EXPECT_EQ(head.Parent(), &rig.Body(a).pHeadObject->GetTransform());
    EXPECT_EQ(head.LocalPosition(), Vector3::Zero());
    EXPECT_EQ(head.LocalRotation(), engine::Quaternion::Identity());
    EXPECT_EQ(head.LocalScale(), Vector3::One());
    EXPECT_TRUE(rig.Head().ActiveSelf());
  }
  rig.model->PlayLooped(CharAnim::lookback, 1);  // draws its own head
  EXPECT_FALSE(rig.Head().ActiveSelf());
  // Going back to a body with an anchor must undo the hiding, or the head would stay lost after
  // one headless body.
  rig.model->Play(CharAnim::jump, 1);
  EXPECT_TRUE(rig.Head().ActiveSelf());
}

TEST_F(CharacterTest, PlayingTheShownBodyRestartsIt) {
  Rig rig(engine, 3);
  // Starts looped so that the later call has a wrap mode to change as well as a time to reset; 20
  // steps bring the clip to about 0.31 s.
  rig.model->PlayLooped(CharAnim::idle, 0);
  Steps(20);
  engine::Animation& idle = *rig.Body(CharAnim::idle).pRootAnimaton;
  ASSERT_GT(idle.PlayTime(), 0.1f);
  rig.model->Play(CharAnim::idle, 0);
  EXPECT_EQ(idle.PlayTime(), 0);
  EXPECT_TRUE(idle.IsPlaying());
  EXPECT_EQ(rig.Shown(), 1);
  // The mode is checked on the clip and on the animation, as a loop setting left on either would
  // show that the switch to a single play was incomplete.
  EXPECT_EQ(idle.DefaultClip()->GetWrapMode(), engine::WrapMode::Once);
  EXPECT_EQ(idle.GetWrapMode(), engine::WrapMode::Once);
}

TEST_F(CharacterTest, AOnceClipEndsItsPlayingAndAHiddenBodyStops) {
  Rig rig(engine, 4);
  rig.model->Play(CharAnim::jump, 0);
  EXPECT_TRUE(rig.model->AnimIsPlaying(CharAnim::jump));  // at once
  // 31 steps are 0.484 s, just inside the 0.5 s clip; the two steps after the next check reach
  // 0.516 s, just past it.
  Steps(31);
  EXPECT_TRUE(rig.model->AnimIsPlaying(CharAnim::jump));
  Steps(2);
  EXPECT_FALSE(rig.model->AnimIsPlaying(CharAnim::jump));
  // Looped, it plays on; hidden half-way, it reads as not playing.
  rig.model->PlayLooped(CharAnim::lookback, 0);
  // 40 steps are 0.625 s, longer than the clip, so it can still be playing only because it loops.
  Steps(40);
  EXPECT_TRUE(rig.model->AnimIsPlaying(CharAnim::lookback));
  // Played once from its start, the clip is about 0.16 s in when duck takes over, so it stops
  // through being hidden and not through running out.
  rig.model->Play(CharAnim::lookback, 0);
  Steps(10);
  rig.model->Play(CharAnim::duck, 0);
  EXPECT_FALSE(rig.model->AnimIsPlaying(CharAnim::lookback));
  EXPECT_TRUE(rig.model->AnimIsPlaying(CharAnim::duck));
}

TEST_F(CharacterTest, HelmetPiecesFollowTheCountOnTheBodyAndTheHead) {
  Rig rig(engine, 3);
  struct Case {
    int helmets;
    const char* groups;
  };
  // Counts outside 0 to 4 show the same pieces as the nearest limit: -1 shows none and 9 shows all
  // four.
  const Case cases[] = {{-1, "-"},  {0, "-"},    {1, "1"},   {2, "12"},
                        {3, "123"}, {4, "1234"}, {9, "1234"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.helmets);
    rig.model->Play(CharAnim::jump, c.helmets);
    EXPECT_EQ(Rig::Groups(rig.Body(CharAnim::jump)), c.groups);
    EXPECT_EQ(Rig::Groups(rig.model->pHead), c.groups);
    // Going through zero and back shows that setting the count updates the pieces by itself,
    // without a new call to play.
    rig.model->health(0);
    EXPECT_EQ(Rig::Groups(rig.Body(CharAnim::jump)), "-");
    rig.model->health(c.helmets);
    EXPECT_EQ(Rig::Groups(rig.model->pHead), c.groups);
    // The count is returned as it was given, so 9 reads back as 9 although four pieces show.
    EXPECT_EQ(rig.model->health(), c.helmets);
  }
  // Only the shown body changes.
  rig.model->Play(CharAnim::idle, 4);
  // Jump still shows what the last case, 9, gave it. A hidden body keeps its old pieces until it
  // is played again with a new count.
  EXPECT_EQ(Rig::Groups(rig.Body(CharAnim::jump)), "1234");
  rig.model->health(1);
  EXPECT_EQ(Rig::Groups(rig.Body(CharAnim::jump)), "1234");
  EXPECT_EQ(Rig::Groups(rig.Body(CharAnim::idle)), "1");
}

TEST_F(CharacterTest, NoneAndAnimationsWithoutABodyChangeNothing) {
  Rig rig(engine, 3);  // idle, duck, jump only
  rig.model->Play(CharAnim::duck, 2);
  Steps(5);
  // Covers the two end markers, values below and above the enum, and fly, a real animation for
  // which this rig has no body.
  for (CharAnim a :
       {CharAnim::none, CharAnim::__SIZE__, CharAnim::fly, CharAnim(-1), CharAnim(40)}) {
    SCOPED_TRACE(int(a));
    // The counts 4 and 0 both differ from the 2 that duck was played with, so a helmet change that
    // slipped through would break the "12" check.
    rig.model->Play(a, 4);
    rig.model->PlayLooped(a, 0);
    EXPECT_EQ(rig.model->pCurrentAnimation, CharAnim::duck);
    EXPECT_TRUE(rig.Body(CharAnim::duck).pRoot->ActiveSelf());
    EXPECT_EQ(rig.Shown(), 1);
    EXPECT_EQ(Rig::Groups(rig.Body(CharAnim::duck)), "12");
    EXPECT_FALSE(rig.model->AnimIsPlaying(a));
  }
  // With no body shown, the head keeps its sorting orders.
  rig.model->pCurrentAnimation = CharAnim::none;
  // An arbitrary mark: a frame that sorted the head would overwrite it.
  rig.model->p_HeadSprites[0].p_SpriteRender->SetSortingOrder(-5);
  Steps(1);
  EXPECT_EQ(rig.model->p_HeadSprites[0].p_SpriteRender->SortingOrder(), -5);
}

TEST_F(CharacterTest, TheHeadSortsByTheShownBodysRoot) {
  Rig rig(engine, 3);
  // The camera place and view are static and shared, so the test sets both itself instead of
  // relying on what an earlier test left.
  Billboard::s_CameraPosition = Vector3::Zero();
  Billboard::s_CameraView = {0, 0, 1};
  rig.model->Play(CharAnim::jump, 0);
  rig.model->PositionCharacter({0, 0, 2.5f});
  EXPECT_LT((rig.Body(CharAnim::jump).position() - Vector3(0, 0, 2.5f)).Magnitude(), 1e-6f);
  engine.Step();
  // The body stands 2.5 along the view, which gives the base 32517, that is 32767 - 2.5 * 100.
  // Each sprite adds its local depth, so the faces keep their order among themselves.
  EXPECT_EQ(rig.model->p_HeadSprites[0].p_SpriteRender->SortingOrder(), 32517 + 1);
  EXPECT_EQ(rig.model->p_HeadSprites[1].p_SpriteRender->SortingOrder(), 32517 + 3);
}

TEST_F(CharacterTest, PositioningMovesTheModelSoTheShownBodyStandsThere) {
  Rig rig(engine, 3);
  engine::Transform& jumpRoot = rig.Body(CharAnim::jump).pRoot->GetTransform();
  jumpRoot.SetLocalPosition({0, 0.5f, 0});  // authored off the model's origin
  rig.model->Play(CharAnim::jump, 0);
  rig.model->GetTransform().RotateAround({1, 0, 0}, {0, 0, 1}, 20);  // a lean
  // The lean turns the body's 0.5 offset to roughly 0.17 sideways and 0.47 up, so the model must
  // be moved by the body's world offset, not its local one.
  rig.model->PositionCharacter({4, 1, 7});
  EXPECT_LT((jumpRoot.Position() - Vector3(4, 1, 7)).Magnitude(), 1e-5f);
  rig.model->PositionCharacter({0, 1000, 0});  // the blink
  // The tolerance is wider here because floats near 1000 are about 0.00006 apart.
  EXPECT_LT((jumpRoot.Position() - Vector3(0, 1000, 0)).Magnitude(), 1e-3f);
}

TEST_F(CharacterTest, ShippedModelsHaveABodyPerAnimationAndTheHeadOnIdle) {
  // Walks the keys as integers, so it covers the enum values from pelk through new_char in numeric
  // order.
  for (int key = int(CharacterEnum::pelk); key <= int(CharacterEnum::new_char); ++key) {
    const std::string name = "char_" + std::string(engine::EnumName(CharacterEnum(key)));
    SCOPED_TRACE(name);
    auto source = engine::Resources::Load<engine::Template>("GameCharacters/" + name);
    ASSERT_TRUE(source);
    SceneObject* object = engine::Instantiate(*source);
    ASSERT_TRUE(object);
    CharacterController* model = object->GetComponent<CharacterController>();
    ASSERT_TRUE(model);
    // The value of none doubles as the number of animations, so each one before it must have a
    // body.
    ASSERT_EQ(model->pCharacterAnimations.size(), size_t(CharAnim::none));
    int shown = 0;
    for (const auto& body : model->pCharacterAnimations) {
      ASSERT_TRUE(body.pRoot && body.pRootAnimaton);
      shown += body.pRoot->ActiveSelf();
      // The sum over the four groups is checked, not their split: each body carries four pieces in
      // all.
      EXPECT_EQ(body.pHelmetObjects.size() + body.pHealthObject1.size() +
                    body.pHealthObject2.size() + body.pHealthObject3.size(),
                4u);
    }
    // Together with the next check this means that idle, at index 0, is the one body showing on a
    // fresh copy.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(model->pCharacterAnimations[0].pRoot->ActiveSelf());
    EXPECT_FALSE(model->p_HeadSprites.empty());
    ASSERT_TRUE(model->pHead.pRoot);
    EXPECT_EQ(model->pHead.pRoot->GetTransform().Parent(),
              &model->pCharacterAnimations[0].pHeadObject->GetTransform());
    ASSERT_TRUE(model->p_soundKnock && model->p_soundKnocking);
    // These three keys expect the second knocking sound; the rest share the common one.
    const bool female = key == int(CharacterEnum::pelkline) || key == int(CharacterEnum::ninja) ||
                        key == int(CharacterEnum::aloha);
    EXPECT_EQ(model->p_soundKnocking->Name(),
              female ? "speak_death_knocking_pelkline" : "speak_death_knocking");
    // The clips keep their lengths: the quick moves take 0.45 s.
    for (CharAnim a : {CharAnim::jump, CharAnim::duck, CharAnim::sjump, CharAnim::sduck})
      EXPECT_FLOAT_EQ(model->Body(a)->pRootAnimaton->DefaultClip()->Length(), 0.45f);
    EXPECT_FLOAT_EQ(model->Body(CharAnim::launch)->pRootAnimaton->DefaultClip()->Length(), 1);
    // Removes the copy before the next key, so the models do not pile up in one engine.
    engine.Destroy(*object);
  }
}

// ---- The helpers ----

TEST_F(CharacterTest, TheLostHelmetHidesItselfWhenItsClipCallsOnFinish) {
  // Kept inactive until the clip is in place, so activation has something to play.
  SceneObject& helmet = engine.CreateObject("LostHelmet", nullptr, false);
  helmet.AddComponent<HelmetScript>();
  engine::AnimationClip clip("lost");
  clip.SetLength(0.25f);
  engine::AnimationEvent finish;
  // The event sits at the very end of the clip. After 15 steps, 0.234 s, it has not fired; after
  // 17, 0.266 s, it has.
  finish.time = 0.25f;
  finish.handler = "OnFinish";
  clip.AddEvent(finish);
  auto& animation = helmet.AddComponent<engine::Animation>();
  animation.SetDefaultClip(&clip);
  helmet.SetActive(true);
  Steps(15);
  EXPECT_TRUE(helmet.ActiveSelf());
  Steps(2);
  EXPECT_FALSE(helmet.ActiveSelf());
}

TEST_F(CharacterTest, KillAfterAnimationDestroysOnceItsAnimationStops) {
  engine::AnimationClip clip("puff");
  clip.SetLength(0.25f);
  SceneObject& puff = engine.CreateObject("Puff", nullptr, false);
  auto& animation = puff.AddComponent<engine::Animation>();
  animation.SetDefaultClip(&clip);
  puff.AddComponent<KillAfterAnimation>();
  puff.SetActive(true);  // plays automatically
  // The reference turns false once the object is destroyed, so the test can ask about it
  // afterwards without touching the object itself.
  engine::Ref<SceneObject> alive = &puff;
  // 10 steps are 0.156 s of the 0.25 s clip; with the next 8 the total is 0.281 s, past its end.
  Steps(10);
  EXPECT_TRUE(alive);
  Steps(8);
  EXPECT_FALSE(alive);

  // Never started, or nothing to watch: gone in the first frame.
  SceneObject& still = engine.CreateObject("Still", nullptr, false);
  still.AddComponent<engine::Animation>().SetPlayAutomatically(false);
  still.AddComponent<KillAfterAnimation>();
  still.SetActive(true);
  SceneObject& bare = engine.CreateObject("Bare");
  bare.AddComponent<KillAfterAnimation>();
  engine::Ref<SceneObject> a = &still, b = &bare;
  engine.Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(CharacterTest, SpriteFixesReplaceByNameAtOnceOrAfterTheDelay) {
  // Two different sprites share the name "eyes", so the checks compare addresses to tell the
  // replacement from the original.
  engine::Sprite eyes("eyes"), mouth("mouth"), newEyes("eyes"), other("nose");
  auto build = [&](float delay, std::vector<engine::Ref<engine::Sprite>> replacements) {
    SceneObject& root = engine.CreateObject("Fixed", nullptr, false);
    auto& fix = root.AddComponent<Fix2dSpritesOnCharacter>();
    fix.applyDelay = delay;
    fix.replacementSprites = std::move(replacements);
    std::vector<engine::SpriteRenderer*> renderers;
    // The three parts cover a sprite with a replacement, an inactive part whose name has none, and
    // a renderer without a sprite.
    for (engine::Sprite* s : {&eyes, &mouth, static_cast<engine::Sprite*>(nullptr)}) {
      auto& r = engine.CreateObject("part", &root.GetTransform(), s != &mouth)
                    .AddComponent<engine::SpriteRenderer>();
      r.SetSprite(s);
      renderers.push_back(&r);
    }
    root.SetActive(true);
    return renderers;
  };
  // The list starts with a null entry and a name that matches nothing, so the search has to pass
  // over both to reach the new eyes.
  auto now = build(0, {nullptr, &other, &newEyes});
  engine.Step();  // starts
  EXPECT_EQ(now[0]->GetSprite().Get(), &newEyes);
  EXPECT_EQ(now[1]->GetSprite().Get(), &mouth);  // no replacement of that name
  EXPECT_FALSE(now[2]->GetSprite());             // no sprite to match by

  // With a 0.5 s delay, 20 steps, 0.31 s, leave the old sprite in place, and 40 steps, 0.63 s, are
  // past the change.
  auto later = build(0.5f, {&newEyes});
  Steps(20);
  EXPECT_EQ(later[0]->GetSprite().Get(), &eyes);
  Steps(20);
  EXPECT_EQ(later[0]->GetSprite().Get(), &newEyes);

  auto none = build(0, {});
  Steps(2);
  EXPECT_EQ(none[0]->GetSprite().Get(), &eyes);
}

// ---- With the player ----

class RiderInARun : public player_test::PlayerScene {};

// A state that shows the copter's take-off once and ends with it.
struct TakeOff : TrolleyState {
  TakeOff() {
    stateAnimation = CharAnim::launch;
    loopingAnim = false;
    endWithAnim = true;
  }
  std::shared_ptr<TrolleyState> NewOfSameClass() const override {
    return std::make_shared<TakeOff>();
  }
};

// A state that ends with its animation ends when the clip ends, or as soon as
// another body hides it.
TEST_F(RiderInARun, AStateEndsWithItsAnimationAlsoWhenItsBodyIsHidden) {
  Boot();
  player->SetPlayerCharacter(nullptr);
  ASSERT_TRUE(player->m_CurrentChar);
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden half-way" : "played out");
    auto state = std::make_shared<TakeOff>();
    auto next = std::make_shared<TakeOff>();
    state->nextState = next;
    // The state is put in place directly, so the test must start its animation itself on the next
    // line.
    player->_currentState = state;
    player->SetAnimationState(state->stateAnimation, false);
    int frames = 0;
    // The cap of 200 frames ends the loop when the state never changes, so the test fails on the
    // checks below instead of hanging.
    while (player->_currentState == state && frames < 200) {
      // Showing jump hides the launch body. The update in this same pass must notice it, and the
      // counter then goes from 20 to 21, the value expected below.
      if (hidden && frames == 20) player->SetAnimationState(CharAnim::jump, false);
      engine->Step();
      // The test drives the state by hand, after the engine's step has moved the animation on. At
      // 1/60 s a frame, the one-second launch clip takes about 60 frames.
      state->Update(1.0f / 60, false);
      ++frames;
    }
    EXPECT_EQ(player->_currentState, next);
    if (hidden)
      EXPECT_EQ(frames, 21);
    else
      EXPECT_NEAR(frames, 60, 2);
  }
}

}  // namespace
