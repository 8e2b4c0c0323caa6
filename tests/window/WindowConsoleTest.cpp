// The debug console in a real window (Xvfb in CI): it opens by the keys'
// places with Right Alt or AltGr and the main row's "0", keeps the clicks on
// its windows and the keys of its focused controls from the game, and a
// screen capture the game requests lands as a PNG under the data directory.
// Without a display every test skips.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/gui/GuiService.h"
#include "engine/gui/ImGuiBackend.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/WindowFront.h"
#include "engine/render/RuntimeTexture.h"
#include "game/foundation/debug/Skywisp.h"

namespace {

namespace fs = std::filesystem;
using engine::Input;
using engine::Key;

class WindowConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!engine::WindowFront::DisplayAvailable()) GTEST_SKIP() << "no display to open a window on";
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    dir = fs::temp_directory_path() /
          ("pelk-window-console-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    engine.emplace(engine::EngineConfig{.seed = 5});
    engine->Service<engine::PrefsService>().SetDataDirectory(dir);
    engine->Logs().Subscribe([this](const engine::LogLine& line) { log += line.text + "\n"; });
    front.emplace(*engine,
                  engine::WindowOptions{
                      .fixedStep = 1.0 / 60, .vsync = false, .sound = false, .printLog = false});
    ASSERT_TRUE(front->Open());
    engine::SceneObject& o = engine->CreateObject("Skywisp", nullptr, false);
    console = &o.AddComponent<Skywisp>();
    o.SetActive(true);
    Frames(2);
  }
  void TearDown() override {
    front.reset();
    engine.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  void Frames(int count) { front->Run(count, false); }

  static void Push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
  static void KeyEvent(SDL_Scancode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    Push(event);
  }
  // Window points from the top-left; the window's pixels are its points here.
  static void MouseTo(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
  }
  static void MouseButton(int x, int y, bool down) {
    MouseTo(x, y);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    Push(event);
  }

  // The window pixel of a point of the console's virtual screen.
  int Px(float virtualUnits) const { return int(virtualUnits * console->m_tScale.x); }
  // Whether the game saw any touch or press of the first mouse button this frame.
  static bool GameSawPointer() {
    return Input::TouchCount() > 0 || Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) ||
           Input::GetMouseButtonUp(0);
  }
  const engine::ImGuiBackend& Backend() {
    return dynamic_cast<const engine::ImGuiBackend&>(
        engine->Service<engine::GuiService>().Backend());
  }

  fs::path dir;
  std::optional<engine::Engine> engine;
  std::optional<engine::WindowFront> front;
  Skywisp* console = nullptr;
  std::string log;
};

TEST_F(WindowConsoleTest, RightAltOrAltGrWithTheMainRowZeroOpensTheMenu) {
  ASSERT_EQ(engine->Service<engine::Application>().GetInputKind(),
            engine::Application::InputKind::Desktop);
  const struct {
    const char* what;
    std::vector<SDL_Scancode> held;
    SDL_Scancode pressed;
    bool opens;
  } cases[] = {
      {"Right Alt and 0", {SDL_SCANCODE_RALT}, SDL_SCANCODE_0, true},
      {"AltGr reported as a mode switch, and 0", {SDL_SCANCODE_MODE}, SDL_SCANCODE_0, true},
      {"0 alone", {}, SDL_SCANCODE_0, false},
      {"Right Alt and keypad 0", {SDL_SCANCODE_RALT}, SDL_SCANCODE_KP_0, false},
      {"Left Alt and 0", {SDL_SCANCODE_LALT}, SDL_SCANCODE_0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console->Init_Inital();
    for (SDL_Scancode key : c.held) KeyEvent(key, true);
    Frames(1);
    KeyEvent(c.pressed, true);
    Frames(1);
    EXPECT_EQ(console->m_DrawScreen != nullptr, c.opens);
    KeyEvent(c.pressed, false);
    for (SDL_Scancode key : c.held) KeyEvent(key, false);
    Frames(2);
  }
}

TEST_F(WindowConsoleTest, AClickOnTheConsoleStaysWithItAndOtherClicksReachTheGame) {
  Skywisp::Show();
  Frames(2);  // centred after its first pass
  const engine::Rect start = console->m_WindowRect;
  ASSERT_GT(start.width, 0);
  // The title bar, clear of its buttons.
  const int x = Px(start.x + 250), y = Px(start.y + 20);
  ASSERT_TRUE(Backend().Covers({float(x), float(y)}));

  // Drag the window by its title: the console moves it, the game sees no press.
  MouseButton(x, y, true);
  Frames(1);
  EXPECT_FALSE(GameSawPointer());
  MouseTo(x + 60, y + 30);
  Frames(1);
  EXPECT_FALSE(GameSawPointer());
  MouseButton(x + 60, y + 30, false);
  Frames(1);
  EXPECT_FALSE(GameSawPointer());
  Frames(1);
  EXPECT_NEAR(console->m_WindowRect.x - start.x, 60 / console->m_tScale.x, 1.5);
  EXPECT_NEAR(console->m_WindowRect.y - start.y, 30 / console->m_tScale.x, 1.5);

  // Beside the window the click is the game's, and so is the release of a
  // press that began there, wherever it ends.
  const int outX = 20, outY = 700;
  ASSERT_FALSE(Backend().Covers({float(outX), float(outY)}));
  MouseButton(outX, outY, true);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
  const engine::Rect moved = console->m_WindowRect;
  MouseButton(Px(moved.x + 250), Px(moved.y + 20), false);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  EXPECT_EQ(console->m_WindowRect, moved);
}

TEST_F(WindowConsoleTest, KeysGoToAFocusedConsoleControlAndNotToTheGame) {
  for (int i = 0; i < 3; ++i) engine::Log::Info("a line for the log page " + std::to_string(i));
  Skywisp::Show();
  Frames(1);
  console->Init_Log();
  Frames(2);
  // The first line's text, at the top of the list below the page's bars.
  const int x = Px(100), y = Px(console->m_ScrollPosRect.y + 16);
  MouseButton(x, y, true);
  Frames(1);
  MouseButton(x, y, false);
  Frames(1);
  ASSERT_TRUE(Backend().TakesKeys()) << "the click did not focus the line's text";

  KeyEvent(SDL_SCANCODE_LEFT, true);
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(Key::LeftArrow));
  EXPECT_FALSE(Input::GetKey(Key::LeftArrow));
  KeyEvent(SDL_SCANCODE_LEFT, false);
  Frames(1);

  // Escape leaves the text; from then on keys are the game's again.
  KeyEvent(SDL_SCANCODE_ESCAPE, true);
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  KeyEvent(SDL_SCANCODE_ESCAPE, false);
  Frames(1);
  EXPECT_FALSE(Backend().TakesKeys());
  KeyEvent(SDL_SCANCODE_LEFT, true);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(Key::LeftArrow));
  KeyEvent(SDL_SCANCODE_LEFT, false);
  Frames(1);
}

// The PNG's size, from its header.
std::optional<std::pair<int, int>> PngSize(const fs::path& file) {
  const auto bytes = engine::ReadBytes(file);
  if (!bytes) return std::nullopt;
  engine::Ref<engine::RuntimeTexture> image = engine::RuntimeTexture::Decode("capture", *bytes);
  if (!image) return std::nullopt;
  return std::pair{int(image->Width()), int(image->Height())};
}

TEST_F(WindowConsoleTest, ACaptureRequestIsWrittenAtTheFramesEndOnlyUnderTheScreenshotsFolder) {
  const fs::path folder = dir / "screenshots";
  const struct {
    std::string path;
    int multiplier;
    std::optional<fs::path> written;  // none: refused
    int width, height;
  } cases[] = {
      {(folder / "Screenshot1.png").string(), 1, folder / "Screenshot1.png", 1280, 720},
      {(folder / "Screenshot2.png").string(), 2, folder / "Screenshot2.png", 2560, 1440},
      {"Screenshot3.png", 1, folder / "Screenshot3.png", 1280, 720},
      {(folder / ".." / "Screenshot4.png").string(), 1, std::nullopt, 0, 0},
      {"../../Screenshot5.png", 1, std::nullopt, 0, 0},
      {(dir / "Screenshot6.png").string(), 1, std::nullopt, 0, 0},
      {folder.string(), 1, std::nullopt, 0, 0},
  };
  engine::Application& app = engine->Service<engine::Application>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    log.clear();
    app.RequestScreenCapture({c.path, c.multiplier});
    Frames(1);
    EXPECT_FALSE(app.PendingScreenCapture());
    if (c.written) {
      EXPECT_EQ(PngSize(*c.written), std::pair(c.width, c.height));
      EXPECT_NE(log.find("Window: screen capture " + c.written->string()), std::string::npos)
          << log;
    } else {
      EXPECT_NE(log.find("Window: a screen capture is written only under"), std::string::npos)
          << log;
      EXPECT_NE(log.find(c.path), std::string::npos) << log;
    }
  }
  // Nothing landed outside the folder.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().extension() == ".png") {
      EXPECT_EQ(entry.path().parent_path(), folder) << entry.path();
    }
  }
  EXPECT_FALSE(fs::exists(dir.parent_path() / "Screenshot5.png"));
}

TEST_F(WindowConsoleTest, ACaptureThatCannotBeWrittenWarnsWithItsPath) {
  fs::create_directories(dir);
  engine::WriteText(dir / "screenshots", "a file where the folder should be");
  engine::Application& app = engine->Service<engine::Application>();
  app.RequestScreenCapture({(dir / "screenshots" / "Screenshot1.png").string(), 1});
  Frames(1);
  EXPECT_NE(log.find("Window: cannot write the screen capture " +
                     (dir / "screenshots" / "Screenshot1.png").string()),
            std::string::npos)
      << log;
  Frames(1);  // the game goes on
}

}  // namespace
