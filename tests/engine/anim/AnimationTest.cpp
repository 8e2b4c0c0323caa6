// Clips played by an Animation on engines stepped frame by frame.

#include "engine/anim/Animation.h"

#include <memory>

#include "engine/core/Handlers.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

// One event as its handler saw it, held by value so that it can be read after the listener is
// gone.
struct Heard {
  std::string label;
  float f;
  int32_t i;
  bool playing;  // the animation's IsPlaying() inside the handler
};

// Records the events it receives into a list that outlives it.
struct Listener : Behaviour {
  // Must be set before the first event fires, because the handlers use it unchecked. It points at
  // the fixture's list, which keeps the records when Vanish destroys the listener's object.
  std::vector<Heard>* heard = nullptr;
  int pings = 0;

  void Note(AnimationEventArgs& a) {
    // Needs an Animation on the same object. IsPlaying() is read here, during the event, because
    // after the step a one-shot may already have stopped.
    heard->push_back(
        {a.stringArgument, a.floatArgument, a.intArgument, GetComponent<Animation>()->IsPlaying()});
  }
  void Ping() { ++pings; }
  void Hide() {
    // Recorded before the object is switched off. The true is a filler, not a reading of the
    // animation.
    heard->push_back({"Hide", 0, 0, true});
    Owner().SetActive(false);
  }
  void Vanish() {
    heard->push_back({"Vanish", 0, 0, true});
    Engine::Current().Destroy(Owner());
  }
};
// An event names its handler by a string, and these lines make the methods available under those
// names. A handler may take the event's arguments, as Note does, or nothing.
ENGINE_HANDLER(Listener, Note);
ENGINE_HANDLER(Listener, Ping);
ENGINE_HANDLER(Listener, Hide);
ENGINE_HANDLER(Listener, Vanish);

AnimationEvent Note(float time, std::string label, float f = 0, int32_t i = 0) {
  // The label travels as the event's string argument, which comes last, after the float and the
  // integer.
  return {time, "Note", f, i, std::move(label)};
}

std::vector<std::string> Labels(const std::vector<Heard>& heard) {
  std::vector<std::string> out;
  for (auto& h : heard) out.push_back(h.label);
  return out;
}

// Each call of Animated adds a further clip and object and points object and listener at the
// newest. The earlier ones stay in the engine, and all listeners share the one heard list, so a
// test that calls it twice has to clear the list between.
class AnimationTest : public EngineTest {
 protected:
  // A one-second clip with the given events, played automatically on a new object.
  Animation& Animated(std::vector<AnimationEvent> events, WrapMode wrap = WrapMode::Once) {
    // The clip is held through a pointer so that its address, which the Animation is given, stays
    // the same when the vector grows.
    auto& clip = *clips.emplace_back(std::make_unique<AnimationClip>("clip"));
    clip.SetLength(1.0f);
    clip.SetWrapMode(wrap);
    // Added in the order given, unsorted, so a test can check that firing follows time and not
    // insertion.
    for (auto& e : events) clip.AddEvent(e);
    object = &engine.CreateObject("animated");
    listener = &object->AddComponent<Listener>();
    listener->heard = &heard;
    auto& anim = object->AddComponent<Animation>();
    anim.SetDefaultClip(&clip);
    anim.Play();
    return anim;
  }

  std::vector<std::unique_ptr<AnimationClip>> clips;
  SceneObject* object = nullptr;
  Listener* listener = nullptr;
  std::vector<Heard> heard;
};

// The events are added at 0.9, 0.5, 0.2 and 0.5 s, and a single step of 1 s crosses them all. They
// must be heard by time: a at 0.2, b at 0.5, c at 0.9. Ping, also at 0.5, takes no arguments and
// shows only in its counter.
TEST_F(AnimationTest, OneFrameFiresEveryCrossedEventInOrderWithArguments) {
  Animated({Note(0.9f, "c", 3.5f, 30),
            {0.5f, "Ping", 0, 0, {}},
            Note(0.2f, "a", 1.5f, 10),
            Note(0.5f, "b", 2.5f, 20)});
  engine.Step(1.0);
  ASSERT_EQ(Labels(heard), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FLOAT_EQ(heard[0].f, 1.5f);
  EXPECT_EQ(heard[1].i, 20);
  EXPECT_FLOAT_EQ(heard[2].f, 3.5f);
  EXPECT_EQ(listener->pings, 1);
  // The one-shot is over, so a further step must not fire anything again.
  engine.Step(1.0);
  EXPECT_EQ(heard.size(), 3u);
}

struct WrapCase {
  const char* name;
  WrapMode wrap;
  std::vector<std::string> perFrame;  // labels heard in each frame, joined
  bool playingAfter;
};

// gtest calls this to name the case in its messages; otherwise it would print the raw bytes of the
// struct.
void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.name;
}

class AnimationWrap : public AnimationTest, public ::testing::WithParamInterface<WrapCase> {};

// Frames of 0.3, 0.8 and 1.0 seconds over events at the start, middle and end.
TEST_P(AnimationWrap, EventsFireOnEveryPass) {
  // The clip lasts 1 s and the running time after the frames is 0.3, 1.1 and 2.1 s, so the second
  // and third frames each cross an end of the clip.
  auto& anim = Animated({Note(0, "B"), Note(0.5f, "M"), Note(1, "E")}, GetParam().wrap);
  std::vector<std::string> perFrame;
  for (double dt : {0.3, 0.8, 1.0}) {
    // Emptied so that each string holds one frame's labels; a frame without events gives an empty
    // string.
    heard.clear();
    engine.Step(dt);
    std::string joined;
    for (auto& l : Labels(heard)) joined += l;
    perFrame.push_back(joined);
  }
  EXPECT_EQ(perFrame, GetParam().perFrame);
  EXPECT_EQ(anim.IsPlaying(), GetParam().playingAfter);
}

// The first frame hears B at time 0 in every mode. By 1.1 s Loop has passed M, E and the B of its
// second pass, and by 2.1 s the same three again. PingPong turns at 1 s, meets M on the way back
// at 1.5 s and B at 2 s, and the event at a turn fires once. Once and ClampForever hear the same
// events and differ only in whether they still count as playing.
INSTANTIATE_TEST_SUITE_P(
    Modes, AnimationWrap,
    ::testing::Values(WrapCase{"Once", WrapMode::Once, {"B", "ME", ""}, false},
                      WrapCase{"ClampForever", WrapMode::ClampForever, {"B", "ME", ""}, true},
                      WrapCase{"Loop", WrapMode::Loop, {"B", "MEB", "MEB"}, true},
                      WrapCase{"PingPong", WrapMode::PingPong, {"B", "ME", "MB"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, PlayOverridesTheWrapModeForOnePlay) {
  auto& anim = Animated({Note(0.5f, "M")});
  anim.Play("clip", WrapMode::Loop);
  // Looping for 2.2 s passes 0.5 and 1.5, so two events are heard. The next play names no mode and
  // falls back to the clip's own Once: one more event, three in all, and then it stops.
  engine.Step(2.2);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_TRUE(anim.IsPlaying());
  anim.Play("clip");
  engine.Step(2.2);
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_FALSE(anim.IsPlaying());
}

struct SampleCase {
  float time;
  float rootX;
  float armYaw;
  float handScaleZ;
  bool handActive;
};

class AnimationSample : public AnimationTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(AnimationSample, WritesCurvesOntoChildPaths) {
  const SampleCase& c = GetParam();
  auto& root = engine.CreateObject("root");
  auto& arm = engine.CreateObject("arm", &root.GetTransform());
  auto& hand = engine.CreateObject("hand", &arm.GetTransform());
  // No curve keys this x angle, so sampling the arm's y angle must leave it at 30.
  arm.GetTransform().SetLocalEulerAngles({30, 0, 0});

  AnimationClip clip("wave");
  clip.SetLength(1);
  // A path leads down from the animated object by child names; the empty path is that object
  // itself.
  clip.SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 10));
  clip.SetCurve("arm", AnimatedProperty::LocalEulerY, AnimationCurve::Linear(0, 0, 1, 90));
  clip.SetCurve("arm/hand", AnimatedProperty::LocalScaleZ, AnimationCurve::Linear(0, 1, 1, 3));
  clip.SetCurve("arm/hand", AnimatedProperty::Active, AnimationCurve::Linear(0, 1, 1, 0));
  // No child has this name. The curve must be passed over without spoiling the others or making
  // Sample fail.
  clip.SetCurve("arm/missing", AnimatedProperty::LocalPositionY,
                AnimationCurve::Linear(0, 0, 1, 1));
  auto& anim = root.AddComponent<Animation>();
  anim.AddClip(&clip);

  // The clip was never played and the engine is not stepped: Sample writes the pose at once.
  ASSERT_TRUE(anim.Sample("wave", c.time));
  EXPECT_NEAR(root.GetTransform().LocalPosition().x, c.rootX, 1e-4f);
  const Vector3 euler = arm.GetTransform().LocalEulerAngles();
  EXPECT_NEAR(euler.x, 30, 1e-2f);  // not keyed: kept
  EXPECT_NEAR(euler.y, c.armYaw, 1e-2f);
  EXPECT_NEAR(hand.GetTransform().LocalScale().z, c.handScaleZ, 1e-4f);
  EXPECT_FLOAT_EQ(hand.GetTransform().LocalScale().x, 1);
  EXPECT_EQ(hand.ActiveSelf(), c.handActive);
  EXPECT_FALSE(anim.Sample("none", c.time));
  EXPECT_EQ(CountLines(LogType::Warning, "none"), 1);
}

// At 0.25 the curves give x = 0.25 * 10 = 2.5, yaw = 22.5 and scale = 1 + 0.25 * 2 = 1.5. The
// Active curve falls from 1 to 0, so its value is 0.75 there, which counts as active, and 0.25 at
// the later time, which does not.
INSTANTIATE_TEST_SUITE_P(Times, AnimationSample,
                         ::testing::Values(SampleCase{0.25f, 2.5f, 22.5f, 1.5f, true},
                                           SampleCase{0.75f, 7.5f, 67.5f, 2.5f, false}));

TEST_F(AnimationTest, PlayingClipIsSampledEveryFrame) {
  auto& anim = Animated({});
  // Added after Animated has started the clip, and still sampled. At 0.25 s the height is 0.25 * 4
  // = 1.
  clips[0]->SetCurve("", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 1, 4));
  engine.Step(0.25);
  EXPECT_NEAR(object->GetTransform().LocalPosition().y, 1, 1e-4f);
  engine.Step(5);
  EXPECT_NEAR(object->GetTransform().LocalPosition().y, 4, 1e-4f);  // a one-shot ends on its end
  EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(AnimationTest, SpeedTwoHalvesTheTime) {
  auto& anim = Animated({Note(1, "E")});
  anim.SetSpeed("clip", 2);
  EXPECT_FLOAT_EQ(anim.Speed("clip"), 2);
  // 0.25 s at speed 2 moves the clip by 0.5, so the event at clip time 1 fires after 0.5 s of
  // engine time.
  engine.Step(0.25);
  EXPECT_FLOAT_EQ(anim.PlayTime(), 0.5f);
  EXPECT_TRUE(heard.empty());
  engine.Step(0.25);
  EXPECT_EQ(Labels(heard), std::vector<std::string>{"E"});
  EXPECT_FALSE(anim.IsPlaying());
}

struct FreezeCase {
  const char* name;
  // Called with true to freeze the animation and with false to undo it. The time-scale case
  // ignores the animation and changes the scale for everything.
  std::function<void(Animation&, bool frozen)> apply;
};

void PrintTo(const FreezeCase& c, std::ostream* os) {
  *os << c.name;
}

class AnimationFreeze : public AnimationTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(AnimationFreeze, ClipHoldsItsTimeAndResumes) {
  auto& anim = Animated({Note(0.5f, "M")});
  anim.SetPlayAutomatically(false);  // or enabling again would restart it
  engine.Step(0.25);
  GetParam().apply(anim, true);
  Steps(10);
  EXPECT_FLOAT_EQ(anim.PlayTime(), 0.25f);
  EXPECT_TRUE(heard.empty());
  GetParam().apply(anim, false);
  // Continues from 0.25 and lands exactly on the event at 0.5. A restart would reach only 0.25 and
  // hear nothing.
  engine.Step(0.25);
  EXPECT_FLOAT_EQ(anim.PlayTime(), 0.5f);
  EXPECT_EQ(heard.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AnimationFreeze,
    ::testing::Values(
        FreezeCase{"TimeScaleZero", [](Animation&, bool f) { Time::SetTimeScale(f ? 0 : 1); }},
        FreezeCase{"SpeedZero", [](Animation& a, bool f) { a.SetSpeed("clip", f ? 0 : 1); }},
        FreezeCase{"ComponentDisabled", [](Animation& a, bool f) { a.SetEnabled(!f); }},
        FreezeCase{"ObjectHidden", [](Animation& a, bool f) { a.Owner().SetActive(!f); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, HidingOrDestroyingTheObjectStopsTheRestOfTheFrame) {
  for (const char* handler : {"Hide", "Vanish"}) {
    SCOPED_TRACE(handler);
    // All three events fall within the one step below, but the handler of the second takes the
    // object away, so the third must not be delivered.
    Animated({Note(0.1f, "a"), {0.2f, handler, 0, 0, {}}, Note(0.3f, "b")});
    heard.clear();
    engine.Step(1.0);
    EXPECT_EQ(Labels(heard), (std::vector<std::string>{"a", handler}));
  }
}

TEST_F(AnimationTest, OneShotPlaysUntilItsLastEventHasFired) {
  auto& anim = Animated({Note(0.4f, "a"), Note(1.0f, "last")});
  // The last event sits exactly on the clip's end. The step that reaches it must fire it while the
  // clip still counts as playing, and stop the clip afterwards.
  engine.Step(0.5);
  EXPECT_TRUE(anim.IsPlaying());
  engine.Step(0.5);
  ASSERT_EQ(Labels(heard), (std::vector<std::string>{"a", "last"}));
  EXPECT_TRUE(heard[1].playing);
  EXPECT_FALSE(anim.IsPlaying());
}

// Checks in its first update that the automatically played clip already plays.
struct FirstUpdateProbe : Behaviour {
  bool sawPlaying = false;
  bool updated = false;
  void Update() override {
    // Only the first update looks, as a later one could not tell a clip that started late from one
    // that started on time.
    if (!updated) sawPlaying = GetComponent<Animation>()->IsPlaying("clip");
    updated = true;
  }
};

TEST_F(AnimationTest, PlayControls) {
  AnimationClip clip("clip"), other("other");
  clip.SetLength(1);
  clip.AddEvent(Note(0, "start"));
  other.SetLength(1);
  auto& o = engine.CreateObject("o");
  auto& l = o.AddComponent<Listener>();
  l.heard = &heard;
  auto& probe = o.AddComponent<FirstUpdateProbe>();
  auto& anim = o.AddComponent<Animation>();
  anim.SetDefaultClip(&clip);
  anim.AddClip(&other);
  anim.SetPlayAutomatically(true);
  // The default clip and the automatic flag were set after the component was added, so switching
  // it off and on gives it an enabling with both in place.
  anim.SetEnabled(false);
  anim.SetEnabled(true);  // enabling starts the default clip
  engine.Step(0.5);
  EXPECT_TRUE(probe.sawPlaying);
  EXPECT_EQ(heard.size(), 1u);

  // Play restarts a playing clip: the start event fires again.
  EXPECT_TRUE(anim.Play("clip"));
  EXPECT_FLOAT_EQ(anim.PlayTime(), 0);
  engine.Step(0.1);
  EXPECT_EQ(heard.size(), 2u);

  anim.Stop("other");  // not the playing one
  EXPECT_TRUE(anim.IsPlaying("clip"));
  // One clip plays at a time: starting this one replaces the other.
  EXPECT_TRUE(anim.Play("other"));
  EXPECT_FALSE(anim.IsPlaying("clip"));
  EXPECT_TRUE(anim.IsPlaying("other"));
  engine.Step(0.3);
  anim.Rewind("other");
  EXPECT_FLOAT_EQ(anim.PlayTime(), 0);
  anim.Stop();
  EXPECT_FALSE(anim.IsPlaying());

  // An unknown name is refused with false and a single warning, and the stopped animation stays
  // stopped.
  EXPECT_FALSE(anim.Play("missing"));
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_EQ(CountLines(LogType::Warning, "missing"), 1);
}

}  // namespace
}  // namespace engine::testing
