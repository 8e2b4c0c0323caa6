// The overlays on a small tree with a fixture figure: the first registers and
// hides, a second does neither; ShowCharacter's steps, the same character
// again, unknown keys, missing anchors and the colour table.

#include "game/ui/overlays/CharacterOverlayController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/content/Resources.h"
#include "engine/io/Prefs.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/profile/User.h"
#include "tests/engine/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::LogType;

// Builds an overlay with three anchors, two materials, a spinner and a background, then activates
// it once so that it registers and hides. The tests therefore start from a hidden, registered
// overlay that has shown no character yet.
class CharacterOverlayTest : public engine::testing::EngineTest {
 protected:
  CharacterOverlayTest() {
    // Process id and test name keep the data directories of tests running side by side apart.
    dir = fs::temp_directory_path() /
          ("pelk-overlay-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(dir);
    // Set before the User is created, so the profile works on the temporary directory from its
    // first access.
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.Service<engine::ResourceService>().SetContentRoot(std::string(PELK_TEST_FIXTURES) +
                                                             "/content");
    engine.CreateObject("Profile").AddComponent<User>();

    // Inactive until its fields are filled. Activating it at the end of the constructor is what
    // wakes it.
    overlayObject = &engine.CreateObject("CharacterOverlay", nullptr, false);
    overlay = &overlayObject->AddComponent<CharacterOverlayController>();
    engine::SceneObject& anchors = engine.CreateObject("Anchors", &overlayObject->GetTransform());
    overlay->m_CharacterAnchors = &anchors.GetTransform();
    for (const char* name : {"char_viking", "char_pelk", "char_all"}) {
      engine::SceneObject& anchor = engine.CreateObject(name, &anchors.GetTransform());
      // A leftover child under each anchor lets the tests see that showing a character empties the
      // anchors.
      engine.CreateObject("Old", &anchor.GetTransform());
    }
    // The overlay gets plain pointers, while the fixture's unique_ptr members own the materials.
    overlay->m_ForegroundMaterial = foreground.get();
    overlay->m_BackgroundMaterial = background.get();
    overlay->m_Spinner = &engine.CreateObject("Spinner", &overlayObject->GetTransform())
                              .AddComponent<engine::TweenRotation>();
    overlay->m_CharBackground = &engine.CreateObject("Background", &overlayObject->GetTransform());
    overlayObject->SetActive(true);  // wakes, registers and hides itself
    engine.Step();
  }
  ~CharacterOverlayTest() override { fs::remove_all(dir); }

  // Dereferences the result of Find, so the name must be one of the three anchors built above.
  engine::Transform& Anchor(const char* name) { return *overlay->m_CharacterAnchors->Find(name); }

  fs::path dir;
  engine::SceneObject* overlayObject;
  CharacterOverlayController* overlay;
  std::unique_ptr<engine::Material> foreground = std::make_unique<engine::Material>("fg");
  std::unique_ptr<engine::Material> background = std::make_unique<engine::Material>("bg");
};

TEST_F(CharacterOverlayTest, TheFirstOverlayRegistersAndHidesAndASecondDoesNeither) {
  EXPECT_TRUE(CharacterOverlayController::Instance().Is(overlay));
  EXPECT_FALSE(overlayObject->ActiveSelf());

  // A second overlay leaves the registered one in place and stays visible, because hiding belongs
  // to the registration. No warning is logged about the duplicate.
  engine::SceneObject& second = engine.CreateObject("SecondOverlay");
  second.AddComponent<CharacterOverlayController>();
  EXPECT_TRUE(CharacterOverlayController::Instance().Is(overlay));
  EXPECT_TRUE(second.ActiveSelf());
  EXPECT_EQ(CountLines(LogType::Warning, "DEFINED"), 0);

  // The trolley overlay keeps an instance of its own under the same rule, so it can register
  // although a character overlay already has.
  engine::SceneObject& trolley = engine.CreateObject("TrolleyOverlay");
  auto& first = trolley.AddComponent<TrolleyOverlayController>();
  EXPECT_TRUE(TrolleyOverlayController::Instance().Is(&first));
  EXPECT_FALSE(trolley.ActiveSelf());
  engine::SceneObject& trolley2 = engine.CreateObject("TrolleyOverlay2");
  trolley2.AddComponent<TrolleyOverlayController>();
  EXPECT_TRUE(TrolleyOverlayController::Instance().Is(&first));
  EXPECT_TRUE(trolley2.ActiveSelf());
  first.Activate();
  EXPECT_TRUE(trolley.ActiveSelf());
  first.Deactivate();
  EXPECT_FALSE(trolley.ActiveSelf());
}

TEST_F(CharacterOverlayTest, ShowCharacterPlacesTheFigureAndTintsTheBackground) {
  overlay->ShowCharacter("viking", true);
  EXPECT_TRUE(overlayObject->ActiveSelf());
  EXPECT_EQ(overlay->m_CurrentChar, "viking");
  // Anchors other than the shown one are emptied too, otherwise the figure of a previous character
  // would stay visible beside the new one.
  for (const char* name : {"char_viking", "char_pelk", "char_all"})
    EXPECT_EQ(Anchor(name).Find("Old"), nullptr) << name;
  // Exactly one child is required before Child(0) is read: the old one is gone and one figure has
  // been added.
  ASSERT_EQ(Anchor("char_viking").ChildCount(), 1);
  engine::Transform& figure = Anchor("char_viking").Child(0);
  EXPECT_EQ(figure.LocalPosition(), engine::Vector3::Zero());
  EXPECT_EQ(figure.LocalScale(), engine::Vector3::One());
  EXPECT_NEAR(figure.LocalEulerAngles().y, 90, 1e-3) << "the template's rotation stays";
  // The billboard is looked for one frame later, which gives its removal time to take effect.
  engine.Step();
  EXPECT_EQ(figure.Owner().GetComponent<Billboard>(), nullptr)
      << "the figure's billboard is taken off";
  EXPECT_TRUE(overlay->m_CharBackground->ActiveSelf());
  EXPECT_EQ(foreground->GetColor(), Color(0.588f, 0.933f, 0.125f, 1));
  EXPECT_EQ(background->GetColor(), Color(0.004f, 0.6f, 0.204f, 1));
  EXPECT_TRUE(overlay->m_Spinner->Enabled());
}

TEST_F(CharacterOverlayTest, TheSameCharacterAgainInOtherCaseDoesNothingAlsoAfterDeactivate) {
  overlay->ShowCharacter("viking", true);
  // The Ref turns false if the figure is destroyed, so it shows whether a later call loaded the
  // figure again.
  engine::Ref<engine::SceneObject> figure(&Anchor("char_viking").Child(0).Owner());
  // Black is used by none of the characters. If it survives, the tinting step did not run.
  foreground->SetColor(Color::Black());

  // The name is compared without regard to case, and the call returns before it looks at the
  // second argument: false would otherwise have switched the background off.
  overlay->ShowCharacter("VIKING", false);
  EXPECT_TRUE(figure) << "not loaded again";
  EXPECT_TRUE(overlay->m_CharBackground->ActiveSelf());
  EXPECT_EQ(foreground->GetColor(), Color::Black());

  overlay->Deactivate();
  // Deactivate hides the overlay but keeps m_CurrentChar. Asking for the same character again
  // therefore returns before the activation, and the overlay stays hidden.
  overlay->ShowCharacter("Viking", true);
  EXPECT_FALSE(overlayObject->ActiveSelf()) << "the last character survives the hide";
  EXPECT_TRUE(figure);
}

TEST_F(CharacterOverlayTest, UnknownKeysGetPelksColoursAndAllStopsTheSpinner) {
  struct Case {
    const char* character;
    Color foreground, background;
    bool spinner;
  };
  // "zorro" is in no table and takes pelk's two colours. "all" has an anchor and colours but no
  // figure, and stops the spinner. "ninja" comes after it so that the spinner has to be switched
  // on again, not merely left running.
  const Case cases[] = {
      {"zorro", {0.278f, 0.831f, 1, 1}, {0, 0.6f, 1, 1}, true},  // no anchor child either
      {"all", {0.929f, 0.851f, 0.125f, 1}, {0.859f, 0.424f, 0, 1}, false},
      {"ninja", {0.933f, 0.424f, 0.125f, 1}, {0.859f, 0, 0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    // Switched off before each call, so finding it on is the work of that call and not of the one
    // before.
    overlay->m_CharBackground->SetActive(false);
    overlay->ShowCharacter(c.character, true);
    EXPECT_TRUE(overlay->m_CharBackground->ActiveSelf()) << "without an anchor too";
    EXPECT_EQ(foreground->GetColor(), c.foreground);
    EXPECT_EQ(background->GetColor(), c.background);
    EXPECT_EQ(overlay->m_Spinner->Enabled(), c.spinner);
  }
  EXPECT_EQ(Anchor("char_all").ChildCount(), 0) << "a missing figure shows nothing";
}

TEST_F(CharacterOverlayTest, WithoutBackgroundOrAnchorsTheLaterStepsAreSkipped) {
  // The background object was created active, so false must turn it off and then leave the
  // materials alone.
  overlay->ShowCharacter("viking", false);
  EXPECT_FALSE(overlay->m_CharBackground->ActiveSelf());
  EXPECT_EQ(foreground->GetColor(), Color::White()) << "no tint without the background";

  // Drops the reference to the anchors' parent but not the objects. The next call has to stop when
  // it finds the reference empty.
  overlay->m_CharacterAnchors.Reset();
  overlay->ShowCharacter("ninja", true);
  EXPECT_FALSE(overlay->m_CharBackground->ActiveSelf()) << "stopped before the background";
  // The name is stored before the anchors are looked at, so it changes even when the call gets no
  // further.
  EXPECT_EQ(overlay->m_CurrentChar, "ninja");
}

TEST_F(CharacterOverlayTest, TheColourTableHoldsEveryCharacter) {
  struct Row {
    CharacterEnum key;
    Color foreground, background;
  };
  const Row rows[] = {
      {CharacterEnum::all, {0.929f, 0.851f, 0.125f, 1}, {0.859f, 0.424f, 0, 1}},
      {CharacterEnum::pelk, {0.278f, 0.831f, 1, 1}, {0, 0.6f, 1, 1}},
      {CharacterEnum::pelkline, {0.937f, 0.604f, 1, 1}, {1, 0.278f, 0.992f, 1}},
      {CharacterEnum::capitan, {0.278f, 0.831f, 1, 1}, {0, 0.6f, 1, 1}},
      {CharacterEnum::viking, {0.588f, 0.933f, 0.125f, 1}, {0.004f, 0.6f, 0.204f, 1}},
      {CharacterEnum::ninja, {0.933f, 0.424f, 0.125f, 1}, {0.859f, 0, 0, 1}},
      {CharacterEnum::nalu, {0.278f, 0.831f, 1, 1}, {0, 0.6f, 1, 1}},
      {CharacterEnum::aloha, {0.588f, 0.933f, 0.125f, 1}, {0.004f, 0.6f, 0.204f, 1}},
      {CharacterEnum::snoop, {0.929f, 0.851f, 0.125f, 1}, {0.859f, 0.424f, 0, 1}},
      {CharacterEnum::indy_pelk, {0.588f, 0.933f, 0.125f, 1}, {0.004f, 0.6f, 0.204f, 1}},
      {CharacterEnum::trollmacher, {0.929f, 0.118f, 0.141f, 1}, {0.859f, 0, 0, 1}},
      {CharacterEnum::agent_pelk, {0.933f, 0.424f, 0.125f, 1}, {0.859f, 0, 0, 1}},
      {CharacterEnum::new_char, {0.278f, 0.831f, 1, 1}, {0, 0.6f, 1, 1}},
  };
  // Equal sizes together with a lookup of each row's distinct key show that the table has neither
  // a missing nor an extra entry.
  ASSERT_EQ(overlay->Colours().size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(engine::EnumName(r.key));
    const auto& entry = overlay->Colours().at(r.key);
    EXPECT_EQ(entry.Foreground, r.foreground);
    EXPECT_EQ(entry.Background, r.background);
  }
}

}  // namespace
