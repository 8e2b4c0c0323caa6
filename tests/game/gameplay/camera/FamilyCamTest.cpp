// The family stage behind the wheel of fortune, on a small fixture stage
// (two clips, anchors for "char_pelk" and "char_nalu", "Minigame/" templates
// on disk, a fade tween bound by name) and on the shipped game scene.

#include "game/gameplay/camera/FamilyCam.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/content/Resources.h"
#include "engine/core/Transform.h"
#include "engine/io/Prefs.h"
#include "engine/ui/TweenScale.h"
#include "game/profile/User.h"
#include "tests/engine/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::Vector3;

// The constructor builds the whole stage while it is inactive and activates it last, so FamilyCam
// wakes with its fields already set. Each test then starts from a stage that has hidden itself.
class FamilyCamTest : public engine::testing::EngineTest {
 protected:
  FamilyCamTest() {
    // The process id and the test name keep test processes that run side by side out of each
    // other's files.
    dir = fs::temp_directory_path() /
          ("pelk-family-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "content" / "Resources" / "Minigame");
    for (const char* key : {"char_pelk", "char_nalu"}) {
      std::ofstream file(dir / "content" / "Resources" / "Minigame" / (std::string(key) + ".json"));
      // The smallest template the tests need: a single object, which becomes the one child counted
      // under an anchor.
      file << R"({"$objects": [{"name": "Model", "id": 1}]})";
    }
    // Both folders are redirected before the User component is added, so whatever it loads or
    // saves stays inside the test's own directory.
    engine.Service<engine::PrefsService>().SetDataDirectory(dir / "data");
    engine.Service<engine::ResourceService>().SetContentRoot(dir / "content");
    user = &engine.CreateObject("Profile").AddComponent<User>();

    // Created inactive, so adding FamilyCam does not wake it yet.
    stage = &engine.CreateObject("FamilyCam", nullptr, false);
    family = &stage->AddComponent<FamilyCam>();
    // A root object of its own, not a child of the stage, so showing or hiding one does not carry
    // the other along.
    engine::SceneObject& all = engine.CreateObject("All", nullptr, false);
    family->m_ContainerAll = &all;
    family->m_Container = &engine.CreateObject("Container", &all.GetTransform(), false);
    engine::SceneObject& anim = engine.CreateObject("Family", &all.GetTransform());
    family->m_FamilyAnim = &anim.AddComponent<engine::Animation>();
    // With automatic play off, a playing animation in a test can only come from Init.
    family->m_FamilyAnim->SetPlayAutomatically(false);
    family->m_PelkAndKids = &*pelkClip;
    family->m_PelklineAndKids = &*pelklineClip;
    family->m_FamilyAnim->AddClip(&*pelkClip);
    family->m_FamilyAnim->AddClip(&*pelklineClip);
    engine::SceneObject& root = engine.CreateObject("Characters", &all.GetTransform());
    family->m_CharactersRoot = &root.GetTransform();
    // Each anchor has the same name as its template file, so one character key leads to both.
    for (const char* key : {"char_pelk", "char_nalu"})
      engine.CreateObject(key, &root.GetTransform());
    family->m_ButtonNormal = &engine.CreateObject("Normal", &all.GetTransform());
    family->m_ButtonPressed = &engine.CreateObject("Pressed", &all.GetTransform());
    // The fade starts hidden and disabled, which lets the tests see whether Init started it.
    engine::SceneObject& fade = engine.CreateObject("Fade", &all.GetTransform(), false);
    family->m_FadeTween = &fade.AddComponent<engine::TweenScale>();
    family->m_FadeTween->SetEnabled(false);
    family->m_FadeTween->SetDuration(0.5f);
    // The handler is looked up by the method's name, so renaming FadeComplete would break the
    // binding without a compile error here.
    family->m_FadeTween->AddOnFinished(engine::UIHandler(family, "FadeComplete"));
    stage->SetActive(true);  // wakes, registers and hides itself
  }
  ~FamilyCamTest() override { fs::remove_all(dir); }

  void Choose(const char* character) {
    User::CharacterRewardPackage package;
    package.Character = character;
    user->SetActiveCharacter(package);
  }
  // The result of Find is dereferenced unchecked, so the anchor must already exist under the
  // characters root.
  engine::Transform& Anchor(const char* key) { return *family->m_CharactersRoot->Find(key); }

  fs::path dir;
  // The fixture owns the clips and the stage only refers to them. Members are initialized before
  // the constructor body runs, so the clips exist when it wires them up.
  std::unique_ptr<engine::AnimationClip> pelkClip =
      std::make_unique<engine::AnimationClip>("pelk_and_kids");
  std::unique_ptr<engine::AnimationClip> pelklineClip =
      std::make_unique<engine::AnimationClip>("pelkline_and_kids");
  User* user = nullptr;
  engine::SceneObject* stage = nullptr;
  FamilyCam* family = nullptr;
};

TEST_F(FamilyCamTest, HidesItselfAtWakeAndASecondOneChangesNothing) {
  EXPECT_TRUE(FamilyCam::Instance().Is(family));
  EXPECT_FALSE(stage->ActiveSelf());
  // This object is created active, so its FamilyCam wakes as soon as it is added.
  engine::SceneObject& second = engine.CreateObject("Second");
  second.AddComponent<FamilyCam>();
  EXPECT_TRUE(FamilyCam::Instance().Is(family));
  // Only the registered instance hides itself; a later one leaves its object active.
  EXPECT_TRUE(second.ActiveSelf());
  EXPECT_EQ(CountLines(LogType::Warning, "DEFINED"), 0);
}

TEST_F(FamilyCamTest, TheCharacterKeyChoosesTheLoopingClip) {
  struct Case {
    const char* character;
    engine::AnimationClip* clip;
  };
  // The keys "nalu" and "pelk" select the pelkline clip, the other two the pelk clip. The key
  // "pelkline" does not select the clip that bears its name.
  for (const Case& c : {Case{"nalu", &*pelklineClip}, Case{"ninja", &*pelkClip},
                        Case{"pelkline", &*pelkClip}, Case{"pelk", &*pelklineClip}}) {
    Choose(c.character);
    family->Init();
    EXPECT_TRUE(family->m_FamilyAnim->CurrentClip().Is(c.clip)) << c.character;
    EXPECT_TRUE(family->m_FamilyAnim->IsPlaying()) << c.character;
  }
  Steps(200);  // looping: still playing long after the clip's length
  EXPECT_TRUE(family->m_FamilyAnim->IsPlaying());
}

TEST_F(FamilyCamTest, InitShowsTheStageAndPlacesExactlyOneModelEachTime) {
  Choose("nalu");
  family->Init();
  // A repeated Init for the same character must replace the model, not place a second one beside
  // it.
  family->Init();
  EXPECT_TRUE(stage->ActiveSelf());
  EXPECT_TRUE(family->m_ContainerAll->ActiveSelf());
  EXPECT_TRUE(family->m_Container->ActiveSelf());
  ASSERT_EQ(Anchor("char_nalu").ChildCount(), 1);
  EXPECT_EQ(Anchor("char_pelk").ChildCount(), 0);
  const engine::Transform& model = Anchor("char_nalu").Child(0);
  EXPECT_EQ(model.LocalPosition(), Vector3::Zero());
  EXPECT_EQ(model.LocalScale(), Vector3::One());
  EXPECT_TRUE(family->m_FadeTween->Enabled());

  // The fade's end hides its object through the handler bound by name.
  Steps(40);
  EXPECT_FALSE(family->m_FadeTween->Owner().ActiveSelf());

  // Another character takes the stage: the last model goes.
  Choose("pelk");
  family->Init();
  // No step runs between Init and this check, so the old model has to leave its anchor within the
  // call itself.
  EXPECT_EQ(Anchor("char_nalu").ChildCount(), 0);
  EXPECT_EQ(Anchor("char_pelk").ChildCount(), 1);
  // The finished fade had hidden its object, so Init has to show it again for the next run.
  EXPECT_TRUE(family->m_FadeTween->Owner().ActiveSelf());
}

TEST_F(FamilyCamTest, WithoutAnAnchorOrATemplateTheFamilyPlaysAloneAndTheFadeWaits) {
  Choose("viking");  // no anchor
  family->Init();
  EXPECT_TRUE(family->m_FamilyAnim->IsPlaying());
  // The fade starts only once a model has been placed; here it stays disabled at its starting
  // factor.
  EXPECT_FALSE(family->m_FadeTween->Enabled());
  EXPECT_EQ(family->m_FadeTween->Factor(), 0);

  engine.CreateObject("char_viking", family->m_CharactersRoot.Get());  // anchor, no template
  // Cleared so that the count below covers this Init alone.
  lines.clear();
  family->Init();
  EXPECT_EQ(CountLines(LogType::Warning, "Minigame/char_viking"), 1);
  // The missing template is reported by its path, and the anchor stays empty while the stage is
  // still shown.
  EXPECT_EQ(Anchor("char_viking").ChildCount(), 0);
  EXPECT_TRUE(family->m_ContainerAll->ActiveSelf());
  EXPECT_FALSE(family->m_FadeTween->Enabled());
}

TEST_F(FamilyCamTest, WithoutAProfileTheTitleCharactersClipPlaysAndNoModelIsPlaced) {
  // Destroy takes effect with the next step, so the step must come before Init for the profile to
  // be gone.
  engine.Destroy(user->Owner());
  engine.Step();
  lines.clear();
  family->Init();
  EXPECT_EQ(CountLines(LogType::Warning, "[FamilyCam]"), 1);
  // The fallback is the pelk clip, whereas an active character with the key "pelk" gets the other
  // one.
  EXPECT_TRUE(family->m_FamilyAnim->CurrentClip().Is(&*pelkClip));
  EXPECT_EQ(Anchor("char_pelk").ChildCount(), 0);
  EXPECT_EQ(Anchor("char_nalu").ChildCount(), 0);
}

TEST_F(FamilyCamTest, ButtonStatesAndHide) {
  family->Init();
  family->SetButtonState(true);
  // True stands for the released button and false for the pressed one; exactly one of the two
  // objects is active.
  EXPECT_TRUE(family->m_ButtonNormal->ActiveSelf());
  EXPECT_FALSE(family->m_ButtonPressed->ActiveSelf());
  family->SetButtonState(false);
  EXPECT_FALSE(family->m_ButtonNormal->ActiveSelf());
  EXPECT_TRUE(family->m_ButtonPressed->ActiveSelf());
  family->Hide();
  EXPECT_FALSE(stage->ActiveSelf());
  EXPECT_FALSE(family->m_ContainerAll->ActiveSelf());
  // Hide leaves this object's own flag on; it disappears because its parent, m_ContainerAll, is
  // inactive.
  EXPECT_TRUE(family->m_Container->ActiveSelf());
}

}  // namespace
