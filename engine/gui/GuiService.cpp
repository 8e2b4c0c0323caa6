/*
 * Runs the GUI pass and keeps what the back end is told balanced. BeginPass resets the per-pass
 * state and lays down a screen scope. CloseScopes unwinds whatever was opened above it, and
 * EndPass relies on that before the back end ends its pass. Ids come from the same stack: the
 * innermost screen, window or pushed-id scope gives a seed and a counter, and MixId joins them, so
 * the ids NextId hands out follow call order.
 */
#include "engine/gui/GuiService.h"

#include <cmath>

#include "engine/gui/GuiRecorder.h"
#include "engine/platform/Application.h"

namespace engine {

namespace {

// Root seed for ids outside windows and pushed ids; changing it changes those ids.
constexpr uint64_t kScreenSeed = 0x6a09e667f3bcc908ull;

}  // namespace

std::string_view GuiControlKindName(GuiControlKind kind) {
  switch (kind) {
    case GuiControlKind::Window:
      return "Window";
    case GuiControlKind::Label:
      return "Label";
    case GuiControlKind::Button:
      return "Button";
    case GuiControlKind::Toggle:
      return "Toggle";
    case GuiControlKind::Tab:
      return "Tab";
    case GuiControlKind::Toolbar:
      return "Toolbar";
    case GuiControlKind::Slider:
      return "Slider";
    case GuiControlKind::Box:
      return "Box";
    case GuiControlKind::Texture:
      return "Texture";
    case GuiControlKind::TextArea:
      return "TextArea";
    case GuiControlKind::ScrollView:
      return "ScrollView";
  }
  return "Control";
}

GuiService::GuiService(Engine& engine)
    : engine_(engine),
      backend_(std::make_unique<GuiRecorder>()),
      createdFrame_(engine.FrameCount()) {
  styles_["box"] = GuiStyle{};
  styles_["Line"] = GuiStyle{2, Color(0.8f, 0.8f, 0.8f, 1.0f), Color::White()};
  styles_["Bar1"] = GuiStyle{0, Color(0.3f, 0.7f, 1.0f, 0.9f), Color::White()};
  engine_.AddFrameHook(FrameHook::GuiBegin, [this] { BeginPass(); });
  engine_.AddFrameHook(FrameHook::Draw, [this] { EndPass(); });
}

GuiService::~GuiService() = default;

void GuiService::SetBackend(std::unique_ptr<GuiBackend> backend) {
  if (inPass_) {
    Log::Error("GUI back end cannot change during a GUI pass");
    return;
  }
  if (!backend) {
    Log::Error("GUI back end cannot be empty");
    return;
  }
  backend_ = std::move(backend);
}

// Null once a different kind of back end is installed.
GuiRecorder* GuiService::Recorder() {
  return dynamic_cast<GuiRecorder*>(backend_.get());
}

void GuiService::SetStyle(std::string name, GuiStyle style) {
  styles_[std::move(name)] = style;
}

// The reference points into the map, so adding other styles leaves it valid, while setting the
// same name again changes what it shows.
const GuiStyle& GuiService::Style(std::string_view name) {
  if (auto it = styles_.find(name); it != styles_.end()) return it->second;
  LogOnce(LogType::Warning,
          "GUI style '" + std::string(name) + "' is unknown; it is drawn as \"box\"");
  return styles_["box"];
}

// The negated comparison also refuses NaN, which a plain scale <= 0 would let through. BeginPass
// hands the scale over, so a change made during a pass reaches the back end with the next one.
void GuiService::SetScale(float scale) {
  if (!(scale > 0) || !std::isfinite(scale)) {
    Log::Error("GUI scale must be positive; kept at " + std::to_string(scale_));
    return;
  }
  scale_ = scale;
}

// Does nothing when the pass is already open, so a lazily opened pass is not reset halfway.
void GuiService::BeginPass() {
  if (inPass_) return;
  inPass_ = true;
  colors_ = {};
  enabled_ = true;
  changed_ = false;
  scopes_.assign(1, Scope{ScopeKind::Screen, kScreenSeed, 0, 0});
  path_.clear();
  auto& app = engine_.Service<Application>();
  backend_->BeginPass({Vector2(float(app.ScreenWidth()), float(app.ScreenHeight())), scale_});
}

// The error names only the innermost open scope, but all above the screen scope are closed,
// innermost first.
void GuiService::EndPass() {
  if (!inPass_) return;
  if (scopes_.size() > 1) {
    Log::Error("GUI pass ended with a " + std::string(ScopeName(scopes_.back().kind)) +
               " still open");
    CloseScopes(1);
  }
  backend_->EndPass();
  inPass_ = false;
  ++passCount_;
}

bool GuiService::Ready(std::string_view call) {
  if (inPass_ || OpenLazily()) return true;
  LogOnce(LogType::Error, "Gui." + std::string(call) + " called outside the GUI pass; ignored");
  return false;
}

// Holds only in the frame the service was made in and before any pass has finished; after that a
// call outside a pass is an error.
bool GuiService::OpenLazily() {
  if (inPass_ || passCount_ != 0 || engine_.FrameCount() != createdFrame_) return false;
  BeginPass();
  return true;
}

// The whole text is the key, so messages that differ only in a name are each logged once.
void GuiService::LogOnce(LogType type, std::string text) {
  if (logged_.contains(text)) return;
  Log::Write(type, text);
  logged_.insert(std::move(text));
}

// Cutting the path back to pathLength drops the scope's own part: with "7/row 2/" and a pathLength
// of 2, "7/" remains. Pushed ids only affect ids and paths, so the back end hears nothing of them.
void GuiService::CloseScopes(size_t depth) {
  while (scopes_.size() > depth) {
    const Scope scope = scopes_.back();
    scopes_.pop_back();
    path_.resize(scope.pathLength);
    switch (scope.kind) {
      case ScopeKind::Window:
        backend_->EndWindow();
        break;
      case ScopeKind::Vertical:
      case ScopeKind::Horizontal:
        backend_->EndGroup();
        break;
      case ScopeKind::Scroll:
        backend_->EndScroll();
        break;
      case ScopeKind::Screen:
      case ScopeKind::Id:
        break;
    }
  }
}

bool GuiService::NamesIds(ScopeKind kind) {
  return kind == ScopeKind::Screen || kind == ScopeKind::Window || kind == ScopeKind::Id;
}

// Groups and scroll views are passed over, so their controls count in the enclosing window or
// pushed id. A control that comes or goes shifts the ids of those after it in that scope.
uint64_t GuiService::NextId() {
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
    if (NamesIds(it->kind)) return MixId(it->seed, it->counter++);
  return 0;
}

uint64_t GuiService::IdSeed() const {
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
    if (NamesIds(it->kind)) return it->seed;
  return kScreenSeed;
}

// The bytes are read as unsigned so that UTF-8 text hashes alike whether plain char is signed or
// not.
uint64_t GuiService::HashText(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char ch : text) h = (h ^ ch) * 0x100000001b3ull;
  return h;
}

std::string_view GuiService::ScopeName(ScopeKind kind) {
  switch (kind) {
    case ScopeKind::Screen:
      return "screen";
    case ScopeKind::Window:
      return "window";
    case ScopeKind::Vertical:
      return "vertical group";
    case ScopeKind::Horizontal:
      return "horizontal group";
    case ScopeKind::Scroll:
      return "scroll view";
    case ScopeKind::Id:
      return "pushed id";
  }
  return "scope";
}

// Searches the whole stack, since groups, scroll views and pushed ids may lie above the window.
bool GuiService::InWindow() const {
  for (const Scope& scope : scopes_)
    if (scope.kind == ScopeKind::Window) return true;
  return false;
}

uint64_t GuiService::MixId(uint64_t seed, uint64_t value) {
  // splitmix64 over the pair: nearby inputs land far apart.
  uint64_t z = seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace engine
