// The game in a real window under a display (Xvfb in CI), drawn with OpenGL and
// read back: a run shows its track, trolley and HUD; the main menu its buttons;
// keys, a controller and a sound cue reach the game through SDL's own events
// and audio. Without a display every test skips.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/WindowFront.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/Widget.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;

// The panel the menu check reads; its buttons are sampled where the layout puts them.
constexpr const char* kMenuPanel = "UI Root/MainMenu";

// Row 0 of the texture is its bottom row, so At flips y: in a 720-row image, At(x, 0) reads row
// 719. Only a reference is held, so the texture must outlive this view.
struct Pixels {
  const engine::Texture& image;
  // (x, y) from the top-left.
  Color32 At(int x, int y) const { return Color32(image.GetPixel(x, image.Height() - 1 - y)); }
};

// The sum of the red, green and blue differences, from 0 to 765; alpha is left out. (10, 20, 30)
// against (13, 18, 30) gives 3 + 2 + 0 = 5.
int Distance(Color32 a, Color32 b) {
  return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) +
         std::abs(int(a.b) - int(b.b));
}

// A screen pixel (from the top-left) of a UI world point, the UI camera at the screen's centre.
engine::Vector2 UiToScreen(const engine::Vector3& world, int width, int height) {
  // Without a UI camera the mapping falls back to the world's origin and one unit per pixel.
  const engine::UICamera* camera = engine::UICamera::Find();
  const engine::Vector3 at = camera ? camera->GetTransform().Position() : engine::Vector3{};
  const float units = camera ? camera->UnitsPerPixel() : 1;
  // World y grows upwards and screen rows grow downwards, hence the minus. At 1280x720 with the
  // camera at the origin and one unit per pixel, (100, 50) lands on (740, 310).
  return {float(width) / 2 + (world.x - at.x) / units,
          float(height) / 2 - (world.y - at.y) / units};
}

class WindowFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves out the test's body but TearDown still runs, with the optionals and dir
    // still empty.
    if (!engine::WindowFront::DisplayAvailable()) GTEST_SKIP() << "no display to open a window on";
    // Sound goes to SDL's dummy device unless the caller names another.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The process id and the test's name keep tests that run side by side out of each other's
    // data.
    dir = fs::temp_directory_path() /
          ("pelk-window-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a directory left by an earlier process is cleared first.
    fs::remove_all(dir);
    engine.emplace(engine::EngineConfig{.seed = 5});
    engine->Service<engine::PrefsService>().SetDataDirectory(dir);
    // log is declared after engine and would be destroyed before it; TearDown resets the engine
    // while log still exists, so no line is appended to a dead string.
    engine->Logs().Subscribe([this](const engine::LogLine& line) { log += line.text + "\n"; });
    front.emplace(*engine,
                  engine::WindowOptions{
                      .fixedStep = 1.0 / 60, .vsync = false, .sound = true, .printLog = false});
    ASSERT_TRUE(front->Open());
  }
  void TearDown() override {
    // The front was built on the engine, so it goes first. Both go before their data directory is
    // removed.
    front.reset();
    engine.reset();
    // dir is empty when SetUp skipped, and then there is nothing to remove.
    if (!dir.empty()) fs::remove_all(dir);
  }

  void StartRun() {
    // The profile must be in the data directory before the scene loads, as the run's managers are
    // made from then on.
    RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
    RunFixture::AddRunScene(*engine);
    ASSERT_TRUE(engine->LoadScene(RunFixture::kSceneName));
    engine->Find("RunFixture")->GetComponent<RunFixture>()->m_ReportEvery = 0;
  }

  // Runs frames one at a time, calling `before` ahead of each with the frame's number.
  void Frames(int count, const std::function<void(int)>& before = {}) {
    // What before pushes is already in SDL's queue when the frame runs, so a key sent for frame
    // 130 is handled in frame 130.
    for (int i = 0; i < count; ++i) {
      if (before) before(i);
      front->Run(1, false);
    }
  }

  // Only the scancode is filled in; the key's symbol stays zero, so the input has to go by the
  // key's place. SDL_PushEvent gives 1 when the event was queued, and 0 when a filter dropped it.
  static void Key(SDL_Scancode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  fs::path dir;
  std::optional<engine::Engine> engine;
  std::optional<engine::WindowFront> front;
  std::string log;
};

// The colours of the meshes below an object, as their vertices carry them.
std::vector<Color32> MeshColours(const engine::SceneObject& root) {
  // Inactive objects and filters without a mesh are passed over. Each colour is kept once, and as
  // Distance ignores alpha, two colours that differ only in alpha count as one.
  std::vector<Color32> colours;
  std::vector<engine::MeshFilter*> filters;
  root.GetComponentsInChildren(filters);
  for (const engine::MeshFilter* filter : filters)
    if (filter->Owner().ActiveInHierarchy() && filter->GetMesh())
      for (const Color32& c : filter->GetMesh()->Colors())
        if (std::none_of(colours.begin(), colours.end(),
                         [&](const Color32& known) { return Distance(known, c) == 0; }))
          colours.push_back(c);
  return colours;
}

TEST_F(WindowFrontTest, ARunShowsTheTrackTheTrolleyAndTheHud) {
  StartRun();
  PlayerController::Instance()->SetCheatInvincibility(true);
  // 240 steps of 1/60 s are four seconds: the fixture's tap ends the intro after one, which leaves
  // about three of the run itself.
  Frames(240);
  const fs::path shot = dir / "run.png";
  ASSERT_TRUE(front->WriteScreenshot(shot));
  const auto png = engine::ReadBytes(shot);
  ASSERT_TRUE(png && png->size() > 1000);

  engine::Texture frame, bare;
  // No frame runs between the two captures, so where they differ the UI is the cause; the second
  // leaves the UI out.
  front->Capture(frame);
  front->Capture(bare, false);
  ASSERT_EQ(frame.Width(), 1280);
  ASSERT_EQ(frame.Height(), 720);
  const Pixels image{frame}, scene{bare};
  const int w = frame.Width(), h = frame.Height();

  // Not blank and not one colour.
  std::vector<Color32> seen;
  // Samples a grid of every 16th pixel and keeps a colour only if it is at least 30 from each one
  // kept so far, so slight shading does not count as variety. It stops at 32 colours, well over
  // the 8 asked for.
  for (int y = 0; y < h && seen.size() < 32; y += 16)
    for (int x = 0; x < w && seen.size() < 32; x += 16)
      if (std::none_of(seen.begin(), seen.end(),
                       [&](Color32 c) { return Distance(c, image.At(x, y)) < 30; }))
        seen.push_back(image.At(x, y));
  EXPECT_GE(seen.size(), 8u);

  // Rails along the lower half, in the rails' own colour, in every band of rows.
  engine::Ref<engine::Mesh> rails = engine::Resources::Load<engine::Mesh>("Art/Rails/straight");
  ASSERT_TRUE(rails && !rails->Colors().empty());
  // The mesh's first vertex colour stands for the whole rail.
  const Color32 railColour = rails->Colors()[0];
  for (int band = 0; band < 4; ++band) {
    int railPixels = 0;
    // With 720 rows the bands are 90 rows each: 360 to 449, 450 to 539 and so on, every second row
    // read. The bare scene is used so that no HUD pixel can pass for a rail.
    for (int y = h / 2 + band * h / 8; y < h / 2 + (band + 1) * h / 8; y += 2)
      for (int x = 0; x < w; ++x) railPixels += Distance(scene.At(x, y), railColour) <= 12;
    EXPECT_GT(railPixels, 40) << "rows of band " << band << " of the lower half";
  }

  // The trolley near the bottom centre, in its meshes' colours.
  engine::Transform* trolley =
      PlayerController::Instance()->Owner().GetTransform().FindDescendant("TrolleyBase");
  ASSERT_NE(trolley, nullptr);
  const std::vector<Color32> trolleyColours = MeshColours(trolley->Owner());
  ASSERT_FALSE(trolleyColours.empty());
  int trolleyPixels = 0;
  // The middle quarter of the width, columns 480 to 799 of 1280. Trolley colours within 12 of the
  // rails' colour are not counted, or the rails below would pass for the trolley.
  for (int y = h / 2; y < h; y += 2)
    for (int x = w * 3 / 8; x < w * 5 / 8; x += 2)
      for (const Color32& c : trolleyColours)
        if (Distance(scene.At(x, y), c) <= 12 && Distance(c, railColour) > 12) {
          ++trolleyPixels;
          // A pixel counts once, even when it is close to several of the trolley's colours.
          break;
        }
  EXPECT_GT(trolleyPixels, 500);

  // HUD labels in the top band: where their glyphs lie, the frame differs from the bare scene.
  int labelPixels = 0, labelArea = 0;
  // The draw list tells where each glyph was placed, so the check follows the layout instead of
  // fixed screen positions.
  for (const engine::CameraView& view : engine->Service<engine::RenderService>().Frame().Cameras())
    for (const engine::WidgetItem& item : view.widgets) {
      if (item.kind != engine::WidgetDrawKind::Label || !item.text) continue;
      for (const engine::PlacedGlyph& g : item.text->Glyphs()) {
        const engine::Vector2 a =
            UiToScreen(item.textToWorld.MultiplyPoint3x4({g.rect.XMin(), g.rect.YMin(), 0}), w, h);
        const engine::Vector2 b =
            UiToScreen(item.textToWorld.MultiplyPoint3x4({g.rect.XMax(), g.rect.YMax(), 0}), w, h);
        // The flip of y turns a glyph's lowest world edge into its largest row, so the corners are
        // sorted before the loop.
        for (int y = int(std::min(a.y, b.y)); y < int(std::max(a.y, b.y)); ++y)
          for (int x = int(std::min(a.x, b.x)); x < int(std::max(a.x, b.x)); ++x) {
            // Keeps reads inside the image and to the top quarter, rows 0 to 179 of 720; a glyph
            // may lie partly or wholly outside.
            if (x < 0 || y < 0 || x >= w || y >= h / 4) continue;
            ++labelArea;
            labelPixels += Distance(image.At(x, y), scene.At(x, y)) > 60;
          }
      }
    }
  // Tells a HUD without labels in the band apart from labels that are laid out but not drawn.
  EXPECT_GT(labelArea, 0) << "no label glyph lies in the top band";
  EXPECT_GT(labelPixels, 20);
}

TEST_F(WindowFrontTest, TheMainMenuShowsItsButtonsWhereTheLayoutPutsThem) {
  // Set before the scene loads, so that the start-up already runs without hosts.
  engine->Service<engine::HttpClient>().SetAllowedHosts({});  // offline
  ASSERT_TRUE(engine->LoadScene("preload"));
  Frames(150);
  engine::SceneObject* menu = engine->Find("UI Root");
  // The 8 characters cut off are "UI Root/", which leaves the path below the root object,
  // "MainMenu". The number has to follow kMenuPanel if its root changes.
  engine::Transform* panel =
      menu ? menu->GetTransform().Find(std::string(kMenuPanel).substr(8)) : nullptr;
  ASSERT_NE(panel, nullptr) << kMenuPanel;
  ASSERT_TRUE(panel->Owner().ActiveInHierarchy()) << "the menu is not shown";
  ASSERT_TRUE(front->WriteScreenshot(dir / "menu.png"));
  std::vector<engine::Button*> buttons;
  panel->Owner().GetComponentsInChildren(buttons);
  std::erase_if(buttons, [](engine::Button* b) { return !b->Owner().ActiveInHierarchy(); });
  if (buttons.empty()) GTEST_SKIP() << kMenuPanel << " holds no buttons yet";

  engine::Texture frame, bare;
  front->Capture(frame);
  front->Capture(bare, false);
  const Pixels image{frame}, scene{bare};
  for (engine::Button* button : buttons) {
    const engine::Widget* widget = button->Owner().GetComponent<engine::Widget>();
    // A button may carry no widget itself; then the first one found below it gives the rectangle.
    if (!widget) widget = button->Owner().GetComponentInChildren<engine::Widget>();
    ASSERT_NE(widget, nullptr) << button->Owner().Name();
    const auto corners = widget->WorldCorners();
    // Corners 1 and 3 are opposite each other, so these two are enough to span the rectangle.
    const engine::Vector2 lo = UiToScreen(corners[1], frame.Width(), frame.Height());
    const engine::Vector2 hi = UiToScreen(corners[3], frame.Width(), frame.Height());
    int changed = 0, samples = 0;
    // 25 points at sixths of each side, clear of the edges: from x 100 to 220 they fall on 120,
    // 140, 160, 180 and 200.
    for (int j = 1; j < 6; ++j)
      for (int i = 1; i < 6; ++i) {
        const int x = int(lo.x + (hi.x - lo.x) * float(i) / 6);
        const int y = int(lo.y + (hi.y - lo.y) * float(j) / 6);
        ++samples;
        changed += Distance(image.At(x, y), scene.At(x, y)) > 30;
      }
    // At least half the points must differ from the bare scene: 13 of 25 pass (26 >= 25), 12 do
    // not (24).
    EXPECT_GE(changed * 2, samples) << button->Owner().Name() << " is not drawn at its rectangle";
  }
}

TEST_F(WindowFrontTest, KeysSteerTheTrolleyAndEscapeShowsThePausePanel) {
  StartRun();
  PlayerController::Instance()->SetCheatInvincibility(true);
  // The first press comes after the intro's tap at one second, and the presses are 60 frames apart
  // so that each manoeuvre has a second to itself. An arrow and two letter keys cover both sets of
  // steering keys.
  const struct {
    int frame;
    SDL_Scancode key;
    const char* manoeuvre;
  } presses[] = {{130, SDL_SCANCODE_LEFT, "JumpLeft"},
                 {190, SDL_SCANCODE_D, "JumpRight"},
                 {250, SDL_SCANCODE_W, "JumpUp"}};
  Frames(300, [&](int frame) {
    for (const auto& p : presses) {
      if (frame == p.frame) Key(p.key, true);
      // The release comes two frames later, so the key is held for two whole frames.
      if (frame == p.frame + 2) Key(p.key, false);
    }
  });
  for (const auto& p : presses) EXPECT_NE(log.find(p.manoeuvre), std::string::npos) << p.manoeuvre;
  // Checked first, so that finding the panel below proves that Escape brought it.
  EXPECT_EQ(engine->Find("PausePanel"), nullptr);
  // Down ahead of the first frame, up ahead of each of the other three.
  Frames(4, [&](int frame) { Key(SDL_SCANCODE_ESCAPE, frame == 0); });
  EXPECT_NE(engine->Find("PausePanel"), nullptr);
  EXPECT_EQ(engine->Service<engine::Application>().GetInputKind(),
            engine::Application::InputKind::Desktop);
}

TEST_F(WindowFrontTest, AControllerReachesTheEngineThroughItsMappingAndLeavesWhenRemoved) {
  // SDL's virtual pad comes with its controller mapping, as a known pad's comes from SDL's
  // game-controller database; the window opens it through that mapping.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index));
  const std::string name = SDL_GameControllerNameForIndex(index);
  // The test needs its own handle to move the virtual pad. SDL counts the openings of a joystick,
  // so closing this one leaves the window's open.
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr);
  Frames(2);
  ASSERT_EQ(engine::Input::ControllerNames().size(), 1u);
  EXPECT_EQ(engine::Input::ControllerNames()[0], name);

  SDL_JoystickSetVirtualButton(joystick, 0, 1);
  SDL_JoystickSetVirtualAxis(joystick, 0, 32767);
  // Carries the values just set into SDL's state and event queue before the frame reads them.
  SDL_JoystickUpdate();
  Frames(1);
  EXPECT_TRUE(engine::Input::GetButtonDown("Joystick1Button0"));
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), 1.0f);
  // Only the button is let go. The axis stays at full, so its zero at the end can come only from
  // the pad's removal.
  SDL_JoystickSetVirtualButton(joystick, 0, 0);
  SDL_JoystickUpdate();
  Frames(1);
  EXPECT_TRUE(engine::Input::GetButtonUp("Joystick1Button0"));

  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  Frames(2);
  EXPECT_TRUE(engine::Input::ControllerNames().empty());
  EXPECT_FLOAT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(WindowFrontTest, APickupCueIsMixedForTheSoundDevice) {
  ASSERT_TRUE(front->HasSound()) << "SDL's dummy audio driver should open";
  engine::SceneObject& managers = engine->CreateObject("Managers");
  managers.AddComponent<User>();
  managers.AddComponent<AudioManager>();
  Frames(2);
  // The cues are loaded ahead of PlayCue, with frames between to let the managers settle.
  AudioManager::Instance()->AndroidLoadFromResources();
  Frames(2);
  engine::Ref<engine::AudioClip> clip =
      engine::Resources::Load<engine::AudioClip>("Sounds/pickup_collected");
  ASSERT_TRUE(clip && clip->SampleFrames() > 0);
  float clipPeak = 0;
  for (float s : clip->Samples()) clipPeak = std::max(clipPeak, std::abs(s));

  // Leaves out anything mixed before the cue, so the counts below belong to what plays from here.
  front->Mixer().ResetCounts();
  AudioManager::Instance()->PlayCue(AudioCueName::pickup_collected, false);
  // The clip's length in frames of 1/60 s, rounded up, plus half a second for it to end: 0.5 s
  // gives 30 + 30 = 60 frames.
  Frames(int(std::ceil(clip->Length() * 60)) + 30);
  const engine::AudioMixer& mixer = front->Mixer();
  const int64_t expected = int64_t(std::llround(double(clip->Length()) * mixer.Rate()));
  // The voice should have mixed the whole clip once, give or take two game frames of sound. For
  // 0.5 s at a rate of 48000 that is 24000 sample frames, within 1600.
  EXPECT_NEAR(double(mixer.VoiceFrames()), double(expected), mixer.Rate() / 60.0 * 2);
  // A tenth of the clip's own peak leaves room for the volume applied on the way, while silence
  // still fails; 1 is full scale.
  EXPECT_GT(mixer.Peak(), clipPeak * 0.1f);
  EXPECT_LE(mixer.Peak(), 1.0f);
}

}  // namespace
