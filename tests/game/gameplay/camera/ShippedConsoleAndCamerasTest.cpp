// The game scene as shipped: its console opens by the three-finger gesture,
// the free camera and the family stage hide themselves at wake, and every
// character key has its anchor and its model on the family stage.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "game/GameEnums.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/camera/FamilyCam.h"
#include "game/gameplay/camera/FreeCam.h"
#include "game/profile/User.h"

namespace {

namespace fs = std::filesystem;
using S = engine::ScriptedInput;

// Loads the game scene headless and checks its debug console and its two hidden stages from
// outside, through public fields and instances. Each test gets its own engine, whose preferences
// live in a temporary directory that is wiped before and after. Both tests load the scene and step
// once before they look anything up, so they see the state that waking and the first frame leave.
// The first then scripts touches for the next frame; the second walks the character enum and
// rebuilds the family stage for each key.
class ShippedConsoleAndCameras : public ::testing::Test {
 protected:
  ShippedConsoleAndCameras()
      : dir(fs::temp_directory_path() / ("pelk-shipped-cams-" + std::to_string(::getpid()))),
        engine(engine::EngineConfig{.seed = 5}) {
    // The directory name holds the process id but not the test's name, so tests run in one process
    // share it; clearing it first gives each an empty start.
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    // The scripted touches depend on this size: x 10 and 1270 lie 10 from the sides, and y 715
    // lies 5 from the limit.
    engine.Service<engine::Application>().SetScreenSize(1280, 720);
  }
  ~ShippedConsoleAndCameras() override { fs::remove_all(dir); }

  fs::path dir;
  engine::Engine engine;
};

TEST_F(ShippedConsoleAndCameras, TheConsoleOpensByTheGestureAndTheCamerasHideThemselves) {
  S& script = engine.Service<engine::InputService>().Use(S());
  ASSERT_TRUE(engine.LoadScene("scene"));
  engine.Step();
  Skywisp* console = engine.FindComponent<Skywisp>();
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->m_State, Skywisp::eBehaviors::On);
  EXPECT_TRUE(console->m_ForceToConsole);
  EXPECT_EQ(console->m_ScreenScaleWidth, 700);
  EXPECT_FALSE(console->m_PageList.empty());

  ASSERT_TRUE(FreeCam::Instance());
  EXPECT_FALSE(FreeCam::Instance()->Owner().ActiveSelf());
  ASSERT_TRUE(FamilyCam::Instance());
  EXPECT_FALSE(FamilyCam::Instance()->Owner().ActiveSelf());

  // Checked before the touches, so that a screen drawn afterwards can be credited to the gesture.
  EXPECT_EQ(console->m_DrawScreen, nullptr);
  // The count serves as the index of the coming frame, so all three fingers land together in the
  // single step below.
  const int64_t next = engine.FrameCount();
  script.TouchDown(S::AtFrame(next), 1, {10, 360});
  script.TouchDown(S::AtFrame(next), 2, {1270, 360});
  script.TouchDown(S::AtFrame(next), 3, {640, 715});
  engine.Step();
  EXPECT_NE(console->m_DrawScreen, nullptr);
}

TEST_F(ShippedConsoleAndCameras, EveryCharacterHasItsAnchorAndModelOnTheFamilyStage) {
  ASSERT_TRUE(engine.LoadScene("scene"));
  engine.Step();
  engine::Ref<FamilyCam> family = FamilyCam::Instance();
  ASSERT_TRUE(family);
  ASSERT_TRUE(family->m_CharactersRoot);
  ASSERT_TRUE(family->m_PelkAndKids);
  ASSERT_TRUE(family->m_PelklineAndKids);
  ASSERT_TRUE(family->m_FadeTween);
  engine::Ref<User> user = User::Instance();
  if (!user) user = &engine.CreateObject("Profile").AddComponent<User>();
  for (const auto& [value, name] : engine::EnumTable<CharacterEnum>::Entries()) {
    // The loop reads the enum's own table, so a key added there is tested here without a change.
    if (value == CharacterEnum::all) continue;
    const std::string key = "char_" + std::string(name);
    SCOPED_TRACE(key);
    EXPECT_TRUE(engine::Resources::Load<engine::Template>("Minigame/" + key));
    engine::Transform* anchor = family->m_CharactersRoot->Find(key);
    ASSERT_NE(anchor, nullptr);
    User::CharacterRewardPackage package;
    package.Character = std::string(name);
    user->SetActiveCharacter(package);
    family->Init();
    // Exactly one child: the check fails both when no model was placed and when one was added
    // twice.
    EXPECT_EQ(anchor->ChildCount(), 1);
    EXPECT_TRUE(family->m_FamilyAnim->IsPlaying());
  }
  family->Hide();
  EXPECT_FALSE(family->Owner().ActiveSelf());
}

}  // namespace
