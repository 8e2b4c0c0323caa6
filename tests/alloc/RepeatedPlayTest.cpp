// What steady play repeats allocates nothing once it has run before: effects
// spawned for contacts come back from the engine's pool, the music's
// cross-fade routines reuse the frames of ended ones, and an offline game's
// heartbeat makes no request. This program links the counting allocator of the
// benchmarks, so every heap allocation is seen.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/InstancePool.h"
#include "engine/content/JsonContent.h"
#include "engine/io/Http.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/base/TimedDestroy.h"
#include "game/online/client/ConnectivityMonitor.h"
#include "game/online/dusknet/BasicDuskNetter.h"
#include "game/online/dusknet/DuskNetWWWSpool.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Template;
using engine::Vector3;

class RepeatedPlay : public engine::testing::EngineTest {
 protected:
  engine::InstancePool& Pool() { return engine.Service<engine::InstancePool>(); }
  void Seconds(double seconds) { Steps(int(std::lround(seconds * 60))); }
};

// Effects with a timer of their own, and one that Spawn gives the default timer.
struct EffectCase {
  const char* name;
  const char* json;
  float lifetime;
};
const EffectCase kEffects[] = {
    {"timed", R"({"$objects": [{"name": "Sparkle", "components": [
        {"$class": "TimedDestroy", "m_Lifetime": 0.5}]}]})",
     0.5f},
    {"untimed", R"({"$objects": [{"name": "Dust", "children": [{"name": "Cloud"}]}]})",
     TimedDestroy::kDefaultLifetime},
};

// One spawn a frame, under a moving point, for twice an effect's lifetime, repeated: the first
// spawn makes the copies, and every later one comes from the pool, ends after its time and goes
// back to it.
TEST_F(RepeatedPlay, SpawnedEffectsComeBackFromThePool) {
  SceneObject& point = engine.CreateObject("EffectPoint");
  for (const EffectCase& c : kEffects) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Template> effect = engine::content::ParseTemplate(c.json, c.name);
    ASSERT_TRUE(effect);
    const Ref<Template> ref(*effect);
    const int lifetimeFrames = int(std::lround(c.lifetime * 60));

    SceneObject* first =
        TimedDestroy::Spawn(ref, Vector3::One(), Quaternion::Identity(), &point.GetTransform(), 2);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->GetComponent<TimedDestroy>());
    const size_t spares = Pool().Made(*effect);  // made at the first spawn
    EXPECT_GT(spares, size_t(lifetimeFrames));
    Steps(lifetimeFrames - 1);
    EXPECT_TRUE(first->ActiveInHierarchy()) << "it plays for its lifetime";
    Steps(2);
    EXPECT_FALSE(first->ActiveInHierarchy());
    EXPECT_EQ(Pool().Kept(*effect), spares) << "it ended and went back to the pool";

    // A burst as dense as the copies made allow; the engine's lists reach their size in the
    // first one.
    const auto burst = [&] {
      for (int i = 0; i < 2 * lifetimeFrames; ++i) {
        point.GetTransform().SetPosition(Vector3(0, 0, float(i)));
        ASSERT_TRUE(TimedDestroy::Spawn(ref, point.GetTransform().Position(),
                                        Quaternion::Identity(), &point.GetTransform(), 2));
        engine.Step();
      }
      Steps(lifetimeFrames + 1);
    };
    burst();
    const long before = bench::Allocations();
    burst();
    burst();
    EXPECT_EQ(bench::Allocations() - before, 0);
    EXPECT_EQ(Pool().Made(*effect), spares);
    EXPECT_EQ(Pool().Kept(*effect), spares);
    EXPECT_EQ(point.GetTransform().ChildCount(), 0);
  }
  EXPECT_EQ(CountLines(engine::LogType::Error), 0);
}

// Scene music changing back and forth, a third track arriving mid-fade, and the music cut:
// once each has run, the routines they start reuse what ended ones left.
TEST_F(RepeatedPlay, MusicCrossFadesAllocateNothingOnceTheyHaveRun) {
  engine::SceneObject& o = engine.CreateObject("Audio", nullptr, false);
  AudioManager& audio = o.AddComponent<AudioManager>();
  o.SetActive(true);
  engine.Step();
  const auto menu = engine::AudioClip::Make("menu", 30);
  const auto mine = engine::AudioClip::Make("mine", 30);
  const auto desert = engine::AudioClip::Make("desert", 30);
  const auto round = [&] {
    audio.PlaySceneMusic(Ref<engine::AudioClip>(*menu));
    Seconds(2);
    audio.PlaySceneMusic(Ref<engine::AudioClip>(*mine));
    Seconds(0.5);
    audio.PlaySceneMusic(Ref<engine::AudioClip>(*desert));  // a third track mid-fade
    Seconds(2);
    audio.CutMusic();
    Seconds(2);
  };
  round();
  const long before = bench::Allocations();
  round();
  round();
  EXPECT_EQ(bench::Allocations() - before, 0);
  EXPECT_EQ(audio.m_MusicSourceOne->Clip(), Ref<engine::AudioClip>(*desert));
  EXPECT_FALSE(audio.m_CrossFadeActive);
}

// A netter of an offline game (every host refused), its link run every frame as the manager
// runs it: the beats come every 30 s of real time, make no request, write nothing and allocate
// nothing; the link stays down.
TEST_F(RepeatedPlay, TheOfflineHeartbeatMakesNoRequest) {
  engine::HttpClient& http = engine.Service<engine::HttpClient>();
  http.SetAllowedHosts({});
  engine.CreateObject("Spool").AddComponent<DuskNetWWWSpool>();
  auto netter = AuthenticatedDuskNetter::Create({"127.0.0.1:9"}, std::nullopt);
  std::weak_ptr<AuthenticatedDuskNetter> weak = netter;
  engine.AddFrameHook(engine::FrameHook::FrameStart, [weak] {
    if (auto self = weak.lock()) self->Update();
  });
  std::shared_ptr<ConnectivityMonitor::DuskNetterLink> link = netter->connectivityMonitor()->Link();
  ASSERT_TRUE(link);
  for (int i = 0; i < 10; ++i) engine.Step(0.5);  // the version lookup is refused meanwhile
  ASSERT_GT(link->LastPollTime, 0);
  EXPECT_FALSE(link->CurrentlyOnline());

  const uint64_t started = http.Started();
  const size_t logged = lines.size();
  const long before = bench::Allocations();
  for (int i = 0; i < 200; ++i) engine.Step(0.5);  // three beats and more
  EXPECT_EQ(bench::Allocations() - before, 0);
  EXPECT_EQ(http.Started(), started);
  EXPECT_EQ(lines.size(), logged);
  EXPECT_GE(link->LastPollTime, 90);
  EXPECT_FALSE(link->CurrentlyOnline());
  EXPECT_EQ(netter->endPointUrls, std::vector<std::string>{"127.0.0.1:9"});
}

}  // namespace
