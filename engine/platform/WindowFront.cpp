/*
 * Runs the engine in an SDL window with OpenGL drawing, queued sound and an ImGui console. Open
 * builds the parts in order of need: video, window, GL context, renderer, input, GUI, then sound;
 * the destructor takes them down while the context still lives. Run repeats one cycle: pump
 * events, step, draw, write captures, swap, queue sound. The drawable size and the pointer
 * position, both in pixels, are shared between the event handling, the console and the drawing.
 */
#include "engine/platform/WindowFront.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Format.h"
#include "engine/gui/GuiService.h"
#include "engine/gui/ImGuiBackend.h"
#include "engine/input/InputService.h"
#include "engine/input/WindowInput.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// The mixer, the audio device and the sum that turns queued bytes into seconds all rely on this
// one rate.
constexpr int kAudioRate = 48000;
// Sound queued ahead of the device, at most; a frame that finds more queued
// drops its stretch rather than wait.
constexpr double kMaxQueuedSeconds = 0.25;
// Measured frame times are held within these bounds (a stall must not make
// the game leap).
constexpr double kMinFrameSeconds = 1.0 / 1000.0;
constexpr double kMaxFrameSeconds = 0.1;
// A capture's side stays within what the window itself may be.
constexpr int kMaxCaptureSide = 16384;

// Each pixel of the image becomes a square of m x m.
void Enlarge(Texture& image, int m) {
  const int w = image.Width(), h = image.Height();
  const std::span<const uint8_t> from = image.Pixels();
  // A multiplier of 1 changes nothing, and an image without pixels has nothing to index below.
  if (m <= 1 || from.empty()) return;
  // Each factor is widened first so that the product cannot overflow an int. A 2 x 1 image with m
  // = 3 becomes 6 x 3 pixels, 72 bytes.
  std::vector<uint8_t> to(size_t(w) * size_t(m) * size_t(h) * size_t(m) * 4);
  const size_t wideRow = size_t(w) * size_t(m) * 4;
  for (int y = 0; y < h; ++y) {
    // Source row y starts at wide row y * m. That row is built pixel by pixel, then copied whole
    // to the m - 1 rows under it.
    uint8_t* row = &to[size_t(y) * size_t(m) * wideRow];
    for (int x = 0; x < w; ++x)
      for (int i = 0; i < m; ++i)
        std::copy_n(&from[(size_t(y) * size_t(w) + size_t(x)) * 4], 4,
                    row + (size_t(x) * size_t(m) + size_t(i)) * 4);
    for (int j = 1; j < m; ++j) std::copy_n(row, wideRow, row + size_t(j) * wideRow);
  }
  // The image is resized only now, because the source span views its old pixels.
  image.SetSize(w * m, h * m);
  image.SetPixels(std::move(to));
}

double SecondsOf(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

// Owns what SDL handed out. The flags and pointers tell which steps succeeded, so dropping this
// after a failed Open undoes just those, with the context going before its window and the
// subsystems last.
struct WindowFront::Sdl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool video = false, audio = false;

  ~Sdl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
  }
};

WindowFront::WindowFront(Engine& engine, WindowOptions options)
    : engine_(engine), options_(options), mixer_(std::make_unique<AudioMixer>(kAudioRate)) {
  options_.width = std::clamp(options_.width, 64, 16384);
  options_.height = std::clamp(options_.height, 64, 16384);
  if (options_.printLog)
    subscription_ = engine_.Logs().Subscribe([this](const LogLine& line) {
      if (LevelShows(level_, line.type)) PrintLogLine(line);
    });
}

WindowFront::~WindowFront() {
  if (imgui_) {
    if (auto* backend = dynamic_cast<ImGuiBackend*>(&engine_.Service<GuiService>().Backend())) {
      ImGui::SetCurrentContext(backend->Context());
      // The back end belongs to the GUI service, and its pointer callback captures this, so both
      // callbacks are cleared before the front goes away.
      backend->SetFrameStart(nullptr);
      backend->SetPointer(nullptr);
      // The shutdown deletes GL objects and needs their context current. The two ImGui parts go in
      // the reverse order of their setup.
      SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplSDL2_Shutdown();
    }
  }
  // Withdrawn only if Open installed it; a source that was there before stays.
  if (input_) engine_.Service<InputService>().SetSource(nullptr);
  // Closed before sdl_ is reset, since that shuts the audio subsystem down.
  if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
  if (sdl_ && sdl_->context) SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
  renderer_.reset();  // its GL objects go while the context lives
  sdl_.reset();
  if (subscription_) engine_.Logs().Unsubscribe(subscription_);
}

bool WindowFront::Open() {
  // An open window is kept, so a second call does nothing and succeeds.
  if (sdl_) return true;
  sdl_ = std::make_unique<Sdl>();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Window: no video: ") + SDL_GetError());
    sdl_.reset();
    return false;
  }
  // Set only after the init succeeded, so each quit in the destructor answers a real init.
  sdl_->video = true;
  // SDL reads these when it creates the window and the context, so they have to come first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Application& app = engine_.Service<Application>();
  sdl_->window = SDL_CreateWindow(
      app.ProductName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
      options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl_->window) {
    Log::Error(std::string("Window: cannot open a window: ") + SDL_GetError());
    // Resetting frees what exists so far and leaves sdl_ empty, so a later Open starts from the
    // beginning.
    sdl_.reset();
    return false;
  }
  sdl_->context = SDL_GL_CreateContext(sdl_->window);
  if (!sdl_->context) {
    Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
    sdl_.reset();
    return false;
  }
  SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
  // Applies to the current context, hence after it is made current.
  SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
  renderer_ = std::make_unique<GlRenderer>();
  if (!renderer_->Init()) {
    // The renderer goes before the context it was made in.
    renderer_.reset();
    sdl_.reset();
    return false;
  }

  app.SetInputKind(Application::InputKind::Desktop);
  Resized();
  InputService& input = engine_.Service<InputService>();
  // A source already in place is kept. Then input_ stays null, and PumpEvents passes no events to
  // the game's input or the console filter.
  if (!input.Source()) {
    input_ = &input.Use(WindowInput());
    // Repeated because input_ was still null the first time and needs the screen height and scale.
    Resized();
  }

  // The debug console's immediate-mode GUI through ImGui's own back ends.
  GuiService& gui = engine_.Service<GuiService>();
  // During a pass the back end is left alone; imgui_ then stays false and Imgui() answers null.
  if (!gui.InPass()) {
    ImGuiBackend& backend = gui.Use(ImGuiBackend());
    ImGui::SetCurrentContext(backend.Context());
    ImGui_ImplSDL2_InitForOpenGL(sdl_->window, sdl_->context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    backend.SetFrameStart([] { ImGui_ImplSDL2_NewFrame(); });
    // The console sees the pointer as the window does, also the clicks the
    // game does not get.
    if (input_)
      backend.SetPointer([this] {
        // A press and release that both arrive before this is asked would leave pointerHeld_
        // false. The latched press reports it as down once, so a quick click is not lost.
        const bool down = pointerHeld_ || pointerPressed_;
        pointerPressed_ = false;
        // SDL counts y from the top and this counts from the bottom: at a height of 720, y = 100
        // becomes 620.
        return ImGuiBackend::Pointer{{pointerX_, float(drawHeight_) - pointerY_}, down};
      });
    imgui_ = true;
  }

  if (options_.sound) {
    // Sound is optional: failures from here on only warn, and the window still opens.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("Window: no sound: ") + SDL_GetError());
    } else {
      sdl_->audio = true;
      SDL_AudioSpec want{}, have{};
      want.freq = kAudioRate;
      want.format = AUDIO_F32SYS;
      want.channels = AudioMixer::kChannels;
      want.samples = 1024;
      // Null picks the default device. With no format changes allowed, SDL converts for the
      // hardware itself, so the mixer's format can be queued as it is.
      audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (!audioDevice_)
        Log::Warning(std::string("Window: no sound device: ") + SDL_GetError());
      else
        SDL_PauseAudioDevice(audioDevice_, 0);
    }
  }
  // Room for the longest measured frame: 0.1 s is 4800 samples per channel, plus one.
  mixed_.reserve(size_t(kAudioRate * kMaxFrameSeconds + 1) * AudioMixer::kChannels);
  return true;
}

// Reads the window size in points and the drawable size in pixels, which differ on high-density
// screens. A drawable 1600 wide in a window 800 wide gives a scale of 2.
void WindowFront::Resized() {
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(sdl_->window, &windowWidth, &windowHeight);
  SDL_GL_GetDrawableSize(sdl_->window, &drawWidth_, &drawHeight_);
  // With no drawable area, the application and the input keep their last values, while drawWidth_
  // and drawHeight_ do take the new size.
  if (drawWidth_ <= 0 || drawHeight_ <= 0) return;
  engine_.Service<Application>().SetScreenSize(drawWidth_, drawHeight_);
  pixelsPerPoint_ = windowWidth > 0 ? float(drawWidth_) / float(windowWidth) : 1;
  if (input_) input_->SetScreen(drawHeight_, pixelsPerPoint_);
}

// Also makes the ImGui context current, so a caller may use ImGui functions right after a non-null
// answer. Null if another kind of back end has taken its place in the service.
ImGuiBackend* WindowFront::Imgui() const {
  if (!imgui_) return nullptr;
  auto* backend = dynamic_cast<ImGuiBackend*>(&engine_.Service<GuiService>().Backend());
  if (backend) ImGui::SetCurrentContext(backend->Context());
  return backend;
}

// True means the game must not get the event. Pointer position and left-button state are noted
// even for events that pass, because the console reads them too.
bool WindowFront::KeptForConsole(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // Points to pixels: x = 100 at a scale of 2 becomes 200.
      pointerX_ = float(event.motion.x) * pixelsPerPoint_;
      pointerY_ = float(event.motion.y) * pixelsPerPoint_;
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      pointerX_ = float(event.button.x) * pixelsPerPoint_;
      pointerY_ = float(event.button.y) * pixelsPerPoint_;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) {
        pointerHeld_ = down;
        if (down) pointerPressed_ = true;
      }
      // One bit per button number, masked so the shift stays below 32; button 1 uses the value 2.
      const uint32_t bit = 1u << (event.button.button & 31);
      if (!down) {
        // A release ends the press where that press went.
        const bool kept = consoleButtons_ & bit;
        consoleButtons_ &= ~bit;
        return kept;
      }
      const ImGuiBackend* backend = Imgui();
      if (!backend || !backend->Covers({pointerX_, pointerY_})) return false;
      // Remembered so that the release is kept from the game too, even if the pointer has left the
      // console by then.
      consoleButtons_ |= bit;
      return true;
    }
    case SDL_KEYDOWN: {
      // Releases always pass, so no key the game saw go down stays held.
      const ImGuiBackend* backend = Imgui();
      return backend && backend->TakesKeys();
    }
    default:
      return false;
  }
}

// Frames count from 1 within a Run, so 1 names the first. A later call replaces an earlier
// request.
void WindowFront::ScreenshotAt(int64_t frame, std::filesystem::path file) {
  screenshotFrame_ = frame;
  screenshotFile_ = std::move(file);
}

void WindowFront::PumpEvents() {
  Application& app = engine_.Service<Application>();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // ImGui is shown the event before the filter below can end its handling.
    if (Imgui()) ImGui_ImplSDL2_ProcessEvent(&event);
    // The console filter is asked first, so it tracks the pointer even when the game's input then
    // takes the event.
    if (input_ && (KeptForConsole(event) || input_->Handle(event))) continue;
    if (event.type == SDL_QUIT) {
      closed_ = true;
      app.RequestQuit();
    } else if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Losing focus pauses the game; Pause ignores a repeat of the same state.
          app.Pause(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          app.Pause(false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Resized();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true, app.RequestQuit();
          break;
        default:
          break;
      }
    }
  }
}

void WindowFront::Draw() {
  renderer_->Draw(engine_.Service<RenderService>().Frame(), drawWidth_, drawHeight_);
  ImGuiBackend* backend = Imgui();
  if (!backend) return;
  // Only a pass run in this frame has something to draw.
  if (backend->Passes() == drawnPasses_) return;
  drawnPasses_ = backend->Passes();
  // ImGui has no draw data until its first render, and a pass may leave nothing to draw.
  if (ImDrawData* data = ImGui::GetDrawData(); data && data->Valid && data->CmdListsCount > 0) {
    // Creates ImGui's shaders and font texture on first use, so it comes before the drawing.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplOpenGL3_RenderDrawData(data);
  }
}

void WindowFront::QueueSound(double seconds) {
  // Mixed even without a device, so the mixer is given every frame's time either way.
  mixer_->Mix(engine_.Service<AudioService>().Sources(), seconds, mixed_);
  if (!audioDevice_ || mixed_.empty()) return;
  const uint32_t queued = SDL_GetQueuedAudioSize(audioDevice_);
  // Bytes over bytes per second; each channel takes 4 * 48000 = 192,000 bytes a second.
  const double ahead = double(queued) / (sizeof(float) * AudioMixer::kChannels * kAudioRate);
  if (ahead < kMaxQueuedSeconds)
    SDL_QueueAudio(audioDevice_, mixed_.data(), uint32_t(mixed_.size() * sizeof(float)));
}

// Writes the frame at its drawn size, without the enlarging that WriteCapture offers.
bool WindowFront::WriteScreenshot(const std::filesystem::path& file) const {
  if (!renderer_) return false;
  Texture image("screenshot", drawWidth_, drawHeight_);
  renderer_->ReadPixels(drawWidth_, drawHeight_, image);
  const std::vector<uint8_t> png = image.EncodeToPng();
  if (png.empty() || !WriteBytes(file, png)) {
    Log::Error("Window: cannot write the screenshot " + file.string());
    return false;
  }
  Log::Info("Window: screenshot " + file.string());
  return true;
}

// Turns a requested path into a file under the screenshots folder, or nothing. "a.png" lands in
// the folder and "../a.png" is refused; an absolute path is accepted if it leads inside.
std::optional<std::filesystem::path> WindowFront::CaptureFile(
    const std::filesystem::path& dataDirectory, const std::string& requested) {
  namespace fs = std::filesystem;
  const fs::path folder = (dataDirectory / "screenshots").lexically_normal();
  fs::path file = fs::path(requested);
  // A path ending in a slash names no file.
  if (file.empty() || !file.has_filename()) return std::nullopt;
  if (file.is_relative()) file = folder / file;
  // Dot steps are resolved before the test, so "sub/../../a.png" is judged by where it ends up.
  file = file.lexically_normal();
  // Inside the folder: the way from it neither climbs out nor stays at it.
  const fs::path inside = file.lexically_relative(folder);
  // Empty means that no relative way exists, as between an absolute and a relative path.
  if (inside.empty() || inside == "." || *inside.begin() == "..") return std::nullopt;
  return file;
}

bool WindowFront::WriteCapture(const ScreenCaptureRequest& request) {
  const std::filesystem::path dataDirectory = engine_.Service<PrefsService>().DataDirectory();
  const std::optional<std::filesystem::path> file = CaptureFile(dataDirectory, request.path);
  if (!file) {
    Log::Warning("Window: a screen capture is written only under " +
                 (dataDirectory / "screenshots").string() + ", not " + request.path);
    return false;
  }
  if (!renderer_ || drawWidth_ <= 0 || drawHeight_ <= 0) {
    Log::Warning("Window: no frame to capture for " + file->string());
    return false;
  }
  std::error_code error;
  // This overload reports through the error code instead of throwing; the outcome is left to the
  // write below.
  std::filesystem::create_directories(file->parent_path(), error);
  Texture image("screenshot", drawWidth_, drawHeight_);
  renderer_->ReadPixels(drawWidth_, drawHeight_, image);
  // The largest multiplier that keeps the longer side within the limit, at least 1 so the clamp's
  // bounds stay in order. For 1280 x 720 it is 12: a request for 20 gives 12, and one for 0 gives
  // 1.
  const int most = std::max(1, kMaxCaptureSide / std::max(drawWidth_, drawHeight_));
  Enlarge(image, std::clamp(request.multiplier, 1, most));
  const std::vector<uint8_t> png = image.EncodeToPng();
  if (png.empty() || !WriteBytes(*file, png)) {
    Log::Warning("Window: cannot write the screen capture " + file->string());
    return false;
  }
  Log::Info("Window: screen capture " + file->string());
  return true;
}

void WindowFront::LogTimings() const {
  // Without frames the averages below would divide by zero.
  if (!renderer_ || timings_.frames == 0) return;
  const double n = double(timings_.frames);
  const GlRenderer::Counts& c = renderer_->Stats();
  // The sums are in seconds: 0.5 s of logic over 100 frames logs as 5000.0 us.
  Log::Info(
      Format("Window: {0} frames, logic {1:F1} us and drawing {2:F1} us per frame; {3} mesh "
             "and {4} texture uploads, {5} buffer fills",
             timings_.frames, timings_.logic / n * 1e6, timings_.draw / n * 1e6, c.meshUploads,
             c.textureUploads, c.streamUpdates));
}

// Draws the render service's frame anew and reads it back without a swap, so it does not depend on
// Run's loop. The ImGui console is not part of it. Without a renderer the texture is left
// untouched.
void WindowFront::Capture(Texture& into, bool widgets) {
  if (!renderer_) return;
  SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
  renderer_->Draw(engine_.Service<RenderService>().Frame(), drawWidth_, drawHeight_, widgets);
  renderer_->ReadPixels(drawWidth_, drawHeight_, into);
}

void WindowFront::Run(int64_t frames, bool quitAfter) {
  if (!sdl_ && !Open()) return;
  Application& app = engine_.Service<Application>();
  using Clock = std::chrono::steady_clock;
  // Read after Open, so the time spent opening the window does not count towards the first frame.
  Clock::time_point last = Clock::now();
  for (int64_t i = 0; i < frames && !app.QuitRequested(); ++i) {
    if (stop_ && stop_()) break;
    PumpEvents();
    // A close seen while pumping ends the run before another step.
    if (app.QuitRequested()) break;
    const Clock::time_point start = Clock::now();
    // A stall of 2 s counts as 0.1 s, and a frame of 0.2 ms as 1 ms.
    const double measured = std::clamp(SecondsOf(start - last), kMinFrameSeconds, kMaxFrameSeconds);
    last = start;
    // A fixed step replaces the measured time for both the game and the sound, and is not clamped.
    const double dt = options_.fixedStep ? *options_.fixedStep : measured;
    engine_.Step(dt);
    const Clock::time_point stepped = Clock::now();
    // The step may have left another context current.
    SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
    Draw();
    // Captures come before the swap, after which the back buffer's content is undefined.
    if (screenshotFrame_ && *screenshotFrame_ == i + 1) WriteScreenshot(screenshotFile_);
    if (app.PendingScreenCapture()) WriteCapture(*app.TakeScreenCapture());
    // Read before the swap, which may wait for the display, so drawing time includes captures but
    // not that wait.
    const Clock::time_point drawn = Clock::now();
    SDL_GL_SwapWindow(sdl_->window);
    QueueSound(dt);
    timings_.logic += SecondsOf(stepped - start);
    timings_.draw += SecondsOf(drawn - stepped);
    ++timings_.frames;
  }
  // A quit the game asked for is carried out even when quitAfter is false.
  if (quitAfter || app.QuitRequested()) engine_.ApplicationQuit();
}

}  // namespace engine
