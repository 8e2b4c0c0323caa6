// The trolley's configuration on models made from the shipped template, over a real profile.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/io/Prefs.h"
#include "game/profile/User.h"
#include "game/profile/trolley/ModelProxy.h"
#include "game/profile/trolley/OverlayTrolley.h"
#include "game/profile/trolley/TrolleyConfiguration.h"
#include "game/profile/trolley/TrolleyModel.h"
#include "tests/engine/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::Vector3;

// Checks how a trolley's chosen parts reach the screen, from the unlock lists and the stored
// configuration in a profile to the active children of a scene object. The profile lives in the
// preferences service, which the fixture points at a directory of its own before a test creates
// anything. Most tests then call MakeProfile, because unlocking and storing need a started User,
// and go on to apply a configuration, replace a proxy or let a model start. Components do their
// start and per-frame work in engine.Step(), so a change made through a model's configuration is
// visible only after the next step.
class TrolleyTest : public engine::testing::EngineTest {
 protected:
  TrolleyTest() {
    // Process id and test name together keep tests that run at the same time out of each other's
    // preferences.
    dir = fs::temp_directory_path() /
          ("pelk-trolley-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, since old unlocks would
    // change the lists compared below.
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
  }
  ~TrolleyTest() override { fs::remove_all(dir); }

  User& MakeProfile() {
    User& user = engine.CreateObject("Profile").AddComponent<User>();
    engine.Step();  // starts: the default parts are unlocked
    return user;
  }

  // Looks at each direct child's own flag, not at its parents, and keeps the child order that the
  // expected lists rely on.
  static std::vector<std::string> ActiveChildren(engine::Transform& root) {
    std::vector<std::string> names;
    for (int i = 0; i < root.ChildCount(); ++i)
      if (root.Child(i).Owner().ActiveSelf()) names.push_back(root.Child(i).Owner().Name());
    return names;
  }
  static std::vector<std::string> Children(engine::Transform& root) {
    std::vector<std::string> names;
    for (int i = 0; i < root.ChildCount(); ++i) names.push_back(root.Child(i).Owner().Name());
    return names;
  }

  engine::Ref<engine::Template> Trolley() {
    return engine::Resources::Load<engine::Template>("Trolley/PlayerTrolley");
  }

  fs::path dir;
};

TEST_F(TrolleyTest, ApplyShowsTheChosenPartsByLowerCaseName) {
  MakeProfile();
  ASSERT_TRUE(Trolley());
  engine::SceneObject* root = engine::Instantiate(*Trolley());
  TrolleyConfiguration config = TrolleyConfiguration::Default();
  config.Body("Golden");
  config.Wheels("Flintstone");
  config.Rear("Skull/../x");  // no such child: no rear shows
  // The setters raise the flag and Apply lowers it, which is how a pending change is told from one
  // already shown.
  EXPECT_TRUE(config.Modified());
  config.Apply(root->GetTransform());
  EXPECT_FALSE(config.Modified());
  EXPECT_EQ(ActiveChildren(root->GetTransform()),
            (std::vector<std::string>{"body_golden", "wheel_flintstone", "accessory_default"}));
}

TEST_F(TrolleyTest, UnlocksKeepEachSpellingAndTestIgnoringCase) {
  User& user = MakeProfile();
  TrolleyConfiguration::UnlockBody("Golden");
  TrolleyConfiguration::UnlockBody("golden");
  TrolleyConfiguration::UnlockBody("Golden");
  TrolleyConfiguration::UnlockBody(R"(say "hi")");
  // Only the exact repeat of "Golden" is dropped; "golden" is kept as a second entry. The quoted
  // name has to survive being stored as JSON.
  EXPECT_EQ(user.GetTrolleyUnlockList(User::TROLLEY_BODY_UNLOCKS),
            (std::vector<std::string>{"default1", "Golden", "golden", R"(say "hi")"}));
  EXPECT_TRUE(TrolleyConfiguration::IsBodyUnlocked("GOLDEN"));
  // Each kind of part has its own list, so a body's name unlocks no wheels.
  EXPECT_FALSE(TrolleyConfiguration::IsWheelUnlocked("Golden"));
  EXPECT_TRUE(TrolleyConfiguration::Default().IsValidConfig());
}

TEST_F(TrolleyTest, ListsAreNeverKeptWithoutAProfile) {
  // With no profile even the default body counts as locked, and an unlock is refused with an error
  // instead of being remembered for later.
  EXPECT_FALSE(TrolleyConfiguration::IsBodyUnlocked("default1"));
  TrolleyConfiguration::UnlockBody("Golden");
  EXPECT_EQ(CountLines(LogType::Error, "'Golden' cannot be unlocked"), 1);
  // Has to be written before the profile starts, which reads the list and appends the default
  // part: "Ufo" first, then "default1".
  engine.Service<engine::PrefsService>().Profile().SetString(User::TROLLEY_BODY_UNLOCKS,
                                                             R"(["Ufo"])");
  User& user = MakeProfile();
  EXPECT_TRUE(TrolleyConfiguration::IsBodyUnlocked("ufo"));
  EXPECT_EQ(user.GetTrolleyUnlockList(User::TROLLEY_BODY_UNLOCKS),
            (std::vector<std::string>{"Ufo", "default1"}));
}

TEST_F(TrolleyTest, ReplaceProxyBuildsTheStoredTrolleyAndDropsTheRest) {
  User& user = MakeProfile();
  TrolleyConfiguration::UnlockBody("Golden");
  TrolleyConfiguration stored = TrolleyConfiguration::Default();
  stored.Body("Golden");
  stored.Wheels("Spiked");  // locked: the default wheels stay stored
  user.SaveTrolleyConfig(stored);

  engine::SceneObject& run = engine.CreateObject("Run");
  engine::SceneObject& placeholder = engine.CreateObject("TrolleyProxy", &run.GetTransform());
  placeholder.GetTransform().SetLocalPosition(Vector3(1, 2, 3));
  placeholder.GetTransform().SetLocalEulerAngles(Vector3(0, 90, 0));
  ModelProxy& proxy = placeholder.AddComponent<ModelProxy>();
  proxy.m_ModelTemplate = Trolley();

  engine::Ref<TrolleyModel> model = proxy.ReplaceProxy();
  ASSERT_TRUE(model);
  engine.Step();
  engine::Transform& root = model->transform();
  // The model takes over the placeholder's parent, position and rotation, so it appears exactly
  // where the proxy stood.
  EXPECT_EQ(root.Parent(), &run.GetTransform());
  EXPECT_EQ(root.LocalPosition(), Vector3(1, 2, 3));
  EXPECT_NEAR(root.LocalEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(Children(root),
            (std::vector<std::string>{"body_golden", "wheel_default", "rear_default",
                                      "accessory_default", "frame"}));
  // Nothing hidden is left over: the parts that were not chosen are gone, not just switched off.
  EXPECT_EQ(ActiveChildren(root), Children(root));
  EXPECT_TRUE(placeholder.ActiveSelf());  // the proxy stays
}

TEST_F(TrolleyTest, ReplaceProxyUnderAnInactiveParentKeepsTheChosenParts) {
  MakeProfile();
  engine::SceneObject& hidden = engine.CreateObject("Hidden", nullptr, false);
  engine::SceneObject& placeholder = engine.CreateObject("TrolleyProxy", &hidden.GetTransform());
  ModelProxy& proxy = placeholder.AddComponent<ModelProxy>();
  proxy.m_ModelTemplate = Trolley();
  engine::Ref<TrolleyModel> model = proxy.ReplaceProxy();
  ASSERT_TRUE(model);
  // Counted without a step, so the unused parts must already be gone when ReplaceProxy returns,
  // even where the parent is inactive.
  EXPECT_EQ(Children(model->transform()).size(), 5u);
}

TEST_F(TrolleyTest, ProxyWithoutTemplateAnswersNothing) {
  ModelProxy& proxy = engine.CreateObject("TrolleyProxy").AddComponent<ModelProxy>();
  // The empty reference is the whole answer, so callers have to test it before use.
  EXPECT_FALSE(proxy.ReplaceProxy());
  EXPECT_EQ(CountLines(LogType::Error, "has no trolley template"), 1);
}

TEST_F(TrolleyTest, PartSetterShowsOnTheNextFrameAndTheLastSetWins) {
  MakeProfile();
  engine::SceneObject* root = engine::Instantiate(*Trolley());
  auto* model = root->GetComponent<TrolleyModel>();
  engine.Step();  // starts with the stored configuration
  EXPECT_EQ(ActiveChildren(root->GetTransform()),
            (std::vector<std::string>{"body_default1", "wheel_default", "rear_default",
                                      "accessory_default", "frame"}));
  // Two changes within one frame: the default rear stays visible until the step, and then only the
  // second choice shows.
  model->TrolleyConfig()->Rear("Fish");
  model->TrolleyConfig()->Rear("Propeller");
  EXPECT_TRUE(root->GetTransform().Find("rear_default")->Owner().ActiveSelf());
  engine.Step();
  EXPECT_TRUE(root->GetTransform().Find("rear_propeller")->Owner().ActiveSelf());
  EXPECT_FALSE(root->GetTransform().Find("rear_fish")->Owner().ActiveSelf());
  EXPECT_FALSE(root->GetTransform().Find("rear_default")->Owner().ActiveSelf());
}

TEST_F(TrolleyTest, DragTurnsThePreviewWithinTheTurnsAngles) {
  engine::SceneObject& preview = engine.CreateObject("Preview");
  auto& tween = preview.AddComponent<engine::TweenRotation>();
  tween.SetFrom(Vector3(0, -60, 0));
  tween.SetTo(Vector3(0, 60, 0));
  auto& overlay = preview.AddComponent<OverlayTrolley>();
  overlay.m_Tween = &tween;
  // The yaw falls by 0.4 degrees per unit dragged and is held between the tween's ends. From -40 a
  // drag of 100 would give -80 and stops at -60; 350 counts as -10, so a drag of -50 gives 10.
  const struct {
    float startYaw, dragX, yaw;
  } drags[] = {{0, 100, -40}, {-40, 100, -60}, {350, -50, 10}, {0, -1000, 60}};
  for (const auto& d : drags) {
    // Pitch 10 and roll 5 are there to prove that a drag changes the yaw alone.
    preview.GetTransform().SetLocalEulerAngles(Vector3(10, d.startYaw, 5));
    overlay.RotateFromDrag(engine::Vector2(d.dragX, 0));
    EXPECT_FALSE(tween.Enabled());
    const Vector3 euler = preview.GetTransform().LocalEulerAngles();
    // The remainder folds whole turns away, so an angle reported as 320 equals the expected -40.
    EXPECT_NEAR(std::remainder(euler.y - d.yaw, 360.0f), 0, 1e-3) << d.startYaw << " " << d.dragX;
    EXPECT_NEAR(euler.x, 10, 1e-3);
    EXPECT_NEAR(euler.z, 5, 1e-3);
  }
  // A drag switches the tween off, and showing the preview again switches it back on.
  preview.SetActive(false);
  preview.SetActive(true);
  EXPECT_TRUE(tween.Enabled());
}

TEST_F(TrolleyTest, SerializeWritesTheFourPartsAsJson) {
  TrolleyConfiguration config = TrolleyConfiguration::Default();
  // The quote in the name must come out escaped, or the text would no longer be valid JSON.
  config.Body(R"(a"b)");
  EXPECT_EQ(config.Serialize(),
            R"({"Body":"a\"b","Wheels":"default","Rear":"default","Accessory":"default"})");
}

}  // namespace
