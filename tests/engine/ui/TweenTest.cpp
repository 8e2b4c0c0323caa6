// Tweens stepped frame by frame: ends, listeners, directions and time.

#include "engine/content/JsonContent.h"
#include "engine/core/Handlers.h"
#include "engine/core/Time.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenColor.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {

// Plays the next tween of a chain from a tween's end, as game panels do.
struct TweenChain : Behaviour {
  Ref<Tween> next;
  std::vector<Tween*> ended;
  void PlayNextScaleTween(Tween& done) {
    // Only the addresses are kept, in the order the tweens ended, so that a test can tell which
    // tween reached this copy of the chain.
    ended.push_back(&done);
    // While end listeners run, Current names the tween that is ending; the scene test checks that
    // it is null again afterwards.
    EXPECT_EQ(Tween::Current(), &done);
    if (next) next->PlayForward();
  }
  // The field name must match the "next" key of the scene text, where the reference is given by
  // id.
  void Fields(FieldVisitor& v) override { v.Field("next", next); }
};
// Registration lets scene text name the class in "$class" and the method in "m_Method"; without it
// the document below could not be bound to this code.
ENGINE_REGISTER(TweenChain);
ENGINE_HANDLER(TweenChain, PlayNextScaleTween);

namespace {

class TweenTest : public EngineTest {
 protected:
  // The sprite is in place before a tween is added, since the fades write their value to the alpha
  // of a widget on the same object.
  TweenTest() : object(engine.CreateObject("Fader")) { sprite = &object.AddComponent<UISprite>(); }

  // A one-second alpha fade from 0 to 1, not yet running.
  TweenAlpha& Fade(float seconds = 1) {
    auto& t = object.AddComponent<TweenAlpha>();
    // Switched off at once so that no frame advances it before the test calls PlayForward or
    // PlayReverse.
    t.SetEnabled(false);
    t.SetFrom(0);
    t.SetTo(1);
    t.SetDuration(seconds);
    t.AddOnFinished([this] { ++ends; });
    return t;
  }
  // Steps whole tenths of a second.
  void Seconds(float s) {
    // Adding a half rounds to the nearest whole frame instead of cutting off, so a float product
    // that falls just under a whole number does not lose a step: 0.6 gives 6 frames.
    for (int i = 0, n = int(s * 10 + 0.5f); i < n; ++i) engine.Step(0.1);
  }

  SceneObject& object;
  UISprite* sprite;
  // Shared by the tweens that Fade makes in one test, so a test that makes several reads the sum
  // of their ends.
  int ends = 0;
};

TEST_F(TweenTest, IgnoringTimeScaleItCompletesWhileTimeStands) {
  TweenAlpha& t = Fade();
  TweenAlpha& scaled = object.AddComponent<TweenAlpha>();
  // The fade from the helper keeps the default, which ignores the time scale. Only this second
  // tween follows game time, so a scale of 0 holds it at factor 0.
  scaled.SetIgnoreTimeScale(false);
  scaled.SetEnabled(false);
  Time::SetTimeScale(0);
  t.PlayForward();
  scaled.PlayForward();
  Seconds(1.5f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(t.Enabled());
  EXPECT_FLOAT_EQ(t.Factor(), 1);
  EXPECT_TRUE(scaled.Enabled());  // game time did not move
  EXPECT_FLOAT_EQ(scaled.Factor(), 0);
}

TEST_F(TweenTest, EndsOnceAtTheEndAndShowsTheEndValue) {
  TweenAlpha& t = Fade();
  t.PlayForward();
  Seconds(0.5f);
  // Five of the ten frames have run, so the fade from 0 to 1 stands halfway.
  EXPECT_NEAR(sprite->Alpha(), 0.5f, 1e-4);
  EXPECT_EQ(ends, 0);
  Seconds(2);
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
  EXPECT_TRUE(t.IsFinished());
}

TEST_F(TweenTest, ReEnablingAFinishedTweenDoesNotEndTwiceUntilReset) {
  TweenAlpha& t = Fade(0.2f);
  t.PlayForward();
  Seconds(0.5f);
  ASSERT_EQ(ends, 1);
  // The tween is still at its end, so it switches itself off again without calling the listeners a
  // second time.
  t.SetEnabled(true);
  Seconds(0.5f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(t.Enabled());
  t.PlayForward();  // the same direction: still at its end
  Seconds(0.5f);
  EXPECT_EQ(ends, 1);
  // Going back to the start is what allows another end; playing in the same direction, as above,
  // does not.
  t.ResetToBeginning();
  t.PlayForward();
  Seconds(0.5f);
  EXPECT_EQ(ends, 2);
}

TEST_F(TweenTest, SwitchingOffNeverFiresTheEnd) {
  TweenAlpha& t = Fade();
  t.PlayForward();
  Seconds(0.5f);
  t.SetEnabled(false);
  Seconds(2);
  object.SetActive(false);
  t.SetEnabled(true);  // on an inactive object it does not advance
  Seconds(2);
  EXPECT_EQ(ends, 0);
  EXPECT_NEAR(t.Factor(), 0.5f, 1e-4);
  object.SetActive(true);
  // Half a second is left from factor 0.5; the sixth frame is slack in case the summed tenths fall
  // just short of 1.
  Seconds(0.6f);
  EXPECT_EQ(ends, 1);
}

TEST_F(TweenTest, ReversePlayRunsFromTheEndAndEndsAtTheStart) {
  TweenAlpha& t = Fade();
  t.PlayReverse();
  // Reverse play starts at factor 1, so one step of 0.1 in a one-second fade shows 0.9.
  engine.Step(0.1);
  EXPECT_NEAR(sprite->Alpha(), 0.9f, 1e-4);
  Seconds(1);
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(sprite->Alpha(), 0);
  EXPECT_FALSE(t.IsForward());
  t.PlayForward();  // turning round reopens the other end
  Seconds(1.1f);
  EXPECT_EQ(ends, 2);
  EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
}

TEST_F(TweenTest, ListenerListsAddRemoveAndReplace) {
  TweenAlpha& t = Fade(0.1f);
  std::vector<std::string> calls;
  // Adding returns an id, which is the handle for removing that one listener later.
  const int a = t.AddOnFinished([&] { calls.push_back("a"); });
  t.AddOnFinished([&] { calls.push_back("b"); });
  t.RemoveOnFinished(a);
  t.PlayForward();
  Seconds(0.3f);
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
  EXPECT_EQ(ends, 1);

  // Replaces the whole list, including the counter that Fade added, so ends stays at 1 from here
  // on.
  t.SetOnFinished([&] { calls.push_back("only"); });
  t.ResetToBeginning();
  t.PlayForward();
  Seconds(0.3f);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "only"}));
  EXPECT_EQ(ends, 1);  // replaced

  t.ClearOnFinished();
  t.ResetToBeginning();
  t.PlayForward();
  Seconds(0.3f);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TweenTest, DelayAndCurveShapeTheValue) {
  TweenAlpha& t = Fade();
  t.SetDelay(0.5f);
  t.SetCurve(AnimationCurve::Linear(0, 0, 1, 2));  // overshoots to twice the range
  t.PlayForward();
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(t.Factor(), 0);
  // The delay used up the first half second. These three frames bring the factor to 0.3, which the
  // curve doubles to 0.6.
  Seconds(0.3f);
  EXPECT_NEAR(sprite->Alpha(), 0.6f, 1e-4);
}

TEST_F(TweenTest, LoopAndPingPongNeverEnd) {
  struct Case {
    TweenStyle style;
    float afterSeconds;
    float factor;
    bool forward;
  };
  // Looping wraps 1.3 round to 0.3. Ping-pong turns at 1 and comes back to 0.7 after 1.3 seconds;
  // after 2.2 it has also turned at 0 and is at 0.2, going forward again.
  const Case cases[] = {
      {TweenStyle::Loop, 1.3f, 0.3f, true},
      {TweenStyle::PingPong, 1.3f, 0.7f, false},
      {TweenStyle::PingPong, 2.2f, 0.2f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    TweenAlpha& t = Fade();
    t.SetStyle(c.style);
    t.PlayForward();
    Seconds(c.afterSeconds);
    EXPECT_NEAR(t.Factor(), c.factor, 1e-3);
    EXPECT_EQ(t.IsForward(), c.forward);
    EXPECT_TRUE(t.Enabled());
    // These tweens never stop by themselves, so the old one is removed before the next case adds
    // another to the same object.
    engine.DestroyNow(t);
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(TweenTest, EachKindShowsItsValue) {
  auto& pos = object.AddComponent<TweenPosition>();
  pos.SetFrom({0, 0, 0});
  pos.SetTo({10, 20, 0});
  auto& scale = object.AddComponent<TweenScale>();
  scale.SetFrom({1, 1, 1});
  scale.SetTo({3, 3, 1});
  auto& turn = object.AddComponent<TweenRotation>();
  turn.SetTo({0, 0, 90});
  auto& tint = object.AddComponent<TweenColor>();
  tint.SetFrom(Color::Black());
  tint.SetTo(Color::White());
  // Sample applies a factor directly, with no frame stepped. Looking up the base class finds all
  // four kinds, so one loop sets each to its halfway value.
  for (Tween* t : Tween::FindAll<Tween>(object)) t->Sample(0.5f);
  const Transform& tr = object.GetTransform();
  EXPECT_EQ(tr.LocalPosition(), (Vector3{5, 10, 0}));
  EXPECT_EQ(tr.LocalScale(), (Vector3{2, 2, 1}));
  EXPECT_EQ(tr.LocalRotation(), Quaternion::Euler(0, 0, 45));
  EXPECT_EQ(sprite->GetColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Tween::FindAll<TweenScale>(object).size(), 1u);
}

TEST_F(TweenTest, BeginFadesFromTheCurrentValue) {
  sprite->SetAlpha(0.2f);
  TweenAlpha& t = TweenAlpha::Begin(object, 0.4f, 1.0f);
  EXPECT_FLOAT_EQ(t.From(), 0.2f);
  Seconds(0.2f);
  // Half of the 0.4 seconds has passed: 0.2 + 0.5 * (1.0 - 0.2) = 0.6.
  EXPECT_NEAR(sprite->Alpha(), 0.6f, 1e-4);
  EXPECT_EQ(&TweenAlpha::Begin(object, 0.4f, 0.0f), &t);  // the same component again
}

// An end listener may hide the tween's object and start another tween.
TEST_F(TweenTest, EndListenerMayHideItsObjectAndStartTheNext) {
  SceneObject& other = engine.CreateObject("Other");
  other.AddComponent<UISprite>();
  auto& next = other.AddComponent<TweenScale>();
  next.SetEnabled(false);
  next.SetTo({2, 2, 2});
  next.SetDuration(0.2f);
  TweenAlpha& t = Fade(0.1f);
  // This runs after the counter that Fade added. The next tween sits on another object, so hiding
  // this one does not hold it up.
  t.AddOnFinished([&] {
    object.SetActive(false);
    next.PlayForward();
  });
  t.PlayForward();
  Seconds(0.6f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(object.ActiveSelf());
  EXPECT_TRUE(next.IsFinished());
  EXPECT_EQ(other.GetTransform().LocalScale(), (Vector3{2, 2, 2}));
}

// A scene binds the first tween's end to a handler taking the tween, which
// starts the second; instancing remaps the handler's target to the copy.
TEST_F(TweenTest, SceneBoundEndHandlerReceivesTheTweenAndChains) {
  // The ids are local to the document. The scale tween (3) is not disabled, so it plays as soon as
  // a copy exists; its end calls the chain (2), whose next is the alpha tween (4), which waits
  // switched off.
  const char* doc = R"({"$objects": [{"name": "Popup", "id": 1, "components": [
      {"$class": "UISprite"},
      {"$class": "TweenChain", "id": 2, "next": {"$ref": 4}},
      {"$class": "TweenScale", "id": 3, "m_To": [2, 2, 1], "m_Duration": 0.2,
       "m_OnFinished": [{"m_Target": {"$ref": 2}, "m_Method": "PlayNextScaleTween"}]},
      {"$class": "TweenAlpha", "id": 4, "m_Enabled": false, "m_From": 1, "m_To": 0,
       "m_Duration": 0.2}]}]})";
  auto tmpl = content::ParseTemplate(doc, "popup.json");
  // The message is evaluated only when the check fails, so the first log line is not read while
  // the list is empty.
  ASSERT_EQ(CountLines(LogType::Error), 0) << lines[0].text;
  // Two copies show that references were remapped per copy. If the handlers kept a shared target,
  // one chain would record two ends and the other none.
  SceneObject* a = Instantiate(*tmpl);
  SceneObject* b = Instantiate(*tmpl);
  Seconds(0.6f);
  for (SceneObject* copy : {a, b}) {
    auto* chain = copy->GetComponent<TweenChain>();
    ASSERT_EQ(chain->ended.size(), 1u);  // only the scale tween has a listener
    EXPECT_EQ(chain->ended[0], copy->GetComponent<TweenScale>());
    EXPECT_TRUE(copy->GetComponent<TweenAlpha>()->IsFinished());
    // The two tweens take 0.2 seconds each, one after the other, so both are done within the 0.6
    // seconds played.
    EXPECT_FLOAT_EQ(copy->GetComponent<UISprite>()->Alpha(), 0);
  }
  EXPECT_EQ(Tween::Current(), nullptr);
}

}  // namespace
}  // namespace engine::testing
